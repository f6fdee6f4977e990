/*
 * Drives the detail page of a verification through scans, taps, swipes, sending and leaving, and
 * checks both the rows shown and the lines stored. The fixture stores verification V1 with four
 * uncounted lines; a test opens the parameters, adds lines of its own if needed, opens the page
 * and acts on it. A scan either counts a line directly in quick mode or opens the editor, and the
 * page is busy while the editor is open. Leaving the page gives a DetailResult that tells the
 * caller whether the verification was saved or removed. The last suite repeats quick scanning for
 * each scanner end key.
 */
#include "screens/verifiche/VerificheDocDetails.h"

#include "VerificheFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "screens/verifiche/VerificheDocDetailsListItem.h"
#include "screens/verifiche/VerificheDocEditRowDialog.h"
#include "screens/verifiche/VerificheDocNoteInternePage.h"
#include "screens/verifiche/VerificheDocStatusBadge.h"
#include "shell/DetailResult.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/ScannerCodes.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"
#include "widgets/DeleteSlidable.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
class VerificheDocDetailsTest : public VerificheFixture {
protected:
    void SetUp() override {
        articolo("00001", "Vite M6", {{"barcodeDef", "8000000000001"}});
        articolo("00002", "Dado M6", {{"barcodeDef", "8000000000002"}});
        articolo("00003", "Rondella", {{"barcodeDef", "8000000000003"}});
        // This article has lottoTipo L and the lot LOT-A stored below, so its line L4 can be
        // counted by barcode or by lot code.
        articolo("00010", "Farina", {{"barcodeDef", "8000000000010"}, {"lottoTipo", "L"}});
        company.insert("Barcodes", {{"codiceArticolo", "00001"}, {"barcode", "8000000000001"}});
        company.insert("Barcodes", {{"codiceArticolo", "00002"}, {"barcode", "8000000000002"}});
        company.insert("Barcodes", {{"codiceArticolo", "00003"}, {"barcode", "8000000000003"}});
        company.insert("Barcodes", {{"codiceArticolo", "00010"}, {"barcode", "8000000000010"}});
        company.insert("Lotti", {{"articolo", "00010"}, {"codice", "LOT-A"}});
        storeVerifica("V1", {{"noteInterne", "Merce fragile"}});
        // The last argument is the expected quantity. No counted quantity is given, so L1 to L4
        // start in state A with 0 counted.
        storeLine("V1", "L1", "00001", 2);
        storeLine("V1", "L2", "00002", 3);
        storeLine("V1", "L3", "00003", 1);
        storeLine("V1", "L4", "00010", 5);
    }

    void toggleQuick() {
        QTest::mouseClick(action("quickAction"), Qt::LeftButton);
        processEventsFor(100ms);
    }

    DetailResult closedWith() {
        // The result pointer is checked first because it may still be null when no page has been
        // opened.
        EXPECT_TRUE(processEventsUntil([this] { return result && result->done; }));
        // The pointer form of any_cast gives null on another type instead of throwing. The failure
        // is then reported and a default result lets the calling test run on.
        const auto* closed = std::any_cast<DetailResult>(&result->value);
        EXPECT_NE(closed, nullptr);
        return closed ? *closed : DetailResult{};
    }

    // A drag across the row from near its right edge, by 60 % of its width.
    void closeEditor() {
        QTest::mouseClick(editor()->closeButton(), Qt::LeftButton);
        // Waits for the page to stop being busy as well as for the editor to close, because codes
        // that arrive while it is busy are dropped. The further delay lets the closing settle.
        processEventsUntil([] { return !editor() && !details()->isBusy(); });
        processEventsFor(350ms);
    }
};
} // namespace

