/*
 * Drives the page of one inventory count through its widgets and events, then checks both what the
 * page shows and what the company database holds in InvT (the count's header) and InvR (its rows).
 * A test opens a new count with openDetail, or stores one and opens it with openStoredDetail, acts
 * on it by scan, tap or swipe, then closes it and reads the DetailResult left in the Outcome. The
 * page works asynchronously, so a step has to wait for its effect, or for busy() to clear, before
 * the next one starts. The later tests send real key presses through the window and cover a count
 * whose stored state changes behind the open page.
 */
#include "screens/rilevazioni/RilevazioniDetails.h"
#include "DialogDriver.h"
#include "EditorPages.h"
#include "RilevazioniFixture.h"
#include "core/AppEvents.h"
#include "core/Clock.h"
#include "core/ErrorReport.h"
#include "core/EventBus.h"
#include "core/TextNotifier.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "screens/dispositivi/RawBarcodeScan.h"
#include "screens/rilevazioni/RilevazioniDetailsListItem.h"
#include "screens/rilevazioni/RilevazioniEditRowDialog.h"
#include "shell/AppBarProvider.h"
#include "shell/DetailPage.h"
#include "shell/DetailResult.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/ScannerCodes.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"
#include "widgets/DeleteSlidable.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
// Holds the two articles and the steps shared by the tests. The helpers are static where they need
// nothing but the current page, which lets the captureless lambdas of rowChanges call them.
class RilevazioniDetailsTest : public RilevazioniFixture {
protected:
    void SetUp() override {
        articolo("00001", "Viti");
        articolo("00002", "Bulloni");
        // The last number is the pack size, and it decides what a scan is worth: one scan of
        // 8000000000006 counts 6 pieces, one of 8000000000013 counts 1.
        barcode("00001", "8000000000006", 6);
        barcode("00002", "8000000000013", 1);
        openParams();
    }

    // Returns with the page idle and the code handled, so calls can follow one another directly.
    // It can't be used where the scan opens the editor, since the page stays busy until the editor
    // closes, nor where the scan closes the page, since the wait needs details() to exist. Those
    // tests fire the event themselves.
    static void scan(const QString& code) {
        // A scan that comes while the screen is busy is dropped: each one waits for the last to end.
        eventbus().fire(BarcodeScannedEvent(code));
        ASSERT_TRUE(deliverFiredEvents());
        ASSERT_TRUE(processEventsUntil([] { return details() && !details()->busy(); }));
        // Handling the scan may itself have fired events; a second delivery gets them to their
        // listeners before the caller checks anything.
        ASSERT_TRUE(deliverFiredEvents());
    }
    static void quickMode() {
        QTest::mouseClick(detailAction("quickModeAction"), Qt::LeftButton);
        processEventsFor(20ms);
    }
    // Clicks and returns without waiting for the page to close; follow it with result() or a wait
    // on the outcome.
    static void back() { QTest::mouseClick(details()->buildLeftIcon(), Qt::LeftButton); }
    // Waits for the page to close and gives a pointer into the outcome, which must therefore
    // outlive it. A timeout is not reported here: the outcome then holds no DetailResult and the
    // pointer is null, as it is for a value of another type. Callers check for null before they
    // read the fields.
    static const DetailResult* result(const std::shared_ptr<Outcome<std::any>>& outcome) {
        processEventsUntil([&] { return outcome->done; });
        return std::any_cast<DetailResult>(&outcome->value);
    }
    // The ways a row of an open count is stored or deleted: added by a scan in quick mode, changed in the
    // editor, swiped away.
    static std::vector<std::pair<const char*, std::function<void()>>> rowChanges() {
        // Each entry starts its change and returns without waiting for the store, because the
        // callers expect the store to be refused or held up. All three rely on an open page with
        // at least one visible row, which openCountSentMeanwhile provides.
        return {{"add a row",
                 [] {
                     quickMode();
                     // Fired directly and not through scan(), which would wait for the page to
                     // become idle: here the page may close instead, or stay blocked behind a
                     // database transaction.
                     eventbus().fire(BarcodeScannedEvent("00001"));
                 }},
                {"change a row",
                 [] {
                     QTest::mouseClick(details()->findChild<RilevazioniDetailsListItem*>(), Qt::LeftButton);
                     RilevazioniEditRowDialog* dialog = editor();
                     ASSERT_NE(dialog, nullptr);
                     // A "<" erases the last character, so the starting 3 becomes 5. The quantity
                     // really changes and there is something to store.
                     tapPad(dialog, "<5");
                     QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
                 }},
                {"delete a row", [] {
                     swipeAway(slidables().first());
                 }}};
    }
    // The page of a count with one row, which is sent from elsewhere once the page is open.
    std::shared_ptr<Outcome<std::any>> openCountSentMeanwhile() {
        // The order matters. The count is stored with flag 0 and opened while still editable, and
        // the flag becomes -1 afterwards, so the page goes on working from a state that the
        // database no longer has. With the flag set first the page would open read-only and no row
        // change could be tried.
        const qint64 id =
            storedCount(QStringLiteral("Magazzino"), 0, "2024-03-05 10:00:00", {{"00002", "00002", 0, 3}});
        auto outcome = openStoredDetail(id);
        company.db().execute("UPDATE InvT SET flagInviato = -1 WHERE id = ?", {id});
        return outcome;
    }
    // A drag across the row from near its right edge, past the delete threshold.
    static QList<DeleteSlidable*> slidables() {
        // Read afresh at each call, because a deletion changes the set of rows; a list kept from
        // before a swipe may point to a row that is gone.
        QList<DeleteSlidable*> shown;
        for (auto* row : details()->findChildren<DeleteSlidable*>())
            if (row->isVisible())
                shown << row;
        return shown;
    }
};
} // namespace

