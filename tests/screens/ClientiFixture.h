#pragma once

#include "data/SqliteConnection.h"
#include "models/ClientiFornitori.h"
#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ParamsFixture.h"

#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class ClientiFornitoriDetails;
class ClientiFornitoriFragment;
class DetailPage;
class Scaffold;
class ScaffoldBloc;
class ToastHost;

// A company with parties and destinations, reached at the local ERP server, and a window whose page frame
// shows a party list; the party screens are registered with the shell.
class ClientiFixture : public ::testing::Test {
protected:
    ClientiFixture();
    ~ClientiFixture() override;

    // This device's parameters (further columns, rights) loaded as the current ones; a price list "1" and a
    // payment "RB" exist.
    void openParams(const QVariantMap& columns = {}, const QVariantMap& rights = {});
    void party(const QString& fullKey, const QString& ragSociale, const QVariantMap& more = {});
    void destinazione(const QString& partyKey, const QString& codice, const QString& nome,
                      const QVariantMap& more = {});

    // Shows the list of the kind in the window and waits for its first page.
    ClientiFornitoriFragment* showList(const QString& flagCF, int width = 400);
    // The names of the rows built, top to bottom.
    QStringList rowNames() const;
    QWidget* row(const QString& ragSociale) const;
    QStringList actionNames() const;
    QString title() const;

    // The detail host shown over the window, its screen and its app bar's action names.
    static DetailPage* detailPage();
    static ClientiFornitoriDetails* details();
    static QStringList detailActions();
    static QWidget* detailAction(const QString& name);
    static QWidget* detailLeftIcon();

    QStringList toasts() const;
    // Clicks the widget and lets the event loop run until `done` holds.
    static bool clickUntil(QWidget* widget, const std::function<bool()>& done);

    FakeErpServer server;
    ErpTestCompany erp{server};
    CompanyDbFixture company;
    ParamsFixture params{company, QStringLiteral("DEVICE-TEST")};
    QWidget window;
    Scaffold* scaffold;
    std::unique_ptr<ScaffoldBloc> bloc;
    ToastHost* toastHost;
    ClientiFornitoriFragment* list = nullptr;
};