TEST_F(VerificheDocDetailsTest, TheRowsShowTheStatesQuantitiesAndBadges) {
    openParams();
    // Together with the untouched L1, these lines give one row for each of the states A, B, V, D,
    // C and E.
    storeLine("V1", "L5", "00002", 4, {{"qtaRilevata", 1}, {"stato", "B"}});
    storeLine("V1", "L6", "00003", 2, {{"qtaRilevata", 2}, {"stato", "V"}});
    storeLine("V1", "L7", "00001", 2, {{"stato", "D"}});
    storeLine("V1", "L8", "00010", 2, {{"qtaRilevata", 2}, {"stato", "C"}});
    storeLine("V1", "L9", "", 0, {{"qtaRilevata", 3}, {"stato", "E"}, {"barcode", "ZZZ"}});
    open("V1");
    struct Expected {
        const char* guid;
        const char* quantita;
        const char* badge; // "" for none
        QRgb colour;
    };
    // The quantity shown is the expected one, except on L9: that line is outside the list, expects
    // 0 and shows its count of 3. A partly counted line has its count as the badge, so L5 shows 4
    // with a badge of 1. Colours are alpha, red, green, blue, and the 0 of L1 is not read because
    // it has no badge.
    const Expected expected[] = {
        {"L1", "2", "", 0},
        {"L5", "4", "1", 0xFFFF9800},
        {"L8", "2", "Diff. Lotti", 0xFFAB47BC},
        {"L7", "2", "Non rilevato", 0xFFF44336},
        {"L9", "3", "Fuori lista", 0xFF757575},
        {"L6", "2", "Verificato", 0xFF4CAF50},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.guid);
        VerificheDocDetailsListItem* item = row(e.guid);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->quantitaLabel()->text(), e.quantita);
        if (QString(e.badge).isEmpty()) {
            EXPECT_EQ(item->badge(), nullptr);
        } else {
            ASSERT_NE(item->badge(), nullptr);
            EXPECT_EQ(item->badge()->text(), e.badge);
            EXPECT_EQ(item->badge()->color().rgba(), e.colour);
        }
    }
    // L9 has a barcode but no article, so a placeholder stands in for the description.
    EXPECT_EQ(row("L9")->line().toString(), "<Articolo non trovato>");
    EXPECT_EQ(rows().first()->line().stato, VerificheDocDetailStato::NON_VERIFICATO);
    EXPECT_EQ(details()->titleText(), waitForTask(VerificheDoc::findByGUID("V1"))->pageTitle());
    EXPECT_EQ(details()->subtitleText(), "Rossi Srl");
    EXPECT_EQ(actionNames(), (QStringList{"noteInterneAction", "quickAction", "sendAction"}));
}

TEST_F(VerificheDocDetailsTest, QuickModeCountsOnePerScanAndOnePerScannedLot) {
    openParams();
    open("V1");
    toggleQuick();
    EXPECT_TRUE(details()->quickMode());
    // L1 expects 2. The first scan stores 1 and state B, the second reaches 2 and turns the state
    // to V, both without opening the editor.
    scan("8000000000001");
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(lineValue("L1", "qtaRilevata").toDouble(), 1);
    EXPECT_EQ(lineValue("L1", "stato"), "B");
    scan("8000000000001");
    EXPECT_EQ(lineValue("L1", "qtaRilevata").toDouble(), 2);
    EXPECT_EQ(lineValue("L1", "stato"), "V");
    ASSERT_NE(row("L1"), nullptr);
    EXPECT_EQ(row("L1")->badge()->text(), "Verificato");

    // A lot code is matched to the line of its article. Two scans raise L4 to 2 and also raise the
    // one lot row to 2, without adding a second lot row.
    scan("LOT-A");
    scan("LOT-A");
    EXPECT_EQ(lineValue("L4", "qtaRilevata").toDouble(), 2);
    EXPECT_EQ(lotti("L4"), QStringList{"LOT-A"});
    EXPECT_EQ(lottoValue("LOT-A", "qtaRilevata").toDouble(), 2);
    // The article's own barcode counts the line and no lot.
    scan("8000000000010");
    EXPECT_EQ(lineValue("L4", "qtaRilevata").toDouble(), 3);
    EXPECT_EQ(lottoValue("LOT-A", "qtaRilevata").toDouble(), 2);
    EXPECT_EQ(verificaValue("V1", "stato"), "O");
}