// Three ways a scan is counted in quick mode: a pack barcode adds 6 x 1 = 6, a bare article code
// adds 1, and a barcode with pack size 1 adds 1.
TEST_F(RilevazioniDetailsTest, QuickModeCountsOnePackOrOnePieceWithoutTheEditor) {
    auto outcome = openDetail(InvT(QStringLiteral("Scaffale A")));
    EXPECT_EQ(detailActions(), (QStringList{"quickModeAction", "sendAction"}));
    quickMode();
    EXPECT_TRUE(details()->quickMode());

    scan("8000000000006");
    scan("00002");
    scan("8000000000013");
    EXPECT_EQ(DialogDriver::visible<RilevazioniEditRowDialog>(), nullptr);
    // The page lists the newest row first while the stored rows are read by id, oldest first. The
    // last entry here and stored[0] below are thus the same row, the pack of 6.
    EXPECT_EQ(detailRows(), (QStringList{"8000000000013=1", "00002=1", "8000000000006=6"}));
    const QList<QVariantMap> stored = company.rows("InvR", "id");
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0]["codiceArticolo"].toString(), QStringLiteral("00001"));
    EXPECT_DOUBLE_EQ(stored[0]["qtaConf"].toDouble(), 6);
    EXPECT_DOUBLE_EQ(stored[0]["qtaUnitaria"].toDouble(), 1);
    EXPECT_DOUBLE_EQ(stored[0]["quantita"].toDouble(), 6);
    // The header keeps its own number of rows, cnt, which has to follow every row added; the
    // subtitle of the page shows the same number.
    EXPECT_EQ(company.rows("InvT").at(0)["cnt"].toInt(), 3);
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().subtitle.toStdString(), "3 rilevazioni");
}

// A code that matches neither a barcode nor an article is not thrown away: it is stored as a row
// like any other, and the page marks it by its description text and style.
TEST_F(RilevazioniDetailsTest, AnUnknownCodeMakesARowMarkedNotFound) {
    auto outcome = openDetail(InvT(QStringLiteral("Scaffale A")));
    quickMode();
    scan("999999999");
    auto* row = details()->findChild<RilevazioniDetailsListItem*>();
    ASSERT_NE(row, nullptr);
    auto* descrizione = row->findChild<QLabel*>("descrizione");
    EXPECT_EQ(descrizione->text(), QStringLiteral("<Articolo non trovato>"));
    EXPECT_TRUE(descrizione->styleSheet().contains("#fff44336"));
    EXPECT_EQ(company.count("InvR"), 1);
}

