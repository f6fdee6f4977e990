/*
 * Drives the document detail screen with simulated clicks, drags and barcode events, then compares
 * what the widgets show with what the local database holds. A typical test stores a document and
 * its rows, opens the screen on it, acts, and runs the event loop until the expected state
 * appears, because storing, deleting and redrawing finish asynchronously. The row editor is
 * scripted: editorAnswer supplies its result and editorCalls() records the rows it was opened on.
 * The answer therefore has to be set before the click or scan that opens the editor. Where nothing
 * is expected to happen there is no condition to wait for, so those checks follow a fixed delay.
 */
#include "screens/documenti/DocumentiDetails.h"
#include "DialogDriver.h"
#include "DocumentiFixture.h"
#include "InfoCells.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/Sounds.h"
#include "screens/articoli/ArticoliPageState.h"
#include "screens/documenti/DocumentRows.h"
#include "screens/documenti/DocumentRowsListItem.h"
#include "screens/documenti/DocumentiAnalisiGuadagnoPage.h"
#include "screens/documenti/DocumentiDataDialog.h"
#include "screens/documenti/DocumentiScreens.h"
#include "screens/incassi/DocumentoServerOpener.h"
#include "shell/DetailResult.h"
#include "shell/NoteDialog.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/Screenshot.h"
#include "widgets/AlertDialog.h"
#include "widgets/DeleteSlidable.h"
#include "widgets/InkWell.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using Tab = DocumentiDetails::Tab;

namespace {
// The scripted editor confirms the row with this quantity.
std::function<std::optional<DocR>(const DocR&)> confirmingQuantity(double quantita) {
    // The quantity is captured by value because the returned function runs long after this call
    // has ended.
    return [quantita](const DocR& row) {
        DocR confirmed = row;
        confirmed.quantita = quantita;
        // Recalculated after the change, so that amounts derived from the quantity do not stay at
        // those of the row handed in.
        confirmed.recalc();
        return std::optional(confirmed);
    };
}

class DocumentiDetailsTest : public DocumentiFixture {
protected:
    // The player is shared beyond a single test, and one test installs a lambda holding a
    // reference to its local list. Resetting it here keeps a later sound from writing to a list
    // that is gone.
    ~DocumentiDetailsTest() override { Sounds::setPlayer({}); }

    QList<DocumentRowsListItem*> rowItems() const { return visibleRows<DocumentRowsListItem>(); }

    // Finds the label by object name within the entry. A missing label gives an empty string, so a
    // comparison fails with a readable message instead of crashing the run.
    static QString itemText(DocumentRowsListItem* item, const char* name) {
        auto* label = item->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }

    // A drag from near the right edge of the entry over most of its width.
    void swipe(QWidget* entry) {
        ScreenWindow::swipeAway(entry);
        // A fixed delay rather than a condition, because callers also swipe rows that must stay,
        // where no change would end the wait.
        processEventsFor(800ms);
    }

    // A swipe that deletes the row: the list is drawn again without it once the row is gone from the
    // database, which a slow machine takes longer than the row's slide for.
    void swipeAway(QWidget* entry) {
        // The QPointer turns null when the widget is destroyed, which is the signal that the list
        // was drawn again. Callers must not use the entry after this returns and have to fetch
        // rowItems() anew.
        const QPointer<QWidget> swiped(entry);
        swipe(entry);
        EXPECT_TRUE(processEventsUntil([&swiped] { return swiped.isNull(); })) << "the row is still shown";
    }

    // A new document not stored yet, whose rows the scripted editor confirms as they come.
    void openUnsavedDocument() {
        // The document is stored and removed again, which leaves a filled-in header with no record
        // behind it. The id of -1 and creatingNew then present it to the screen as new; storing
        // its first row is what gives it a positive id.
        DocT doc = storedDoc();
        waitForTask(doc.remove());
        doc.id = -1;
        doc.creatingNew = true;
        open(doc);
        editorAnswer = [](const DocR& row) {
            return std::optional(row);
        };
    }

