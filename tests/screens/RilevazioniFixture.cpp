/*
 * Seeds a company database and drives the stock count screens for the tests built on it. Rows go
 * in first, then the device's parameters are opened, then the list is shown, because the list
 * loads what is stored at that moment. Details and dialogs open over the same window, and the
 * helpers find them there by widget type. Helpers that open something process events until it is
 * there and a little longer, so that a test acts on a settled screen.
 */
#include "RilevazioniFixture.h"

#include "data/Params.h"
#include "screens/rilevazioni/RilevazioniDetails.h"
#include "screens/rilevazioni/RilevazioniDetailsListItem.h"
#include "screens/rilevazioni/RilevazioniEditRowDialog.h"
#include "screens/rilevazioni/RilevazioniFragment.h"
#include "screens/rilevazioni/RilevazioniListItem.h"
#include "screens/rilevazioni/RilevazioniScreens.h"
#include "shell/DetailPage.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/NumericPad.h"

#include <QTest>

using namespace std::chrono_literals;

RilevazioniFixture::RilevazioniFixture() {
    // The registry is shared by the whole process, so each fixture fills it here and the
    // destructor empties it again for the next test.
    RilevazioniScreens::registerAll();
    window.resize(400, 700);
}

RilevazioniFixture::~RilevazioniFixture() {
    // The window goes down first, while the screens its pages were built from are still
    // registered.
    window.tearDown();
    ScreenRegistry::reset();
}

void RilevazioniFixture::openParams() {
    params.insertRow(ParamsFixture::rights({}), {{"utente", 7}, {"magazzinoDef", "M1"}, {"decQuantita", 2}});
    ASSERT_TRUE(waitForTask(Params::openParams()));
}

void RilevazioniFixture::articolo(const QString& codice, const QString& descrizione) {
    // The articles share one VAT code. The first call inserts it and later calls find the table
    // filled, so a test may add several articles.
    if (company.count("CodiciIVA") == 0)
        company.insert("CodiciIVA", {{"codice", "22"}, {"descrizione", "IVA 22"}, {"percentuale", 22}});
    company.insert("Articoli",
                   {{"codice", codice}, {"descrizione", descrizione}, {"codiceIVA", "22"}, {"enabled", -1}});
}

void RilevazioniFixture::barcode(const QString& codiceArticolo, const QString& code, double qtaConf) {
    company.insert("Barcodes", {{"codiceArticolo", codiceArticolo}, {"barcode", code}, {"qtaConf", qtaConf}});
}

// The guid is built from the description, so two counts in one test need different descriptions to
// get different guids. The stored cnt is taken from the rows passed, which keeps header and rows
// in agreement.
qint64 RilevazioniFixture::storedCount(const QString& descrizione, int flagInviato, const QString& data,
                                       const QList<Riga>& righe) {
    const qint64 id = company.insert("InvT", {{"guid", QStringLiteral("guid-") + descrizione},
                                              {"data", data},
                                              {"descrizione", descrizione},
                                              {"magazzino", "M1"},
                                              {"utente", 7},
                                              {"flagInviato", flagInviato},
                                              {"cnt", int(righe.size())}});
    for (const Riga& riga : righe) {
        // A row in packs stores the total: qtaConf 6 and qtaUnitaria 1 give 6. With qtaConf 0 the
        // unit quantity stands alone, so 0 and 2 give 2 instead of 0.
        const double quantita = riga.qtaConf > 0 ? riga.qtaConf * riga.qtaUnitaria : riga.qtaUnitaria;
        company.insert("InvR",
                       {{"idInv", id},
                        {"barcode", riga.barcode},
                        {"codiceArticolo", riga.codiceArticolo.isEmpty() ? QVariant() : riga.codiceArticolo},
                        {"quantita", quantita},
                        {"qtaConf", riga.qtaConf},
                        {"qtaUnitaria", riga.qtaUnitaria}});
    }
    return id;
}

RilevazioniFragment* RilevazioniFixture::showList(int width) {
    list = new RilevazioniFragment(window.listView());
    window.showBody(list, width);
    processEventsUntil([this] { return list->modelsBloc().state().isLoaded(); });
    // Lets the events that follow the load be handled before a test looks for row widgets.
    processEventsFor(50ms);
    return list;
}

QStringList RilevazioniFixture::listDescriptions() const {
    QStringList names;
    // findChildren says nothing about the place on screen, so the rows are sorted by position;
    // tests rely on this to check the order.
    for (auto* row : ScreenWindow::topToBottom(window.findChildren<RilevazioniListItem*>()))
        names << row->count().descrizione;
    return names;
}

// Gives null while no visible row has the description, so a test can poll it before using the row.
QWidget* RilevazioniFixture::listRow(const QString& descrizione) const {
    for (auto* row : window.findChildren<RilevazioniListItem*>())
        if (row->isVisible() && row->count().descrizione == descrizione)
            return row;
    return nullptr;
}

std::shared_ptr<Outcome<std::any>> RilevazioniFixture::openDetail(const InvT& count) {
    window.show();
    // launch does not wait for the page to close: the outcome comes back still open and is filled
    // later, when the detail ends.
    auto outcome = launch(DetailPage::push(&window, RilevazioniScreens::detailKind, count));
    processEventsUntil([] { return details() && details()->modelsBloc().state().isLoaded(); });
    processEventsFor(350ms);
    return outcome;
}

std::shared_ptr<Outcome<std::any>> RilevazioniFixture::openStoredDetail(qint64 id) {
    const std::optional<InvT> count = waitForTask(InvT::findById(id));
    // ASSERT cannot be used in a function that returns a value, so a missing id fails the test
    // here and the detail then opens on an empty count.
    EXPECT_TRUE(count.has_value());
    return openDetail(count.value_or(InvT()));
}

RilevazioniDetails* RilevazioniFixture::details() {
    return ScreenWindow::detail<RilevazioniDetails>();
}

QStringList RilevazioniFixture::detailRows() {
    QStringList rows;
    if (RilevazioniDetails* screen = details())
        for (auto* row : ScreenWindow::topToBottom(screen->findChildren<RilevazioniDetailsListItem*>()))
            rows << row->item().barcode + QStringLiteral("=") + QString::number(row->item().quantita);
    return rows;
}

// Null when no editor has appeared by the end of the wait.
RilevazioniEditRowDialog* RilevazioniFixture::editor() {
    RilevazioniEditRowDialog* dialog = nullptr;
    processEventsUntil(
        [&] { return (dialog = DialogDriver::visible<RilevazioniEditRowDialog>()) != nullptr; });
    processEventsFor(350ms);
    return dialog;
}

void RilevazioniFixture::tapPad(RilevazioniEditRowDialog* dialog, const QString& keys) {
    auto* pad = dialog->findChild<NumericPad*>();
    ASSERT_NE(pad, nullptr);
    for (const QChar key : keys) {
        // Each character must be the caption of a key, as its rectangle is looked up by that text.
        // The click goes to the middle of it, and the pause lets the pad handle one key before the
        // next.
        QTest::mouseClick(pad, Qt::LeftButton, {}, pad->keyRect(QString(key)).center());
        processEventsFor(20ms);
    }
}