TEST_F(RilevazioniDetailsTest, WithoutQuickModeTheEditorSetsTheQuantityAndCancellingAddsNothing) {
    auto outcome = openDetail(InvT(QStringLiteral("Scaffale A")));
    // Without quick mode the scan opens the editor and the page stays busy until that closes, so
    // the event is fired directly; scan() would wait in vain.
    eventbus().fire(BarcodeScannedEvent("8000000000013"));
    RilevazioniEditRowDialog* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(details()->busy());
    // A scan while the editor is open is dropped.
    eventbus().fire(BarcodeScannedEvent("8000000000006"));
    ASSERT_TRUE(deliverFiredEvents());
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return !details()->busy(); }));
    // Cancelling leaves the count as it was, header included: a new count gets no InvT row just by
    // being opened or scanned into. Had the second code been queued and not dropped, another
    // editor would open and the wait below for none to be visible would fail.
    EXPECT_FALSE(details()->changed());
    EXPECT_EQ(company.count("InvT"), 0);
    // The closed editor can stay visible for a moment. Waiting until it has gone keeps the next
    // editor() from finding the old dialog.
    EXPECT_TRUE(
        processEventsUntil([] { return DialogDriver::visible<RilevazioniEditRowDialog>() == nullptr; }));

    eventbus().fire(BarcodeScannedEvent("8000000000013"));
    dialog = editor();
    tapPad(dialog, "4");
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return !details()->busy(); }));
    processEventsFor(50ms);
    EXPECT_EQ(detailRows(), QStringList{"8000000000013=4"});
    EXPECT_TRUE(details()->changed());
}

// Scans arrive here as key presses, so the window must be active and the focus must return to the
// page when the editor closes. If it did not, the second code would never open an editor. The 2
// typed for the pack barcode means two packs, 6 x 2 = 12, while the 4 for the single piece stays
// 4.
TEST_F(RilevazioniDetailsTest, TheCountHearsTheScannerAgainOnceTheEditorIsConfirmed) {
    window.showDrawerButton();
    QApplication::setActiveWindow(&window);
    auto outcome = openDetail(InvT(QStringLiteral("Scaffale A")));
    scanNext(QStringLiteral("8000000000013"));
    ASSERT_NE(waitForEditorPage<RilevazioniEditRowDialog>(), nullptr);
    typeAndConfirm(QStringLiteral("4"));

    scanNext(QStringLiteral("8000000000006"));
    ASSERT_NE(waitForEditorPage<RilevazioniEditRowDialog>(), nullptr);
    typeAndConfirm(QStringLiteral("2"));
    EXPECT_TRUE(processEventsUntil([] { return detailRows().size() == 2; }));
    EXPECT_EQ(detailRows(), (QStringList{"8000000000006=12", "8000000000013=4"}));
}

TEST_F(RilevazioniDetailsTest, TheOpenRowEditorRefusesAScanLeavesOnEscapeAndConfirmsOnReturn) {
    window.showDrawerButton();
    QApplication::setActiveWindow(&window);
    // One full visit for each kind of input: open a new count, scan a code, type 4, send the
    // input, check the rows and leave. A refused scan must not touch the 4 already typed nor
    // confirm the editor, so after it Return is pressed to show that the editor still works.
    for (const EditorInput input : editorInputs) {
        SCOPED_TRACE(nameOf(input));
        auto outcome = openDetail(InvT(QStringLiteral("Scaffale A")));
        auto* dialog = scanIntoEditor<RilevazioniEditRowDialog>(QStringLiteral("8000000000013"), "4");
        ASSERT_NE(dialog, nullptr);
        sendToEditor(input, QStringLiteral("8000000000006"), dialog, [this] { return toasts(); });
        if (isScan(input)) {
            EXPECT_EQ(dialog->quantita()->value(), QStringLiteral("4"));
            EXPECT_TRUE(detailRows().isEmpty());
            UserDriver::press(Qt::Key_Return);
        }
        // Escape is the one input that drops the row. A refused scan ends with the same stored row
        // as a plain confirmation, because Return follows it.
        const QStringList stored =
            input == EditorInput::Escape ? QStringList() : QStringList{QStringLiteral("8000000000013=4")};
        EXPECT_TRUE(
            processEventsUntil([] { return DialogDriver::visible<RilevazioniEditRowDialog>() == nullptr; }));
        // Gives a refused code time to turn up late as a row; checked at once, the list could look
        // right too early.
        processEventsFor(200ms);
        EXPECT_EQ(detailRows(), stored) << "nothing comes of the refused code";
        back();
        ASSERT_NE(result(outcome), nullptr);
        // Lets the closed page leave the window before the next round opens another, so that
        // details() and editor() don't meet widgets of the old one.
        processEventsFor(350ms);
    }
}