    // Whether the catalogue's loaded article is marked as being in the document.
    static bool marksInDocument(ArticoliPageState* catalogue, const QString& codice) {
        // Looks through the loaded items only and stops at the first with this code. An article
        // not loaded yet gives false just like an unmarked one, so callers wait for the loaded
        // state before relying on a false.
        for (const auto& item : catalogue->modelsBloc().items())
            if (item->codice == codice)
                return item->existInDoc;
        return false;
    }

    // A drag over the page from the point by the offset, released there.
    void drag(QWidget* from, QPoint point, QPoint offset) {
        // The events go to the native window and not to the widget, so Qt picks the receiver as it
        // does for a real mouse, and rows, cells and pages compete for the drag. That is why the
        // point is mapped to window coordinates first.
        QWindow* handle = window.windowHandle();
        const QPoint start = from->mapTo(&window, point);
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        // Moves in eight steps so that the drag is seen to grow instead of jumping. Multiplying
        // before dividing keeps rounding from adding up: for an offset of -150 the first move is
        // at -19 (from -18.75) and the eighth exactly at -150, where the button is released.
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(handle, start + offset * step / 8);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + offset);
        processEventsFor(300ms);
    }

    // A stored document with two rows, open on its rows page.
    DocT openOnTwoRows() {
        // The order of storing matters: the list shows the newest row first, so 00002 heads it and
        // 00001 comes last. Tests pick rows by first() and last() on that basis.
        DocT doc = storedDoc();
        storeRow(doc, QStringLiteral("00001"));
        storeRow(doc, QStringLiteral("00002"));
        open(doc);
        chooseTab(Tab::dettaglio);
        return doc;
    }

    // Gives null if no alert appears before the wait runs out, so callers assert on the result
    // before reading its texts or clicking its button.
    static AlertDialog* waitForAlert() {
        AlertDialog* alert = nullptr;
        processEventsUntil([&] { return (alert = DialogDriver::visible<AlertDialog>()) != nullptr; });
        return alert;
    }

    // Makes the database itself refuse the operation, so the screen meets a genuine SQL error. The
    // trigger fires before the row is touched, and ABORT undoes the statement that set it off. The
    // operation is pasted into the SQL and must be a keyword such as INSERT or DELETE. The trigger
    // name is fixed, so a database can take one such trigger at a time, and rows the test needs
    // must be stored before an INSERT trigger is set.
    void failOn(const char* operation) {
        company.db().executeScript(QStringLiteral("CREATE TRIGGER failing BEFORE %1 ON DocR BEGIN "
                                                  "SELECT RAISE(ABORT, 'disco pieno'); END")
                                       .arg(QString::fromLatin1(operation)));
    }
};
} // namespace

TEST_F(DocumentiDetailsTest, TheTabsFollowTheStateTheTransportFlagAndTheProfitRight) {
    struct Case {
        const char* tipoDoc;
        qint64 flagInviato;
        bool analisi;
        QStringList tabs;
    };
    // The three conditions act independently: a negative flagInviato drops ARTICOLI, type DT adds
    // TRASPORTO, and the parameter adds ANALISI. So DT with -1 and the parameter on gives
    // DETTAGLIO, TRASPORTO, ANALISI, RIEPILOGO.
    const QList<Case> cases{
        {"FT", 0, false, {"ARTICOLI", "DETTAGLIO", "RIEPILOGO"}},
        {"DT", 0, true, {"ARTICOLI", "DETTAGLIO", "TRASPORTO", "ANALISI", "RIEPILOGO"}},
        {"FT", -3, false, {"DETTAGLIO", "RIEPILOGO"}},
        {"DT", -1, true, {"DETTAGLIO", "TRASPORTO", "ANALISI", "RIEPILOGO"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tipoDoc) + " " + std::to_string(c.flagInviato));
        // Loaded before the document is opened, since the tabs are compared straight after
        // opening.
        loadDocParams({{"documenti_analisiguadagno", c.analisi}});
        open(storedDoc(QString::fromLatin1(c.tipoDoc), c.flagInviato));
        EXPECT_EQ(tabTexts(), c.tabs);
        EXPECT_EQ(details()->tabBar()->currentIndex(), 0);
        back();
    }
}