TEST_F(VerificheDocDetailsTest, LeavingTheEditorAfterAScanRemovesOnlyTheLineThatScanMade) {
    openParams();
    open("V1");
    const int before = company.count("VerificheDocDetail");
    // The code matches no article, so a line is stored before the editor opens, which is why the
    // count is already one higher while the editor is still open.
    scan("ZZZ-999");
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->line().toString(), "<Articolo non trovato>");
    EXPECT_EQ(company.count("VerificheDocDetail"), before + 1);
    closeEditor();
    EXPECT_EQ(company.count("VerificheDocDetail"), before);
    EXPECT_EQ(rows().size(), before);

    // This code belongs to L2, which was there before the scan. Leaving the editor must therefore
    // keep the line, with its count at 0 and its state at A.
    scan("8000000000002");
    ASSERT_NE(editor(), nullptr);
    closeEditor();
    EXPECT_EQ(company.count("VerificheDocDetail"), before);
    EXPECT_EQ(lineValue("L2", "qtaRilevata").toDouble(), 0);
    EXPECT_EQ(lineValue("L2", "stato"), "A");
}

TEST_F(VerificheDocDetailsTest, ConfirmingTheEditorCountsTheLineAndReSortsTheList) {
    openParams();
    open("V1");
    scan("8000000000002");
    ASSERT_NE(editor(), nullptr);
    // The editor proposes the expected quantity, so confirming it unchanged stores 3 of 3 and
    // makes the line verified.
    EXPECT_EQ(editor()->quantitaField()->text(), "3");
    QTest::mouseClick(editor()->actionButton(), Qt::LeftButton);
    processEventsUntil([] { return !editor() && !details()->isBusy(); });
    processEventsFor(300ms);
    EXPECT_EQ(lineValue("L2", "qtaRilevata").toDouble(), 3);
    EXPECT_EQ(lineValue("L2", "stato"), "V");
    ASSERT_FALSE(rows().isEmpty());
    // Verified lines sort after the uncounted ones, so L2 moves from second place to the last.
    EXPECT_EQ(rows().last()->line().guid, "L2");

    // A tap opens the editor on the line; back changes nothing.
    QTest::mouseClick(row("L1"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return editor() != nullptr; }));
    EXPECT_TRUE(details()->isBusy());
    closeEditor();
    EXPECT_EQ(lineValue("L1", "stato"), "A");
}

TEST_F(VerificheDocDetailsTest, SwipesRemoveAnExtraLineAndMarkAnUncountedOneNotFound) {
    openParams();
    storeLine("V1", "L5", "", 0, {{"qtaRilevata", 1}, {"stato", "E"}, {"barcode", "ZZZ"}});
    storeLine("V1", "L6", "00003", 1, {{"qtaRilevata", 1}, {"stato", "V"}});
    open("V1");
    // An extra line is deleted by the swipe alone, with no question asked.
    swipe(row("L5"));
    EXPECT_EQ(alert(), nullptr);
    // A null value means that no stored line has this guid any more.
    EXPECT_TRUE(lineValue("L5", "guid").isNull());
    EXPECT_EQ(row("L5"), nullptr);

    // A fully counted line takes no action on a swipe: there is no question and its state stays V.
    swipe(row("L6"));
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(lineValue("L6", "stato"), "V");

    // An uncounted line is marked D only after the question is confirmed, and it stays in the list
    // with a badge.
    swipe(row("L1"));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->title(), "Conferma");
    EXPECT_TRUE(DialogDriver::shownTexts(alert()).contains("Confermi che l'articolo non è rilevabile?"));
    DialogDriver::clickButton(alert(), "OK");
    ASSERT_TRUE(processEventsUntil([this] { return lineValue("L1", "stato") == "D"; }));
    processEventsFor(300ms);
    ASSERT_NE(row("L1"), nullptr);
    EXPECT_EQ(row("L1")->badge()->text(), "Non rilevato");
}

TEST_F(VerificheDocDetailsTest, ReturnOnTheNotFindableQuestionLeavesTheLineAsItWas) {
    openParams();
    open("V1");
    // The Return key below goes to the focused widget, which needs an active window.
    QApplication::setActiveWindow(&window);
    // The slidable is the parent of the row. QPointer turns null if the list is rebuilt and the
    // widget destroyed, so the polling below does not read a dead object.
    const QPointer<DeleteSlidable> slidable = qobject_cast<DeleteSlidable*>(row("L1")->parentWidget());
    ASSERT_NE(slidable, nullptr);
    swipe(row("L1"));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(DialogDriver::captions(alert()), (QStringList{"ANNULLA", "OK"}));
    // Return falls on ANNULLA and not on OK, so the key alone does not mark the line.
    UserDriver::press(Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([] { return alert() == nullptr; }));
    EXPECT_TRUE(processEventsUntil([&] { return slidable && slidable->slideOffset() == 0; }))
        << "the row slides back";
    processEventsFor(300ms);
    EXPECT_EQ(lineValue("L1", "stato"), "A");
    ASSERT_NE(row("L1"), nullptr);
    EXPECT_EQ(row("L1")->badge(), nullptr);
}