// The scan bar takes the same road as a scan: in quick mode the typed article code is counted as 1
// with no editor. The field must be empty afterwards, or the next code would be appended to this
// one.
TEST_F(RilevazioniDetailsTest, TheScanBarAddsTheTypedCodeAndClearsItself) {
    auto outcome = openDetail(InvT(QStringLiteral("Scaffale A")));
    quickMode();
    ASSERT_NE(details()->scanBar(), nullptr);
    QLineEdit* field = details()->scanBar()->field();
    field->setFocus();
    QTest::keyClicks(field, "00002");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([] { return detailRows().size() == 1; }));
    EXPECT_EQ(detailRows(), QStringList{"00002=1"});
    EXPECT_EQ(field->text(), QString());
    // Blank codes are ignored.
    QTest::keyClicks(field, "   ");
    QTest::keyClick(field, Qt::Key_Return);
    processEventsFor(50ms);
    EXPECT_EQ(company.count("InvR"), 1);
}

TEST_F(RilevazioniDetailsTest, TappingARowEditsItsQuantity) {
    const qint64 id = storedCount("Magazzino", 0, "2024-03-05 10:00:00", {{"8000000000006", "00001", 6, 2}});
    auto outcome = openStoredDetail(id);
    ASSERT_EQ(detailRows(), QStringList{"8000000000006=12"});
    QTest::mouseClick(details()->findChild<RilevazioniDetailsListItem*>(), Qt::LeftButton);
    RilevazioniEditRowDialog* dialog = editor();
    ASSERT_NE(dialog, nullptr);
    // The editor starts with the number of packs, 2, and not with the 12 pieces shown in the list.
    // "<3" turns it into 3, which gives 6 x 3 = 18.
    tapPad(dialog, "<3");
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return detailRows() == QStringList{"8000000000006=18"}; }));
    EXPECT_DOUBLE_EQ(company.rows("InvR").at(0)["quantita"].toDouble(), 18);

    back();
    const DetailResult* closed = result(outcome);
    ASSERT_NE(closed, nullptr);
    EXPECT_TRUE(closed->saved);
    EXPECT_FALSE(closed->removed);
}

// Closing a count that was never changed reports neither saved nor removed, so the caller has
// nothing to take over or drop from its list.
TEST_F(RilevazioniDetailsTest, AnUntouchedNewCountClosesWithNothingStored) {
    auto outcome = openDetail(InvT(QStringLiteral("Vuota")));
    back();
    const DetailResult* closed = result(outcome);
    ASSERT_NE(closed, nullptr);
    EXPECT_FALSE(closed->saved);
    EXPECT_FALSE(closed->removed);
    EXPECT_EQ(company.count("InvT"), 0);
}

TEST_F(RilevazioniDetailsTest, DeletingEveryRowRemovesTheCountOnBack) {
    const qint64 id = storedCount("Magazzino", 0, "2024-03-05 10:00:00",
                                  {{"8000000000006", "00001", 6, 1}, {"00002", "00002", 0, 3}});
    auto outcome = openStoredDetail(id);
    ASSERT_EQ(slidables().size(), 2);
    // Each round swipes the first visible row and waits for InvR to shrink. The assertion also
    // ends the loop when a deletion fails, which would otherwise repeat for ever. The pause after
    // it lets the row leave the page before the rows are read again.
    while (!slidables().isEmpty()) {
        const int before = company.count("InvR");
        swipeAway(slidables().first());
        ASSERT_TRUE(processEventsUntil([&] { return company.count("InvR") < before; }));
        processEventsFor(400ms);
    }
    EXPECT_TRUE(details()->changed());
    back();
    const DetailResult* closed = result(outcome);
    ASSERT_NE(closed, nullptr);
    // The page did change, yet it reports removed and not saved: going back with no rows left
    // deletes the header as well, so there is no count to show any more.
    EXPECT_FALSE(closed->saved);
    EXPECT_TRUE(closed->removed);
    EXPECT_EQ(company.count("InvT"), 0);
}