// Tries the three ways of changing rows, namely a click, a swipe and a scan, and expects none of
// them to reach the editor or the database.
TEST_F(DocumentiDetailsTest, QueuedSendingAndSentDocumentsOpenReadOnly) {
    for (const qint64 flagInviato : {-3, -2, -1}) {
        SCOPED_TRACE(flagInviato);
        // The recorded calls outlive a pass of the loop, so they are cleared to judge each flag on
        // its own.
        editorCalls().clear();
        DocT doc = storedDoc();
        storeRow(doc, QStringLiteral("00001"));
        markSent(doc.id, flagInviato);
        // markSent is given just the id, so the local copy does not carry the new flag. The
        // document is read again to open it in the state the database now holds.
        open(reread(doc.id));
        EXPECT_EQ(details()->currentTab(), Tab::dettaglio);
        EXPECT_TRUE(detailTitle().startsWith(QStringLiteral("FT"))) << detailTitle().toStdString();
        ASSERT_EQ(rowItems().size(), 1);

        QTest::mouseClick(rowItems().first(), Qt::LeftButton);
        // A row that cannot be deleted leaves the sideways drag to the pages.
        swipe(visibleRows<DeleteSlidable>().first());
        // With ARTICOLI gone the tabs are DETTAGLIO at 0 and RIEPILOGO at 1, so index 1 shows that
        // the drag turned the page. The rows tab has to be chosen again before the scan.
        EXPECT_EQ(details()->currentIndex(), 1);
        chooseTab(Tab::dettaglio);
        eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890")));
        processEventsFor(300ms);

        EXPECT_TRUE(editorCalls().isEmpty());
        EXPECT_EQ(rowItems().size(), 1);
        EXPECT_EQ(storedRows(doc.id), 1);
        back();
    }
}

TEST_F(DocumentiDetailsTest, ADocumentFetchedFromTheServerOpensReadOnlyWithoutAnUploadState) {
    server.documents.insert("D42",
                            FakeErpServer::fetchedDocument({{"tipoDoc", "FT"},
                                                            {"tipoDocDescrizione", "Fattura"},
                                                            {"causaleMag", "VEN"},
                                                            {"clienteFornitoreKey", "C00001"},
                                                            {"clienteFornitoreDescrizione", "Rossi Srl"},
                                                            {"listino", "L1"},
                                                            {"dataDoc", "2024-03-15T00:00:00"},
                                                            {"serieDoc", "A"},
                                                            {"numeroDoc", 12},
                                                            {"totaleDoc", 12.2},
                                                            {"cnt", 1}},
                                                           {QJsonObject{{"id", 1},
                                                                        {"idDoc", -2},
                                                                        {"articolo", "00001"},
                                                                        {"descrizione", "Penna blu"},
                                                                        {"quantita", 1.0},
                                                                        {"prezzo", 10.0},
                                                                        {"codiceIVA", "22"},
                                                                        {"percentualeIVA", 22}}}));
    // An editor that opened would store the row, and with it the document as a local draft.
    editorAnswer = confirmingQuantity(2);
    window.resize(400, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    // Opened through the server opener and not from a stored record. The task stays pending while
    // the detail is open, and its done flag is what later shows that the screen was closed.
    auto opening = launch(DocumentoServerOpener::open(&window, QStringLiteral("D42"), false));
    // details() is null until the screen exists, so it is tested before loaded() is asked.
    ASSERT_TRUE(processEventsUntil([] { return details() && details()->loaded(); }));
    processEventsFor(400ms);

    EXPECT_EQ(tabTexts(), (QStringList{"DETTAGLIO", "RIEPILOGO"}));
    chooseTab(Tab::dettaglio);
    ASSERT_EQ(rowItems().size(), 1);
    QTest::mouseClick(rowItems().first(), Qt::LeftButton);
    processEventsFor(300ms);
    swipe(window.findChildren<DeleteSlidable*>().first());
    // The swipe may have turned the page to the summary, as it does for other read-only documents,
    // so the rows tab is chosen again.
    chooseTab(Tab::dettaglio);
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890")));
    processEventsFor(300ms);
    EXPECT_TRUE(editorCalls().isEmpty());
    EXPECT_EQ(rowItems().size(), 1);

    chooseTab(Tab::riepilogo);
    EXPECT_FALSE(detailActions().contains(QStringLiteral("sendAction")));
    QTest::mouseClick(details()->findChild<InkWell*>("infoNote"), Qt::LeftButton);
    processEventsFor(300ms);
    EXPECT_EQ(DialogDriver::visible<NoteDialog>(), nullptr);

    QTest::mouseClick(detailLeftIcon(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return opening->done; }));
    // Neither table gained a record, so viewing a fetched document leaves no local draft behind,
    // even after the attempts to edit it and after closing.
    EXPECT_EQ(company.count("DocT"), 0);
    EXPECT_EQ(company.count("DocR"), 0);
}

