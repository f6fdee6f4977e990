/*
 * Builds the data and the list page the party tests start from. Rows for parties, destinations and
 * parameters are written to the company's tables, openParams() then loads the parameters, and
 * showList() puts a list fragment in the window and waits for its data. Rows should be inserted
 * before the page that reads them is opened. The finders then look up the built rows by the
 * party's name, and clickUntil() joins a click with the wait for its effect.
 */
#include "ClientiFixture.h"

#include "core/Globals.h"
#include "data/Params.h"
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/clienti/ClientiFornitoriFragment.h"
#include "screens/clienti/ClientiFornitoriListItem.h"
#include "screens/clienti/ClientiScreens.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QTest>

using namespace std::chrono_literals;

ClientiFixture::ClientiFixture() {
    ClientiScreens::registerAll();
}

// The window is taken down while its screens are still registered. showExtra is a process-wide
// flag, so it is put back for the next test.
ClientiFixture::~ClientiFixture() {
    window.tearDown();
    ScreenRegistry::reset();
    globals().showExtra = false;
}

// Each call inserts its rows anew, so a test that calls it twice has to delete the earlier ones
// first.
void ClientiFixture::openParams(const QVariantMap& columns, const QVariantMap& rights) {
    company.insert("Listini", {{"codice", "1"}, {"descrizione", "Listino base"}});
    company.insert("Pagamenti", {{"codice", "RB"}, {"descrizione", "Ricevuta bancaria"}});
    QVariantMap row = columns;
    // A default price list is added unless the caller names one, even an empty one: it is the
    // presence of the column that counts.
    if (!row.contains("listinoDef"))
        row.insert("listinoDef", "1");
    params.insertRow(ParamsFixture::rights(rights), row);
    // A failed ASSERT leaves this function but not the test that called it; the test goes on with
    // the failure recorded.
    ASSERT_TRUE(waitForTask(Params::openParams()));
}

// The key carries kind and code: "C00001" gives flagCF "C" and codice "00001".
void ClientiFixture::party(const QString& fullKey, const QString& ragSociale, const QVariantMap& more) {
    QVariantMap row = {{"fullKey", fullKey},
                       {"flagCF", fullKey.left(1)},
                       {"codice", fullKey.mid(1)},
                       {"ragSociale", ragSociale},
                       {"enabled", -1},
                       {"locked", 0},
                       {"tipoAnagrafica", "N"}};
    // Merged last, so a caller's value replaces a default: {"locked", -1} turns the 0 above into
    // -1.
    row.insert(more);
    company.insert("ClientiFornitori", row);
}

void ClientiFixture::destinazione(const QString& partyKey, const QString& codice, const QString& nome,
                                  const QVariantMap& more) {
    // The other way round from party(): the further columns come first, so the keys and the name
    // set below win over them. Party "C00001" with code "D1" gets the full key "C00001D1".
    QVariantMap row = more;
    row.insert("fullKey", partyKey + codice);
    row.insert("fullKeyCliFor", partyKey);
    row.insert("flagCF", partyKey.left(1));
    row.insert("clienteFornitore", partyKey.mid(1));
    row.insert("codice", codice);
    row.insert("nome", nome);
    company.insert("DestDiverse", row);
}

ClientiFornitoriFragment* ClientiFixture::showList(const QString& flagCF, int width) {
    list = new ClientiFornitoriFragment(window.listView(), flagCF);
    window.showBody(list, width);
    // The result of the wait is not checked: if the list never loads, the fragment is still
    // returned and the test's own checks fail.
    processEventsUntil([this] { return list->modelsBloc().state().isLoaded(); });
    processEventsFor(50ms);
    return list;
}

QStringList ClientiFixture::rowNames() const {
    QStringList names;
    // Takes in the rows that exist as widgets, so a party further down a long list may be absent
    // though it is in the data.
    for (auto* item : ScreenWindow::topToBottom(window.findChildren<ClientiFornitoriListItem*>()))
        names << item->party().ragSociale;
    return names;
}

// With two parties of the same name the first visible row found is returned; without a match it is
// nullptr, which clickUntil() accepts.
QWidget* ClientiFixture::row(const QString& ragSociale) const {
    for (auto* item : window.findChildren<ClientiFornitoriListItem*>())
        if (item->isVisible() && item->party().ragSociale == ragSociale)
            return item;
    return nullptr;
}

ClientiFornitoriDetails* ClientiFixture::details() {
    return ScreenWindow::detail<ClientiFornitoriDetails>();
}

bool ClientiFixture::clickUntil(QWidget* widget, const std::function<bool()>& done) {
    // A missing widget counts as a failed click, so a finder's result can be passed in unchecked.
    if (!widget)
        return false;
    QTest::mouseClick(widget, Qt::LeftButton);
    // `done` is polled while events run and must therefore be cheap and repeatable; false means it
    // did not hold in time.
    return processEventsUntil(done);
}