// A row swiped away leaves the count's header, on the page and as stored, counting the rows still there.
TEST_F(RilevazioniDetailsTest, ASwipedRowIsNoLongerCountedInTheHeader) {
    // Subtitles differ in wording for no rows, one row and several, so the cases cover the step
    // from one row to none and from two to one.
    const struct {
        QList<Riga> righe;
        QString subtitle;
        int cnt;
    } cases[] = {
        {{{"00002", "00002", 0, 3}}, "Rilevazione vuota", 0},
        {{{"8000000000006", "00001", 6, 1}, {"00002", "00002", 0, 3}}, "Una rilevazione", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subtitle.toStdString());
        // Rows already in InvR before this round are added to the expected number. In the second
        // case that gives 2 - 1 + 0 = 1, since the first case left none behind.
        const qint64 stored = company.count("InvR");
        const qint64 id = storedCount("Magazzino", 0, "2024-03-05 10:00:00", c.righe);
        auto outcome = openStoredDetail(id);
        ASSERT_EQ(slidables().size(), c.righe.size());
        swipeAway(slidables().first());
        ASSERT_TRUE(processEventsUntil(
            [&] { return company.rows("InvR", "id").size() == c.righe.size() - 1 + stored; }));
        EXPECT_TRUE(processEventsUntil([&] {
            return detailPage()->scaffoldBloc().provider().subtitle == c.subtitle;
        })) << detailPage()->scaffoldBloc().provider().subtitle.toStdString();
        // The newest header is the one of this round; the id check below makes sure that the cnt
        // was read from this count and not from an earlier one.
        EXPECT_EQ(company.rows("InvT", "id").constLast()["cnt"].toInt(), c.cnt);
        EXPECT_EQ(company.rows("InvT", "id").constLast()["id"].toLongLong(), id);
        back();
        ASSERT_NE(result(outcome), nullptr);
        processEventsFor(400ms);
    }
}

// The refusal has no side effects: the page stays open behind the alert and the stored flag is
// still 0, so the count can be filled and sent later.
TEST_F(RilevazioniDetailsTest, SendingAnEmptyCountIsRefused) {
    const qint64 id = storedCount("Vuota", 0, "2024-03-05 10:00:00");
    auto outcome = openStoredDetail(id);
    QTest::mouseClick(detailAction("sendAction"), Qt::LeftButton);
    AlertDialog* alert = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (alert = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    EXPECT_EQ(alert->title(), QStringLiteral("Attenzione"));
    EXPECT_TRUE(DialogDriver::shownTexts(alert).contains(
        QStringLiteral("Impossibile inviare una rilevazione vuota.")));
    EXPECT_EQ(DialogDriver::captions(alert), QStringList{"CHIUDI"});
    DialogDriver::clickButton(alert, "CHIUDI");
    processEventsFor(200ms);
    EXPECT_FALSE(outcome->done);
    EXPECT_EQ(company.rows("InvT").at(0)["flagInviato"].toInt(), 0);
}

TEST_F(RilevazioniDetailsTest, SendingQueuesTheCountWithTheTimeOfTheRequest) {
    // A fixed time makes the stored date predictable. It differs from the date the count was
    // stored with, which proves that sending overwrites it: 2024-03-05 10:00:00 becomes 2024-03-06
    // 09:30:15.
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 6), QTime(9, 30, 15)));
    const qint64 id = storedCount("Magazzino", 0, "2024-03-05 10:00:00", {{"00002", "00002", 0, 3}});
    auto outcome = openStoredDetail(id);
    QTest::mouseClick(detailAction("sendAction"), Qt::LeftButton);
    // Nobody presses back here: a successful send closes the page by itself, and the flag -3 marks
    // the count as queued.
    const DetailResult* closed = result(outcome);
    ASSERT_NE(closed, nullptr);
    // Not changed in this visit: the list is not told to take it over.
    EXPECT_FALSE(closed->saved);
    EXPECT_FALSE(closed->removed);
    const QVariantMap stored = company.rows("InvT").at(0);
    EXPECT_EQ(stored["flagInviato"].toInt(), -3);
    EXPECT_EQ(stored["data"].toString(), QStringLiteral("2024-03-06 09:30:15"));
}