// The scan is made while the summary shows, to prove that barcodes are handled by the screen as a
// whole and not just by the tabs that list articles or rows.
TEST_F(DocumentiDetailsTest, AScanOnTheSummaryOpensTheRowEditorAndStoresTheConfirmedRow) {
    const DocT doc = storedDoc();
    open(doc);
    chooseTab(Tab::riepilogo);
    editorAnswer = confirmingQuantity(3);

    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890")));

    ASSERT_TRUE(waitForEditor(1));
    EXPECT_EQ(editorCalls().first().articolo, QStringLiteral("00001"));
    EXPECT_EQ(editorCalls().first().prezzo, 10) << "priced in the document's list";
    // A recorded editor call tells only that the editor was opened. The confirmed row is stored
    // afterwards, so the checks below wait until the screen holds it.
    ASSERT_TRUE(processEventsUntil([] { return details()->rows().size() == 1; }));
    EXPECT_EQ(details()->rows().first().quantita, 3);
    EXPECT_EQ(storedRows(doc.id), 1);
    EXPECT_EQ(details()->doc()->cnt, 1);
}

TEST_F(DocumentiDetailsTest, TheSummaryShowsTheTotalsOfRowsAddedWhileItShowsAndWhileItWasHidden) {
    open(storedDoc());
    chooseTab(Tab::riepilogo);
    QWidget* riepilogo = details()->page(Tab::riepilogo);
    // Looks the cell up at each call, so the polling below reads the current text and not one
    // remembered from before a redraw.
    const auto totale = [riepilogo] {
        return InfoCells::value(riepilogo, QStringLiteral("Totale documento"));
    };
    // Waiting for the zero total first makes sure that the later amount results from the scan.
    ASSERT_TRUE(processEventsUntil([&] { return totale() == QStringLiteral("€ 0,00"); }));
    editorAnswer = confirmingQuantity(3);

    // 3 × 10 at 22 %.
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890")));
    EXPECT_TRUE(processEventsUntil([&] { return totale() == QStringLiteral("€ 36,60"); }))
        << totale().toStdString();

    // The second row is added while another tab shows, so the summary has to catch up when it is
    // entered. Two rows of 36,60 give 73,20.
    chooseTab(Tab::dettaglio);
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890")));
    // The tab is changed only once both rows are held; otherwise the row could arrive with the
    // summary already showing, which is the case tested above.
    ASSERT_TRUE(processEventsUntil([] { return details()->rows().size() == 2; }));
    chooseTab(Tab::riepilogo);
    EXPECT_TRUE(processEventsUntil([&] { return totale() == QStringLiteral("€ 73,20"); }))
        << totale().toStdString();
}

TEST_F(DocumentiDetailsTest, AnUnknownBarcodeWarnsWithTheNotFoundSoundAndAddsNothing) {
    QStringList sounds;
    // Records the asset names in place of playing them. The list is local to the test, and the
    // fixture's destructor removes the player that refers to it.
    Sounds::setPlayer([&sounds](const QString& asset) { sounds << asset; });
    open(storedDoc());

    eventbus().fire(BarcodeScannedEvent(QStringLiteral("999")));
    processEventsUntil([this] { return !toasts().isEmpty(); });

    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Codice a barre non trovato\n999")});
    ASSERT_EQ(sounds.size(), 1);
    EXPECT_TRUE(sounds.first().endsWith(QStringLiteral("NotFound.mp3"))) << sounds.first().toStdString();
    EXPECT_TRUE(editorCalls().isEmpty());
}

