#pragma once

#include "ScreenWindow.h"
#include "data/SqliteConnection.h"
#include "models/ClientiFornitori.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class ClientiFornitoriDetails;
class ClientiFornitoriFragment;

// A company with parties and destinations, reached at the local ERP server, and a window whose page frame
// shows a party list; the party screens are registered with the shell.
class ClientiFixture : public ScreenFixture {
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

    // The party screen of the detail host shown over the window.
    static ClientiFornitoriDetails* details();

    // Clicks the widget and lets the event loop run until `done` holds.
    static bool clickUntil(QWidget* widget, const std::function<bool()>& done);

    ClientiFornitoriFragment* list = nullptr;
};