TEST_F(RilevazioniDetailsTest, AFailedSendShowsAnItalianTextAndReportsTheStatement) {
    const qint64 id = storedCount("Magazzino", 0, "2024-03-05 10:00:00", {{"00002", "00002", 0, 3}});
    // The trigger makes any UPDATE of InvT fail with SQLite's text for a full disk, so the send
    // fails in the database while reads still work.
    company.db().executeScript("CREATE TRIGGER full BEFORE UPDATE ON InvT "
                               "BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END");
    QStringList reports;
    ErrorReport::install({{}, [&](const QString& text, const QVariantMap&) {
                              reports << text;
                          }});
    auto outcome = openStoredDetail(id);
    QTest::mouseClick(detailAction("sendAction"), Qt::LeftButton);
    // The wait is not asserted on purpose of order: the handler holds a reference to the local
    // reports, so uninstall() has to be reached before the test can return. A missing toast is
    // caught by the checks that follow.
    processEventsUntil([this] { return !toasts().isEmpty(); });
    ErrorReport::uninstall();

    // The two audiences get different texts: the user a general sentence, the report the database
    // message together with the statement that failed.
    EXPECT_EQ(toasts(), QStringList{"Si è verificato un errore nei dati locali"});
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("database or disk is full in: UPDATE InvT")) << reports[0].toStdString();
    EXPECT_FALSE(outcome->done);
    EXPECT_EQ(company.rows("InvT").at(0)["flagInviato"].toInt(), 0);
}

TEST_F(RilevazioniDetailsTest, AQueuedOrSentCountIsReadOnly) {
    // In each of the three states the page offers no scan bar and no actions, and it ignores a
    // scan, a tap and a swipe alike.
    for (const int state : {-3, -2, -1}) {
        SCOPED_TRACE(state);
        const qint64 id = storedCount(QStringLiteral("Stato %1").arg(state), state, "2024-03-05 10:00:00",
                                      {{"00002", "00002", 0, 3}});
        auto outcome = openStoredDetail(id);
        EXPECT_EQ(details()->scanBar(), nullptr);
        EXPECT_TRUE(detailActions().isEmpty());
        scan("00001");
        // Each round stores one more count with one row and nothing is deleted, so InvR holds 1, 2
        // and 3 rows for the states -3, -2 and -1, which is state + 4.
        EXPECT_EQ(company.count("InvR"), state + 4);
        QTest::mouseClick(details()->findChild<RilevazioniDetailsListItem*>(), Qt::LeftButton);
        processEventsFor(350ms);
        EXPECT_EQ(DialogDriver::visible<RilevazioniEditRowDialog>(), nullptr);
        swipeAway(slidables().first());
        processEventsFor(400ms);
        EXPECT_EQ(company.count("InvR"), state + 4);
        back();
        ASSERT_TRUE(processEventsUntil([&] { return outcome->done; }));
        processEventsFor(350ms);
    }
}

namespace {
// Adds the scanner's end key as a parameter on top of the same fixture, so the articles and
// helpers are the same as above.
class RilevazioniScanTest : public RilevazioniDetailsTest,
                            public ::testing::WithParamInterface<UserDriver::Terminator> {};
} // namespace

// Every code is scanned at every pace, and each scan must add a row of its own, also when the code
// was counted before. Comparing the stored barcodes in id order then shows a lost, split, merged
// or swapped code.
TEST_P(RilevazioniScanTest, EachWholeCodeIsCountedAsScanned) {
    window.showDrawerButton();
    QApplication::setActiveWindow(&window);
    auto outcome = openDetail(InvT(QStringLiteral("Scaffale A")));
    quickMode();
    QStringList expected;
    for (const QString& code : scannedCodes) {
        for (const auto pace : scannerPaces) {
            SCOPED_TRACE(testing::Message() << code.toStdString() << " at " << pace.count() << " ms a key");
            UserDriver::scan(code, pace, GetParam());
            expected << asTyped(code);
            // Waits for the row and for the page to be idle: a code that came while it was busy
            // would be dropped, and the two lists would no longer match.
            ASSERT_TRUE(processEventsUntil(
                [&] { return company.count("InvR") == expected.size() && !details()->busy(); }));
        }
    }
    QStringList stored;
    for (const QVariantMap& row : company.rows("InvR", "id"))
        stored << row.value("barcode").toString();
    EXPECT_EQ(stored, expected);
}

INSTANTIATE_TEST_SUITE_P(EndKeys, RilevazioniScanTest, ::testing::ValuesIn(scannerEndKeys),
                         [](const auto& info) { return endKeysName(info.param); });