TEST_F(DocumentiDetailsTest, EditingTheFirstRowUpdatesItsEntryAndASwipeUpdatesTheSubtitle) {
    const DocT doc = openOnTwoRows();
    EXPECT_EQ(detailSubtitle(), QStringLiteral("2 prodotti"));
    ASSERT_EQ(rowItems().size(), 2);
    EXPECT_TRUE(itemText(rowItems().first(), "codici").startsWith(QStringLiteral("00002"))) << "newest first";

    editorAnswer = confirmingQuantity(4);
    QTest::mouseClick(rowItems().first(), Qt::LeftButton);
    ASSERT_TRUE(waitForEditor(1));
    // Waits for the text of the entry itself, since the row is stored and the entry refreshed
    // after the editor has answered.
    ASSERT_TRUE(
        processEventsUntil([this] { return itemText(rowItems().first(), "dettaglio").startsWith("4"); }));
    EXPECT_EQ(details()->rows().first().quantita, 4);
    EXPECT_EQ(itemText(rowItems().first(), "totale"), DocR(details()->rows().first()).formattedTotale());

    // Entries are named after the row's id, so the one swiped is the last row, not the one just
    // edited. The edited row is the one that remains.
    swipeAway(window.findChildren<DeleteSlidable*>(QStringLiteral("row_%1").arg(details()->rows().last().id))
                  .first());

    EXPECT_EQ(rowItems().size(), 1);
    // One remaining row switches the subtitle from the counted form to the singular wording.
    EXPECT_EQ(detailSubtitle(), QStringLiteral("Un prodotto"));
    EXPECT_EQ(storedRows(doc.id), 1);
    EXPECT_EQ(details()->doc()->cnt, 1);
}

TEST_F(DocumentiDetailsTest, AFailedStoreShowsItsErrorAndReopensTheEditorOnTheEditedRow) {
    const DocT doc = storedDoc();
    open(doc);
    failOn("INSERT");
    int answers = 0;
    // Confirms the first time and cancels from the second on. The trigger stays in place, so
    // confirming again would fail again and reopen the editor without end.
    editorAnswer = [&answers](const DocR& row) -> std::optional<DocR> {
        if (answers++ > 0)
            return std::nullopt;
        DocR confirmed = row;
        confirmed.quantita = 5;
        return confirmed;
    };

    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890")));
    AlertDialog* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(DialogDriver::shownTexts(alert).contains(
        QStringLiteral("Si è verificato un errore nei dati locali")));
    EXPECT_FALSE(DialogDriver::shownTexts(alert).contains(QStringLiteral("DocR")))
        << "no statement for the user";
    DialogDriver::clickButton(alert, "CHIUDI");

    ASSERT_TRUE(waitForEditor(2));
    EXPECT_EQ(editorCalls().at(1).quantita, 5) << "the row as the user left it";
    // Gives a store that should not happen time to show up before the rows are found empty.
    processEventsFor(200ms);
    EXPECT_TRUE(details()->rows().isEmpty());
    EXPECT_EQ(storedRows(doc.id), 0);
}

TEST_F(DocumentiDetailsTest, AFailedDeleteShowsItsErrorAndKeepsTheRowAndTheTotals) {
    DocT doc = storedDoc();
    storeRow(doc, QStringLiteral("00001"), 2);
    // The header is read back after the row was stored, to have the totals in the database as the
    // reference for both comparisons at the end.
    const DocT before = reread(doc.id);
    open(doc);
    chooseTab(Tab::dettaglio);
    // Set after the row is stored and the screen is open, so the swipe is what runs into the
    // trigger.
    failOn("DELETE");

    swipe(window.findChildren<DeleteSlidable*>().first());
    AlertDialog* alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(DialogDriver::shownTexts(alert).contains(
        QStringLiteral("Si è verificato un errore nei dati locali")));
    EXPECT_FALSE(DialogDriver::shownTexts(alert).contains(QStringLiteral("DocR")))
        << "no statement for the user";
    DialogDriver::clickButton(alert, "CHIUDI");
    processEventsFor(300ms);

    EXPECT_EQ(rowItems().size(), 1);
    EXPECT_EQ(details()->doc()->cnt, 1);
    // Memory and database are checked separately, because a failed delete could leave the totals
    // reduced in one and not in the other.
    EXPECT_EQ(details()->doc()->totaleDoc, before.totaleDoc);
    EXPECT_EQ(reread(doc.id).totaleDoc, before.totaleDoc);
    EXPECT_EQ(storedRows(doc.id), 1);
}

