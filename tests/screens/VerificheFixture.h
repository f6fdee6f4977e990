#pragma once

#include "DialogDriver.h"
#include "data/SqliteConnection.h"
#include "models/VerificheDoc.h"
#include "models/VerificheDocDetail.h"
#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ParamsFixture.h"

#include <QStringList>
#include <QWidget>
#include <any>
#include <gtest/gtest.h>
#include <memory>

class AlertDialog;
class ToastHost;
class VerificheDocConfirmDialog;
class VerificheDocDetails;
class VerificheDocDetailsListItem;
class VerificheDocEditRowDialog;

// A company with articles, lots and goods verifications, reached at the local ERP server, and a window
// over which the verification detail opens in its detail host; the verification screens are registered.
class VerificheFixture : public ::testing::Test {
protected:
    VerificheFixture();
    ~VerificheFixture() override;

    // This device's parameters (lots managed unless the columns say otherwise) loaded as the current ones.
    void openParams(const QVariantMap& columns = {}, const QVariantMap& rights = {});
    void articolo(const QString& codice, const QString& descrizione, const QVariantMap& more = {});
    void storeVerifica(const QString& guid, const QVariantMap& columns = {});
    void storeLine(const QString& guidVer, const QString& guid, const QString& articolo, double quantita,
                   const QVariantMap& columns = {});
    void storeLotto(const QString& guidDetail, const QString& codice, double quantita,
                    double qtaRilevata = 0);
    // The stored line of the verification, as the screens read it.
    static VerificheDocDetail storedLine(const QString& guidVer, const QString& guid);

    // Opens the detail host of kind 6 for the stored verification and waits for its lines.
    VerificheDocDetails* open(const QString& guid, int width = 400);
    static VerificheDocDetails* details();
    static QWidget* action(const QString& name);
    // The app bar's actions, without the frame's empty placeholder.
    static QStringList actionNames();
    static void back();
    // The send action, then "INVIA" on the confirmation page.
    static void send();
    static VerificheDocConfirmDialog* confirmPage();
    // The rows shown, top to bottom.
    static QList<VerificheDocDetailsListItem*> rows();
    static VerificheDocDetailsListItem* row(const QString& guid);
    static VerificheDocEditRowDialog* editor();
    static AlertDialog* alert();

    // Drags the row 60 % of its width to the left and lets the slide settle.
    void swipe(QWidget* item);

    // A code from the keyboard-wedge scanner, handled to the end (or until a page or dialog opens).
    static void scan(const QString& code);

    // The stored line, lot or verification column by guid (lots by code).
    QVariant lineValue(const QString& guid, const QString& column);
    QVariant lottoValue(const QString& codice, const QString& column);
    QVariant verificaValue(const QString& guid, const QString& column);
    QStringList lotti(const QString& guidDetail);

    QStringList toasts() const;

    FakeErpServer server;
    ErpTestCompany erp{server};
    CompanyDbFixture company;
    ParamsFixture params{company, QStringLiteral("DEVICE-TEST")};
    QWidget window;
    ToastHost* toastHost;
    std::shared_ptr<Outcome<std::any>> result;
};