TEST_F(RilevazioniDetailsTest, AfterAQuestionAnsweredWithTheMouseTheNextScanIsCounted) {
    window.showDrawerButton();
    QApplication::setActiveWindow(&window);
    auto outcome = openDetail(InvT(QStringLiteral("Scaffale A")));
    quickMode();
    // The count is still empty, so the send action brings up the alert, a convenient question to
    // answer with the mouse.
    UserDriver::click(detailAction("sendAction"));
    AlertDialog* alert = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (alert = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    processEventsFor(200ms);
    UserDriver::click(QStringLiteral("CHIUDI"));
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<AlertDialog>() == nullptr; }));
    // Scanner keys reach the page through this widget, so it must get the focus back once the
    // alert has closed. Until then the keys would go elsewhere, which is why the test waits for
    // the focus before it scans.
    RawBarcodeScan* capture = details()->findChild<RawBarcodeScan*>();
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(processEventsUntil([capture] { return capture->hasFocus(); }));
    UserDriver::scan(QStringLiteral("8000000000013"), 20ms);
    // A code with a space in it has to arrive whole, as a single row.
    UserDriver::scan(QStringLiteral("ART 00123"), 20ms);
    ASSERT_TRUE(processEventsUntil([] { return detailRows().size() == 2 && !details()->busy(); }));
    EXPECT_EQ(detailRows(), (QStringList{"ART 00123=1", "8000000000013=1"}));
}

// The count was sent from elsewhere while its page was open: the first row added, changed or deleted there
// is refused with the count's stored state, and the page closes with nothing stored.
TEST_F(RilevazioniDetailsTest, APageOfACountSentMeanwhileClosesAtTheFirstRefusedRow) {
    for (const auto& [name, action] : rowChanges()) {
        SCOPED_TRACE(name);
        // Toasts of the round before must be gone first, or the check for the refusal could be met
        // by an old one.
        ASSERT_TRUE(processEventsUntil([this] { return toasts().isEmpty(); }));
        auto outcome = openCountSentMeanwhile();
        const QList<QVariantMap> stored = company.rows("InvR", "id");

        action();
        // The page closes by itself after the refusal; back() is not called.
        const DetailResult* closed = result(outcome);
        ASSERT_NE(closed, nullptr) << "the page stayed open";
        EXPECT_FALSE(closed->saved);
        EXPECT_FALSE(closed->removed);
        EXPECT_TRUE(toasts().contains(InvT::alreadySent)) << toasts().join(" | ").toStdString();
        // Comparing the whole rows covers all three changes with one check: nothing added, no
        // quantity altered, nothing deleted.
        EXPECT_EQ(company.rows("InvR", "id"), stored);
        processEventsFor(350ms);
    }
}

// A row's store waits its turn while the database is busy (the stock refresh of a session's first pass
// merging): the person who presses back meanwhile stays on the page until it is stored or refused, so
// that the refusal of a count sent elsewhere is said once and the page then closes with nothing stored.
TEST_F(RilevazioniDetailsTest, ARefusalThatWaitedForTheDatabaseIsSaidOnceBeforeThePageCloses) {
    QApplication::setActiveWindow(&window);
    for (const auto& [name, action] : rowChanges()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(processEventsUntil([this] { return toasts().isEmpty(); }));
        auto outcome = openCountSentMeanwhile();
        const QList<QVariantMap> stored = company.rows("InvR", "id");
        // Holding a transaction keeps the page's own store waiting. The rows to compare with are
        // read before it is taken.
        std::unique_ptr<SqliteTransaction> busy = waitForTask(OVMDatabase::dbEx()->transaction());

        action();
        processEventsFor(200ms);
        // Escape asks to leave while the store is still waiting. The page must not go yet, since
        // the refusal would then have no page to act on.
        UserDriver::press(Qt::Key_Escape);
        // Long enough for a page that was let go to have slid away.
        processEventsFor(600ms);
        // Dropping the transaction lets the waiting store run; it is refused now, and the page
        // closes.
        busy.reset();

        const DetailResult* closed = result(outcome);
        ASSERT_NE(closed, nullptr) << "the page stayed open";
        EXPECT_FALSE(closed->saved);
        // An exact match, not contains(): the text must appear once, although both the refused
        // store and the request to leave could lead to it.
        EXPECT_EQ(toasts(), QStringList{InvT::alreadySent});
        EXPECT_EQ(company.rows("InvR", "id"), stored);
        processEventsFor(350ms);
    }
}