TEST_F(DocumentiDetailsTest, LeavingAnEmptyNewDocumentDeletesItAndAnnouncesTheDeletion) {
    const DocT doc = newEmptyDoc();
    open(doc);

    back();

    ASSERT_EQ(docEvents.size(), 1);
    EXPECT_EQ(docEvents.first().id, doc.id);
    EXPECT_TRUE(docEvents.first().deleted);
    EXPECT_TRUE(docEvents.first().isNew);
    EXPECT_EQ(company.count(QStringLiteral("DocT")), 0);
    // The pointer form of any_cast gives null when the value holds another type, so a wrong result
    // fails the assertion instead of throwing.
    const auto* closed = std::any_cast<DetailResult>(&result->value);
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(closed->removed);
    EXPECT_FALSE(closed->saved);
}

TEST_F(DocumentiDetailsTest, LeavingADocumentWithRowsStoresItsHeader) {
    DocT doc = storedDoc();
    storeRow(doc, QStringLiteral("00001"));
    open(doc);
    // The note is changed in memory alone, so it can get into the database only through the store
    // made on leaving.
    details()->doc()->note = QStringLiteral("Consegna al mattino");

    back();

    EXPECT_EQ(reread(doc.id).note, QStringLiteral("Consegna al mattino"));
    const auto* closed = std::any_cast<DetailResult>(&result->value);
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(closed->saved);
}

TEST_F(DocumentiDetailsTest, EnteringTheSummaryOfACashPaymentDocumentTakesTheWholeAmountAsDownPayment) {
    loadDocParams({{"incassi", true}});
    // The two payments differ in tipo: CO for cash and RB for a bank receipt. Each is used in one
    // pass of the loop below.
    company.insert("Pagamenti", {{"codice", "CO1"}, {"descrizione", "Contanti"}, {"tipo", "CO"}});
    company.insert("Pagamenti", {{"codice", "RB1"}, {"descrizione", "Ricevuta bancaria"}, {"tipo", "RB"}});
    for (const char* pagamento : {"CO1", "RB1"}) {
        SCOPED_TRACE(pagamento);
        DocT doc = storedDoc();
        doc.pagamento = QString::fromLatin1(pagamento);
        storeRow(doc, QStringLiteral("00001"), 2);
        open(doc);
        // With a total of zero the down payment would equal it in both passes, and the comparison
        // below would prove nothing.
        ASSERT_GT(details()->doc()->totaleDoc, 0);

        chooseTab(Tab::riepilogo);
        processEventsFor(200ms);

        const DocT& shown = *details()->doc();
        // Converting to std::string compares the characters and not the pointers. For CO1 the
        // whole total is expected, for RB1 zero.
        EXPECT_EQ(shown.acconto, pagamento == std::string("CO1") ? shown.totaleDoc : 0);
        back();
    }
}

TEST_F(DocumentiDetailsTest, TheProfitAnalysisIsWorkedOutAgainEachTimeItsTabIsEntered) {
    loadDocParams({{"documenti_analisiguadagno", true}});
    DocT doc = storedDoc();
    storeRow(doc, QStringLiteral("00001"));
    open(doc);
    chooseTab(Tab::analisi);
    auto* analisi = qobject_cast<DocumentiAnalisiGuadagnoPage*>(details()->page(Tab::analisi));
    ASSERT_TRUE(processEventsUntil([analisi] { return analisi->analisi().has_value(); }));
    EXPECT_EQ(analisi->analisi()->items.size(), 1);

    // The row is stored straight into the database while the screen is open. Two items can
    // therefore appear only if entering the tab reads the rows again.
    storeRow(doc, QStringLiteral("00002"));
    chooseTab(Tab::dettaglio);
    chooseTab(Tab::analisi);

    ASSERT_TRUE(processEventsUntil([analisi] { return analisi->analisi().has_value(); }));
    EXPECT_EQ(analisi->analisi()->items.size(), 2);
    EXPECT_TRUE(detailActions().contains(QStringLiteral("refreshAction")));
}