TEST_F(VerificheDocDetailsTest, ASwipeThatCannotBeStoredShowsWhyAndTheRowComesBack) {
    openParams();
    storeLine("V1", "L5", "", 0, {{"qtaRilevata", 1}, {"stato", "E"}, {"barcode", "ZZZ"}});
    open("V1");
    // Every change of a line is refused by the database.
    company.db().executeScript("CREATE TRIGGER refused BEFORE UPDATE ON VerificheDocDetail "
                               "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END;\n"
                               "CREATE TRIGGER refusedDelete BEFORE DELETE ON VerificheDocDetail "
                               "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END;");
    // L1 fails on the update that follows a confirmed question, L5 on the delete that follows the
    // swipe directly. The two cases use the two triggers.
    const struct {
        const char* name;
        QString guid;
        QString answer; // to the question asked first, if any
    } cases[] = {{"not findable", "L1", "OK"}, {"extra line removed", "L5", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant stato = lineValue(c.guid, "stato");
        swipe(row(c.guid));
        if (!c.answer.isEmpty()) {
            ASSERT_NE(alert(), nullptr);
            DialogDriver::clickButton(alert(), c.answer);
        }
        // The question may still be visible at the first polls, so the wait looks for the error
        // text and not just for an alert.
        ASSERT_TRUE(processEventsUntil([] {
            return alert() &&
                   DialogDriver::shownTexts(alert()).contains("Si è verificato un errore nei dati locali");
        }));
        DialogDriver::clickButton(alert(), DialogDriver::captions(alert()).constLast());
        ASSERT_TRUE(processEventsUntil([&] { return row(c.guid) != nullptr && alert() == nullptr; }));
        processEventsFor(300ms);
        // The slidable is looked up afresh because the list may have made a new row. It must have
        // its height back and no offset left, or the line would be stored but not properly
        // visible.
        auto* slidable = qobject_cast<DeleteSlidable*>(row(c.guid)->parentWidget());
        ASSERT_NE(slidable, nullptr);
        EXPECT_GT(slidable->height(), 0);
        EXPECT_EQ(slidable->slideOffset(), 0);
        EXPECT_EQ(lineValue(c.guid, "stato"), stato);
    }
}

TEST_F(VerificheDocDetailsTest, CodesThatArriveWhileBusyAreDropped) {
    openParams();
    open("V1");
    scan("8000000000002");
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(details()->isBusy());
    // Counted after the first scan, so any change comes from the codes sent while the editor is
    // open.
    const int before = company.count("VerificheDocDetail");
    // The codes arrive both by direct call and over the event bus, and neither way may add a line.
    // One belongs to L1 and the others are unknown, so the line count and L1's quantity are both
    // checked.
    details()->onBarcodeEx("ZZZ-1");
    details()->onBarcodeEx("8000000000001");
    eventbus().fire(BarcodeScannedEvent("ZZZ-2"));
    processEventsFor(300ms);
    EXPECT_EQ(company.count("VerificheDocDetail"), before);
    EXPECT_EQ(lineValue("L1", "qtaRilevata").toDouble(), 0);
    closeEditor();
    EXPECT_FALSE(details()->isBusy());
}

TEST_F(VerificheDocDetailsTest, GoodsOutsideTheVerificationAreRefusedWithTheCode) {
    // With this setting an unknown code is refused before a line is stored. Compare the default,
    // where the same code adds a line and opens the editor.
    openParams({}, {{"verifiche_doc", true}, {"verifiche_doc_check_articolo_in_verifica", true}});
    open("V1");
    const int before = company.count("VerificheDocDetail");
    scan("ZZZ-999");
    AlertDialog* dialog = alert();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains("Prodotto non presente nella verifica\nZZZ-999"));
    DialogDriver::clickButton(dialog, "CHIUDI");
    processEventsUntil([] { return !details()->isBusy(); });
    EXPECT_EQ(company.count("VerificheDocDetail"), before);
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(VerificheDocDetailsTest, SendingWithUnverifiedLinesAsksThenSendsWithDifferences) {
    openParams();
    // Removing L4 and adding a verified L5 leaves L1, L2 and L3 uncounted beside one finished
    // line.
    storeLine("V1", "L5", "00001", 1, {{"qtaRilevata", 1}, {"stato", "V"}});
    company.db().execute("DELETE FROM VerificheDocDetail WHERE guid = 'L4'");
    open("V1");
    send();
    ASSERT_TRUE(processEventsUntil([] { return alert() != nullptr; }));
    AlertDialog* dialog = alert();
    EXPECT_EQ(dialog->title(), "Attenzione");
    EXPECT_TRUE(
        DialogDriver::shownTexts(dialog).contains("Non sono stati verificati tutti gli articoli. Confermi?"));
    DialogDriver::clickButton(dialog, "CONFERMA");

    const DetailResult closed = closedWith();
    EXPECT_TRUE(closed.saved);
    EXPECT_FALSE(closed.removed);
    // The result carries the verification as sent, so the caller sees its final state; the stored
    // state is checked separately below.
    EXPECT_EQ(std::any_cast<VerificheDoc>(closed.model).stato, VerificheDocStato::CON_DIFFERENZE);
    EXPECT_EQ(verificaValue("V1", "stato"), "P");
    ASSERT_TRUE(server.verificheConfirmed.contains("V1"));
    QStringList sentStates;
    for (const QJsonValue& line : server.verificheConfirmed.value("V1").value("detail").toArray())
        sentStates << line.toObject().value("stato").toString();
    // Sorting makes the check independent of the order in which the lines are sent. The three
    // uncounted lines go out as D and L5 stays V.
    sentStates.sort();
    EXPECT_EQ(sentStates, (QStringList{"D", "D", "D", "V"}));
    EXPECT_TRUE(toasts().contains("Verifica inviata con successo"));
}

TEST_F(VerificheDocDetailsTest, RefusingTheWarningSendsNothing) {
    openParams();
    open("V1");
    send();
    ASSERT_TRUE(processEventsUntil([] { return alert() != nullptr; }));
    DialogDriver::clickButton(alert(), "ANNULLA");
    processEventsFor(300ms);
    // Refusing leaves everything as it was: nothing reaches the server, the uncounted lines are
    // not turned to D, and the page stays open.
    EXPECT_TRUE(server.verificheConfirmed.isEmpty());
    EXPECT_EQ(lineValue("L1", "stato"), "A");
    EXPECT_FALSE(result->done);
}

TEST_F(VerificheDocDetailsTest, BackWithASearchThatHidesEveryRowKeepsTheVerification) {
    openParams();
    open("V1");
    QLineEdit* field = details()->scanBar()->field();
    field->setFocus();
    QTest::keyClicks(field, "nessuno");
    // An empty list can also occur while it is loading, so the wait asks for a loaded state too.
    ASSERT_TRUE(
        processEventsUntil([] { return rows().isEmpty() && details()->modelsBloc().state().isLoaded(); }));
    // Leaves time for a late reload after the last key; the next check confirms that the list is
    // still empty when back is pressed.
    processEventsFor(600ms);
    ASSERT_EQ(details()->modelsBloc().itemsCount(), 0);
    back();
    const DetailResult closed = closedWith();
    // Whether the verification is kept depends on its stored lines, not on the rows the search
    // lets through, so V1 with its four lines counts as saved.
    EXPECT_TRUE(closed.saved);
    EXPECT_FALSE(closed.removed);
    EXPECT_EQ(company.count("VerificheDoc"), 1);
}

TEST_F(VerificheDocDetailsTest, BackOnAVerificationWithoutLinesReportsItRemoved) {
    openParams();
    // V2 is stored without lines, so going back reports it as removed and not as saved.
    storeVerifica("V2");
    open("V2");
    back();
    const DetailResult closed = closedWith();
    EXPECT_FALSE(closed.saved);
    EXPECT_TRUE(closed.removed);
}

TEST_F(VerificheDocDetailsTest, ASentVerificationIsReadOnly) {
    openParams();
    for (const char* stato : {"P", "R"}) {
        SCOPED_TRACE(stato);
        // The statement has no condition, which is enough here because V1 is the only verification
        // stored.
        company.db().execute("UPDATE VerificheDoc SET stato = ?", {stato});
        open("V1");
        EXPECT_EQ(actionNames(), QStringList());
        EXPECT_EQ(details()->scanBar(), nullptr);
        QTest::mouseClick(row("L1"), Qt::LeftButton);
        processEventsFor(200ms);
        EXPECT_EQ(editor(), nullptr);
        // With no scan bar the code can still arrive from the scanner, so the stored count is
        // checked as well as the absence of the bar.
        scan("8000000000001");
        EXPECT_EQ(lineValue("L1", "qtaRilevata").toDouble(), 0);
        back();
        // The page has to be closed before the next state is stored and opened; the returned
        // result is not needed.
        closedWith();
    }
}

TEST_F(VerificheDocDetailsTest, TheInternalNotesOpenOnTheirPage) {
    openParams();
    open("V1");
    QTest::mouseClick(action("noteInterneAction"), Qt::LeftButton);
    ASSERT_TRUE(
        processEventsUntil([] { return DialogDriver::visible<VerificheDocNoteInternePage>() != nullptr; }));
    EXPECT_EQ(DialogDriver::visible<VerificheDocNoteInternePage>()->noteLabel()->text(), "Merce fragile");
}

namespace {
// Reuses the data and helpers of the detail tests and takes as parameter the keys that a scanner
// sends after a code.
class VerificheDocScanTest : public VerificheDocDetailsTest,
                             public ::testing::WithParamInterface<UserDriver::Terminator> {};
} // namespace

TEST_P(VerificheDocScanTest, EachWholeCodeCountsTheLineOfItsArticle) {
    for (qsizetype i = 0; i < scannedCodes.size(); ++i) {
        const QString codice = QStringLiteral("0020%1").arg(i);
        // The stored barcode is the form that asTyped gives, while the scan below sends the
        // original code, so the match covers what the key presses turn it into.
        const QString barcode = asTyped(scannedCodes.at(i));
        articolo(codice, QStringLiteral("Articolo %1").arg(i), {{"barcodeDef", barcode}});
        company.insert("Barcodes", {{"codiceArticolo", codice}, {"barcode", barcode}});
        // Each code gets an article and a line of its own: index 3 makes article 00203 and line
        // S3. A count on the wrong line is then noticed.
        storeLine("V1", QStringLiteral("S%1").arg(i), codice, 5);
    }
    openParams();
    QApplication::setActiveWindow(&window);
    open("V1");
    toggleQuick();
    for (qsizetype i = 0; i < scannedCodes.size(); ++i) {
        for (const auto pace : scannerPaces) {
            SCOPED_TRACE(testing::Message()
                         << scannedCodes.at(i).toStdString() << " at " << pace.count() << " ms a key");
            const QString line = QStringLiteral("S%1").arg(i);
            // Read again for each pace, because the same line goes on counting from one pace to
            // the next.
            const double before = lineValue(line, "qtaRilevata").toDouble();
            UserDriver::scan(scannedCodes.at(i), pace, GetParam());
            EXPECT_TRUE(processEventsUntil([&] {
                // Waiting until the page is free again keeps the next scan from being dropped.
                return lineValue(line, "qtaRilevata").toDouble() == before + 1 && !details()->isBusy();
            }));
        }
    }
    // The 4 are the lines from SetUp. A code cut in pieces or not recognised would have added a
    // line, as unknown codes do by default.
    EXPECT_EQ(company.count("VerificheDocDetail"), 4 + scannedCodes.size())
        << "a code made a line of its own";
    EXPECT_EQ(editor(), nullptr);
}

// Makes one test for each end key and names it after the key, so a failure shows which scanner
// setting is concerned.
INSTANTIATE_TEST_SUITE_P(EndKeys, VerificheDocScanTest, ::testing::ValuesIn(scannerEndKeys),
                         [](const auto& info) { return endKeysName(info.param); });