TEST_F(DocumentiDetailsTest, RowsThatCannotBeReadShowTheErrorBodyInsteadOfWaiting) {
    DocT doc = storedDoc();
    storeRow(doc, QStringLiteral("00001"));
    markSent(doc.id, -1);
    const DocT shown = reread(doc.id);
    // Renamed after the header was read, so the document can still be handed to the screen while
    // the query for its rows fails.
    company.db().executeScript(QStringLiteral("ALTER TABLE DocR RENAME TO DocRAltrove"));
    window.resize(400, 700);
    window.show();
    result = launch(DocumentiScreens::showDocumentDetail(&window, shown));

    // Waits for the error and not for loaded(), which stays false here.
    ASSERT_TRUE(processEventsUntil([] { return details() && details()->hasError(); }));
    EXPECT_FALSE(details()->isWaiting());
    EXPECT_NE(details()->findChild<QWidget*>(QStringLiteral("hasErrorBody")), nullptr);
    EXPECT_FALSE(details()->loaded());

    back();
    EXPECT_TRUE(result->done);
}

// Items are built again from the loaded rows (a resize, another layout): the rows must hold what
// the items refreshed to, or the article of a new row loses its in-document marker.
TEST_F(DocumentiDetailsTest, TheLoadedRowsOfTheCatalogueFollowTheArticlesTheRowsChanged) {
    openUnsavedDocument();
    auto* catalogue = details()->page(Tab::articoli)->findChild<ArticoliPageState*>();
    ASSERT_TRUE(processEventsUntil([catalogue] { return catalogue->modelsBloc().state().isLoaded(); }));
    const auto loadedMark = [catalogue] {
        return marksInDocument(catalogue, QStringLiteral("00001"));
    };
    // The article must be unmarked to begin with, or the mark seen after the scan would not show
    // that the new row caused it.
    ASSERT_FALSE(loadedMark());

    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890")));
    ASSERT_TRUE(processEventsUntil([] { return details()->rows().size() == 1; }));
    EXPECT_TRUE(processEventsUntil(loadedMark));
}

TEST_F(DocumentiDetailsTest, TheCatalogueOfANewDocumentMarksTheArticlesOfItsRowsOnceStored) {
    openUnsavedDocument();
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890")));
    ASSERT_TRUE(processEventsUntil([] { return details()->rows().size() == 1; }));
    // The id was -1 on opening; a positive one shows that the document was stored together with
    // its first row.
    const qint64 id = details()->doc()->id;
    ASSERT_GT(id, 0);

    auto* catalogue = details()->page(Tab::articoli)->findChild<ArticoliPageState*>();
    processEventsFor(100ms);
    // Asks the catalogue to load again, so the marks come from the query and not from updating
    // items already loaded. The delay after it lets that load begin, as the loaded state could
    // otherwise still be that of the previous one.
    catalogue->filtersChanged();
    processEventsFor(300ms);
    ASSERT_TRUE(processEventsUntil([catalogue] { return catalogue->modelsBloc().state().isLoaded(); }));

    EXPECT_TRUE(marksInDocument(catalogue, QStringLiteral("00001")));
}

TEST_F(DocumentiDetailsTest, SidewaysDragsTurnTheTabsUpToTheEndsAndTheTabBarFollows) {
    loadDocParams({{"documenti_analisiguadagno", true}});
    DocT doc = storedDoc();
    storeRow(doc, QStringLiteral("00001"));
    open(doc);
    ASSERT_EQ(tabTexts(), (QStringList{"ARTICOLI", "DETTAGLIO", "ANALISI", "RIEPILOGO"}));
    chooseTab(Tab::riepilogo);
    // The date cell opens the calendar when tapped: a drag begun on it must not.
    auto data = [] {
        return InfoCells::cell(details()->page(Tab::riepilogo), QStringLiteral("Data"));
    };
    ASSERT_NE(data(), nullptr);

    struct Step {
        const char* name;
        QPoint offset;
        Tab shown;
    };
    // Each step starts from the tab the previous one left. With the summary at index 3 the path is
    // 3, 3, 2, 1, 2: a left drag at the end stays, a mostly vertical one is ignored, and even 150
    // pixels turn a single tab.
    const Step steps[] = {
        {"leftOnTheLastTabStays", {-80, 0}, Tab::riepilogo},
        {"downStays", {10, 150}, Tab::riepilogo},
        {"rightGoesBack", {80, 20}, Tab::analisi},
        {"rightAgainGoesBackAgain", {150, 0}, Tab::dettaglio},
        {"leftGoesOn", {-150, 0}, Tab::analisi},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        QWidget* from =
            details()->currentTab() == Tab::riepilogo ? data() : details()->page(details()->currentTab());
        drag(from, from->rect().center(), step.offset);
        EXPECT_EQ(details()->currentTab(), step.shown);
        EXPECT_EQ(details()->tabBar()->currentIndex(), details()->tabs().indexOf(step.shown));
        EXPECT_EQ(DialogDriver::visible<DocumentiDataDialog>(), nullptr);
        EXPECT_TRUE(editorCalls().isEmpty());
    }
    // Entered by a drag, the analysis is worked out as when its tab is chosen.
    auto* analisi = qobject_cast<DocumentiAnalisiGuadagnoPage*>(details()->page(Tab::analisi));
    ASSERT_TRUE(processEventsUntil([analisi] { return analisi->analisi().has_value(); }));

    chooseTab(Tab::riepilogo);
    // A plain click still opens the calendar, which gives the checks in the loop their meaning:
    // the dialog stayed away because of the drag and not because the cell does nothing.
    QTest::mouseClick(data(), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil([] { return DialogDriver::visible<DocumentiDataDialog>() != nullptr; }));
}

TEST_F(DocumentiDetailsTest, ADragOnARowDeletesItWithoutTurningTheTabAndBelowTheRowsTurnsIt) {
    const DocT doc = openOnTwoRows();
    ASSERT_EQ(rowItems().size(), 2);

    swipeAway(window.findChildren<DeleteSlidable*>(QStringLiteral("row_%1").arg(details()->rows().last().id))
                  .first());
    EXPECT_EQ(details()->currentTab(), Tab::dettaglio);
    EXPECT_EQ(rowItems().size(), 1);
    EXPECT_EQ(storedRows(doc.id), 1);

    // Fetched after the deletion, because the list was drawn again and earlier pointers may be
    // dead.
    DocumentRowsListItem* row = rowItems().first();
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(waitForEditor(1));
    EXPECT_EQ(details()->currentTab(), Tab::dettaglio);

    QWidget* page = details()->page(Tab::dettaglio);
    // A point 60 pixels under the lower edge of the remaining row, in page coordinates. The
    // assertion below makes sure it still lies on the page, where no row can claim the drag.
    const QPoint belowTheRows(page->width() / 2, row->mapTo(page, QPoint(0, row->height())).y() + 60);
    ASSERT_LT(belowTheRows.y(), page->height());
    drag(page, belowTheRows, {-150, 0});
    EXPECT_EQ(details()->currentTab(), Tab::riepilogo);
    // The tabs are ARTICOLI, DETTAGLIO and RIEPILOGO, so the summary is at 2. The editor count
    // stays at the one call from the click above.
    EXPECT_EQ(details()->tabBar()->currentIndex(), 2);
    EXPECT_EQ(editorCalls().size(), 1);
}

// In a window 400 × 720 every tab of a document shows whole, none behind the scroll arrows.
TEST_F(DocumentiDetailsTest, InANarrowWindowEveryTabShowsWhole) {
    loadDocParams({{"documenti_analisiguadagno", true}});
    // Type DT, not yet sent and with the analysis on, has all five tabs, which makes it the
    // tightest fit for the width.
    open(storedDoc(QStringLiteral("DT"), 0), 400);
    window.resize(400, 720);
    // The resize takes effect through the event loop, so the tab rectangles are read after the
    // layout has settled.
    processEventsFor(100ms);
    QTabBar* bar = details()->tabBar();
    ASSERT_EQ(bar->count(), 5);
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
    // The tab bar keeps its arrows as child buttons even when they are not needed, so their
    // visibility is checked and not their absence.
    for (QToolButton* arrow : bar->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible()) << "scroll arrows shown";
    saveScreenshot(&window, QStringLiteral("documento-400x720"));
}
