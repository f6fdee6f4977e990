/*
 * Drives the editor of one verification line through its widgets against a test database, and
 * checks what is shown, what the editor hands back and what is stored. A line without lots ends in
 * an optional detail that arrives in edited, while a line with lots has its counts written to the
 * database, where the tests read them with lottoValue and lineValue. Tests that open the editor
 * call openParams first, then open it with edit or by a scan in the verification. Input follows
 * only after the page has loaded and settled, and results are read after waiting for the close,
 * the dialog or the stored value.
 */
#include "screens/verifiche/VerificheDocEditRowDialog.h"

#include "CloseAtEveryWait.h"
#include "EditorPages.h"
#include "VerificheFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "data/OVMDatabase.h"
#include "screens/dispositivi/RawBarcodeScan.h"
#include "screens/verifiche/VerificheDocDetails.h"
#include "screens/verifiche/VerificheDocLottiItemWidget.h"
#include "screens/verifiche/VerificheDocLottiWidget.h"
#include "screens/verifiche/VerificheDocSerialGeneratorScreen.h"
#include "screens/verifiche/VerificheDocStatusBadge.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/ScannerCodes.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <limits>
#include <optional>

using namespace std::chrono_literals;

namespace {
// Gives every test the same verification V1, with one line per kind of article: L1 has no lots, L2
// and L4 take lots, L3 takes serials and L5 takes lots with an expiry.
class VerificheDocEditRowDialogTest : public VerificheFixture {
protected:
    void SetUp() override {
        articolo("00001", "Vite M6", {{"barcodeDef", "8000000000001"}});
        articolo("00010", "Farina", {{"lottoTipo", "L"}});
        articolo("00011", "Zucchero", {{"lottoTipo", "L"}});
        articolo("00020", "Trapano", {{"lottoTipo", "S"}});
        articolo("00030", "Latte", {{"lottoTipo", "D"}});
        // Each code is registered under one article, so LOT-A scanned in the verification leads to
        // L2, while ZUC-1 is a known lot that belongs to the article of L4.
        company.insert("Lotti", {{"articolo", "00010"}, {"codice", "LOT-A"}});
        company.insert("Lotti", {{"articolo", "00011"}, {"codice", "ZUC-1"}});
        company.insert("Lotti", {{"articolo", "00020"}, {"codice", "SER-1"}});
        storeVerifica("V1");
        // The expected quantities are relied on below: 12 is what the field of L1 starts from, and
        // the 10 of L3 decides how many serials the generator proposes.
        storeLine("V1", "L1", "00001", 12);
        storeLine("V1", "L2", "00010", 5);
        storeLine("V1", "L3", "00020", 10);
        storeLine("V1", "L4", "00011", 1);
        storeLine("V1", "L5", "00030", 1);
    }

    // Opens the editor on the stored line over the window.
    VerificheDocEditRowDialog* edit(const QString& guid) {
        window.resize(400, 700);
        window.show();
        // edited is assigned anew on every call, so a test that opens the editor several times
        // waits on the latest one and not on an outcome that is already done.
        edited = launch(VerificheDocEditRowDialog::show(&window, storedLine("V1", guid)));
        processEventsUntil([] { return editor() != nullptr; });
        // Finding the editor does not mean that it has settled, so pending events run for a while
        // before a test sends input.
        processEventsFor(400ms);
        // The lots widget can be null, as on a line that takes a plain quantity. Where it exists
        // its rows load asynchronously, and reading them before isLoading turns false could see an
        // incomplete list.
        if (VerificheDocLottiWidget* lotti = editor()->lottiWidget())
            processEventsUntil([lotti] { return !lotti->isLoading(); });
        return editor();
    }

    // Types one key at a time with 120 ms between them, a person's pace rather than the burst of a
    // scanner. The keys replace a selected value, so "7" typed over a selected "5" gives "7" and
    // not "57".
    void typeOnPad(const QString& keys) {
        editor()->quantitaField()->setFocus();
        processEventsFor(50ms);
        for (const QChar key : keys) {
            QTest::keyClicks(editor()->quantitaField(), QString(key));
            QTest::qWait(120);
        }
    }

    // Leaves by the back control and returns once the outcome has arrived, so edited->value can be
    // read right after. On a quantity line that value is empty, because going back drops what was
    // typed.
    void leave() {
        QTest::mouseClick(editor()->closeButton(), Qt::LeftButton);
        processEventsUntil([this] { return edited->done; });
    }

    // Makes one string per row from the code, the quantity label and the badge. A lot outside the
    // list reads "LOT-A 1 Fuori lista", where 1 is the count; an expected lot counted in part
    // reads "LOT-A 3 2", 2 counted out of 3. It is static so that lambdas can call it without
    // capturing the test.
    static QStringList lottiShown() {
        QStringList shown;
        for (VerificheDocLottiItemWidget* row : editor()->lottiWidget()->rows())
            shown << row->lotto().lottoSeriale + " " + row->quantitaLabel()->text() + " " +
                         row->badge()->text();
        return shown;
    }

    // Fires the event straight on the bus, so neither focus nor key timing plays a part. Tests
    // about the keyboard path use UserDriver::scan instead.
    static void scanLotto(const QString& code) {
        eventbus().fire(BarcodeScannedEvent(code));
        processEventsFor(300ms);
    }

    // done turns true when the editor has closed. value then holds the confirmed detail, or
    // nothing if the editor was left without confirming.
    std::shared_ptr<Outcome<std::optional<VerificheDocDetail>>> edited;
};
} // namespace

TEST_F(VerificheDocEditRowDialogTest, TheFieldStartsFromTheCountOrTheExpectationAndBackDropsIt) {
    openParams();
    VerificheDocEditRowDialog* page = edit("L1");
    EXPECT_EQ(page->quantitaField()->text(), "12");
    // The whole text is selected, so the first key a person types replaces the proposal.
    EXPECT_EQ(page->quantitaField()->selectedText(), "12");
    EXPECT_EQ(page->actionButton()->text(), "CONFERMA");
    // Nothing is counted yet, so the field proposes the expected 12. Confirming it untouched
    // counts 12 of 12 and makes the line VERIFICATO.
    QTest::mouseClick(page->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([this] { return edited->done; }));
    ASSERT_TRUE(edited->value.has_value());
    EXPECT_EQ(edited->value->qtaRilevata, 12);
    EXPECT_EQ(edited->value->stato, VerificheDocDetailStato::VERIFICATO);

    // A count already stored wins over the expectation: the field now starts from 5, not 12.
    company.db().execute("UPDATE VerificheDocDetail SET qtaRilevata = 5, stato = 'B' WHERE guid = 'L1'");
    edit("L1");
    EXPECT_EQ(editor()->quantitaField()->text(), "5");
    typeOnPad("7");
    EXPECT_EQ(editor()->quantitaField()->text(), "7");
    leave();
    EXPECT_FALSE(edited->value.has_value());
}

TEST_F(VerificheDocEditRowDialogTest, TheTypedQuantityKeepsToTheQuantityDecimals) {
    struct Case {
        int decimals;
        const char* keys;
        const char* shown;
        double counted;
        VerificheDocDetailStato stato;
    };
    // Without decimals the comma is dropped, so "2,5" becomes 25. That is more than the expected
    // 12 and still PARZIALE, so a surplus does not verify the line. A confirmed 0 returns a
    // detail, but as NON_VERIFICATO.
    const Case cases[] = {
        {0, "2,5", "25", 25, VerificheDocDetailStato::PARZIALE},
        {3, "2,5", "2,5", 2.5, VerificheDocDetailStato::PARZIALE},
        {3, "0", "0", 0, VerificheDocDetailStato::NON_VERIFICATO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + std::to_string(c.decimals));
        // The parameters of the previous case go first, so that its decQuantita cannot linger
        // beside the new one.
        company.db().execute("DELETE FROM Params");
        openParams({{"decQuantita", c.decimals}});
        edit("L1");
        typeOnPad(c.keys);
        EXPECT_EQ(editor()->quantitaField()->text(), c.shown);
        // Return in the field confirms just as the action button does.
        QTest::keyClick(editor()->quantitaField(), Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([this] { return edited->done; }));
        ASSERT_TRUE(edited->value.has_value());
        EXPECT_EQ(edited->value->qtaRilevata, c.counted);
        EXPECT_EQ(edited->value->stato, c.stato);
    }
}

TEST_F(VerificheDocEditRowDialogTest, ALotScannedInTheDetailIsCountedOnceAndBackReturnsTheSum) {
    openParams();
    open("V1");
    // This scan opens the editor and is itself counted, so the row starts at 1 and the two scans
    // below bring it to 3. Counting it again on opening would show 2 here.
    scan("LOT-A");
    ASSERT_NE(editor(), nullptr);
    ASSERT_NE(editor()->lottiWidget(), nullptr);
    processEventsUntil([] { return !editor()->lottiWidget()->isLoading(); });
    processEventsFor(300ms);
    // On a line with lots the same button clears them instead of confirming a quantity, which is
    // why leaving by the back control has to keep the sum.
    EXPECT_EQ(editor()->actionButton()->objectName(), "clearLottiAction");
    EXPECT_EQ(lottiShown(), QStringList{"LOT-A 1 Fuori lista"});
    EXPECT_EQ(editor()->qtaRilevataLabel()->text(), "1");
    scanLotto("LOT-A");
    scanLotto("LOT-A");
    EXPECT_EQ(lottiShown(), QStringList{"LOT-A 3 Fuori lista"});
    EXPECT_EQ(editor()->qtaRilevataLabel()->text(), "3");

    QTest::mouseClick(editor()->closeButton(), Qt::LeftButton);
    // The details page can still be busy after the editor has gone, so the stored line is read
    // only once it is idle.
    ASSERT_TRUE(processEventsUntil([] { return !editor() && !details()->isBusy(); }));
    processEventsFor(300ms);
    EXPECT_EQ(lineValue("L2", "qtaRilevata").toDouble(), 3);
    // 3 counted of the expected 5 leaves the line partial, stored as B.
    EXPECT_EQ(lineValue("L2", "stato"), "B");
    EXPECT_EQ(lottoValue("LOT-A", "qtaRilevata").toDouble(), 3);
}

TEST_F(VerificheDocEditRowDialogTest, AScannedLotAndTheLinesCountChangeTogetherWhereverTheEditorIsLeft) {
    // The lot is checked against the verification first.
    openParams({}, {{"verifiche_doc", true}, {"verifiche_doc_check_articolo_in_verifica", true}});
    const PageAction scan{
        .name = QStringLiteral("lot scan"),
        .open = [this] { return edit("L2"); },
        .start =
            [this](QWidget*) {
                // The scan arrives as key presses, which go to the active window, so the window
                // has to be active before the first key.
                QApplication::setActiveWindow(&window);
                UserDriver::scan(QStringLiteral("LOT-A"), 20ms);
            },
        .answer =
            [](QWidget* dialog) { DialogDriver::clickButton(dialog, DialogDriver::captions(dialog).last()); },
        .outcome =
            [this] {
                // Puts the lots, the count of LOT-A and the count and stato of the line into one
                // string, so a lot saved without its line reads differently from both saved or
                // neither.
                return lotti("L2").join(',') + " lot " + lottoValue("LOT-A", "qtaRilevata").toString() +
                       " line " + lineValue("L2", "qtaRilevata").toString() + " " +
                       lineValue("L2", "stato").toString();
            },
        .leave = {},
        .backControl = [](QWidget*) -> QWidget* { return editor() ? editor()->closeButton() : nullptr; },
        .reset = {},
        .reaches = {ActionWaits::Kind::Database}};
    closeAtEveryWait(scan, OVMDatabase::dbEx(), {&server}, &window);
}

TEST_F(VerificheDocEditRowDialogTest, ALineWithoutLotsRefusesAScanAndEscapeLeavesItUncounted) {
    openParams();
    edit("L1");
    QApplication::setActiveWindow(&window);
    RecordedSounds sounds;
    // The article's own barcode is among the codes: even that one must not change the quantity or
    // confirm the line.
    const QStringList codes = QStringList{QStringLiteral("8000000000001")} + scannedCodes;
    for (const auto pace : scannerPaces) {
        for (const QString& code : codes) {
            SCOPED_TRACE(testing::Message() << code.toStdString() << " at " << pace.count() << " ms a key");
            UserDriver::scan(code, pace);
            processEventsFor(100ms);
            ASSERT_NE(editor(), nullptr);
            EXPECT_FALSE(edited->done);
            // The field still holds 12, so no character of the scan has replaced the selected
            // text.
            EXPECT_EQ(editor()->quantitaField()->text(), QStringLiteral("12"));
        }
    }
    EXPECT_TRUE(toasts().contains(openRowFirst));
    // One error sounds per refused scan. The 2 stands for the number of paces in scannerPaces and
    // has to change if that list does.
    EXPECT_EQ(sounds.errors(), 2 * codes.size());

    // Escape acts like the back control: the outcome is empty and the stored count stays 0.
    UserDriver::press(Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([this] { return edited->done; }));
    EXPECT_FALSE(edited->value.has_value());
    EXPECT_EQ(lineValue("L1", "qtaRilevata").toDouble(), 0);
}

TEST_F(VerificheDocEditRowDialogTest, APersonsQuantityAndTheKeypadsEnterCountTheLineAtAnyPersonsPace) {
    openParams({{"decQuantita", 3}});
    QApplication::setActiveWindow(&window);
    const struct {
        QString typed;
        double counted;
    } quantities[] = {{"125", 125}, {"12,5", 12.5}};
    for (const auto pace : {80ms, 100ms, 120ms}) {
        for (const auto& q : quantities) {
            SCOPED_TRACE(testing::Message()
                         << q.typed.toStdString() << " at " << pace.count() << " ms a key");
            edit("L1");
            // Unlike typeOnPad, nothing gives the field the focus here, so the editor itself has
            // to be ready for keys as soon as it opens.
            UserDriver::type(q.typed, pace);
            // The modifier marks the Enter of the numeric keypad, which Qt reports as Key_Enter
            // and not as Key_Return.
            UserDriver::press(Qt::Key_Enter, Qt::KeypadModifier, pace);
            ASSERT_TRUE(processEventsUntil([this] { return edited->done; }));
            ASSERT_TRUE(edited->value.has_value());
            EXPECT_EQ(edited->value->qtaRilevata, q.counted);
            // Lets the closed editor go away. Otherwise the next edit could find it still there
            // and take it for the new one.
            processEventsFor(400ms);
        }
    }
}

TEST_F(VerificheDocEditRowDialogTest, NeitherAScanNorAPersonsReturnIntoTheClearingQuestionClearsTheLots) {
    openParams();
    // The last two arguments are the expected and the counted quantity: LOT-A is not expected but
    // has been counted twice.
    storeLotto("L2", "LOT-A", 0, 2);
    edit("L2");
    QApplication::setActiveWindow(&window);
    RecordedSounds sounds;
    DialogDriver::click(editor()->actionButton());
    ASSERT_TRUE(processEventsUntil([] { return alert() != nullptr; }));
    EXPECT_TRUE(
        DialogDriver::shownTexts(alert()).contains("Confermi la cencellazione di tutti i lotti rilevati?"));
    processEventsFor(200ms);

    for (const auto pace : scannerPaces) {
        SCOPED_TRACE(testing::Message() << pace.count() << " ms a key");
        // A different code from the stored one, so a scan that slipped through would appear as a
        // second lot, and one that answered the question would close it or clear LOT-A.
        UserDriver::scan(QStringLiteral("LOT-2025"), pace);
        processEventsFor(300ms);
        EXPECT_NE(alert(), nullptr) << "the question stays";
        EXPECT_EQ(lotti("L2"), QStringList{"LOT-A"});
        EXPECT_EQ(lottoValue("LOT-A", "qtaRilevata").toDouble(), 2);
    }
    EXPECT_EQ(sounds.errors(), 2);

    // Return picks the answer that deletes nothing, so pressing it by habit closes the question
    // and keeps the count of 2.
    UserDriver::press(Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([] { return alert() == nullptr; })) << "Return answers ANNULLA";
    processEventsFor(300ms);
    EXPECT_EQ(lotti("L2"), QStringList{"LOT-A"});
    EXPECT_EQ(lottoValue("LOT-A", "qtaRilevata").toDouble(), 2);
    EXPECT_NE(editor(), nullptr);
}

TEST_F(VerificheDocEditRowDialogTest, ASerialScannedTwiceIsRefused) {
    openParams();
    edit("L3");
    scanLotto("SER-1");
    EXPECT_EQ(lottiShown(), QStringList{"SER-1 1 Fuori lista"});
    // A serial stands for one piece, so a second scan raises an alert instead of adding up as a
    // lot would. The stored count and the total both stay at 1.
    scanLotto("SER-1");
    AlertDialog* dialog = alert();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(DialogDriver::shownTexts(dialog).contains("Il seriale specificato è già stato rilevato"));
    DialogDriver::clickButton(dialog, "CHIUDI");
    processEventsFor(200ms);
    EXPECT_EQ(lottoValue("SER-1", "qtaRilevata").toDouble(), 1);
    EXPECT_EQ(editor()->qtaRilevataLabel()->text(), "1");
}

TEST_F(VerificheDocEditRowDialogTest, TheGeneratorAddsARunOfSerialsFromTheFirstOne) {
    openParams();
    for (const char* code : {"S-1", "S-2", "S-3"})
        storeLotto("L3", code, 0, 1);
    // The line has to agree with the three serials stored above, since the proposal is worked out
    // from the line: 10 expected less 3 counted gives 7.
    company.db().execute("UPDATE VerificheDocDetail SET qtaRilevata = 3, stato = 'B' WHERE guid = 'L3'");
    edit("L3");
    // Clicking the counted total is what opens the generator on a line of serials.
    QTest::mouseClick(editor()->qtaRilevataLabel(), Qt::LeftButton);
    ASSERT_TRUE(
        processEventsUntil([] { return DialogDriver::visible<VerificheDocSerialGeneratorScreen>(); }));
    auto* generator = DialogDriver::visible<VerificheDocSerialGeneratorScreen>();
    EXPECT_EQ(generator->countField()->text(), "7");
    // Typed letters become capitals. The number after the $ then counts up with its leading zero
    // kept, so a run of 3 gives ABC$01, ABC$02 and ABC$03.
    QTest::keyClicks(generator->serialField(), "abc$01");
    EXPECT_EQ(generator->serialField()->text(), "ABC$01");
    generator->countField()->setText("3");
    QTest::mouseClick(generator->generateButton(), Qt::LeftButton);
    ASSERT_TRUE(
        processEventsUntil([] { return !DialogDriver::visible<VerificheDocSerialGeneratorScreen>(); }));
    // The generator closes before the serials are known to be stored, so the test waits for the 3
    // old and 3 new ones in the database.
    ASSERT_TRUE(processEventsUntil([this] { return lotti("L3").size() == 6; }));
    processEventsFor(400ms);
    EXPECT_EQ(lotti("L3"), (QStringList{"ABC$01", "ABC$02", "ABC$03", "S-1", "S-2", "S-3"}));
    EXPECT_EQ(lineValue("L3", "qtaRilevata").toDouble(), 6);
    EXPECT_EQ(editor()->qtaRilevataLabel()->text(), "6");
    EXPECT_EQ(editor()->lottiWidget()->rows().size(), 6);
}

// A server quantity far beyond what an int holds opens the generator with the most its field holds.
TEST_F(VerificheDocEditRowDialogTest, AHugeServerQuantityProposesTheLargestCountTheFieldHolds) {
    openParams();
    company.db().execute("UPDATE VerificheDocDetail SET quantita = 3e9 WHERE guid = 'L3'");
    edit("L3");
    QTest::mouseClick(editor()->qtaRilevataLabel(), Qt::LeftButton);
    ASSERT_TRUE(
        processEventsUntil([] { return DialogDriver::visible<VerificheDocSerialGeneratorScreen>(); }));
    EXPECT_EQ(DialogDriver::visible<VerificheDocSerialGeneratorScreen>()->countField()->text(), "9999");
}

TEST_F(VerificheDocEditRowDialogTest, TheProposedCountIsWhatIsMissingWithinWhatTheFieldHolds) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
    // An empty proposal means that nothing is missing or that the difference is not a number. A
    // fraction is cut, so 7.5 missing proposes 7. Anything larger stops at 9999, infinity
    // included, while 10000 less 1 reaches that limit exactly.
    const struct {
        double quantita, qtaRilevata;
        std::optional<int> proposed;
    } cases[] = {
        {10, 3, 7},
        {10, 10, std::nullopt},
        {10, 12, std::nullopt},
        {7.5, 0, 7},
        {3e9, 0, 9999},
        {1e4, 1, 9999},
        {infinity, 0, 9999},
        {notANumber, 0, std::nullopt},
        {5, notANumber, std::nullopt},
        {-infinity, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        VerificheDocDetail line("V1");
        line.quantita = c.quantita;
        line.qtaRilevata = c.qtaRilevata;
        EXPECT_EQ(VerificheDocEditRowDialog::proposedSerials(line), c.proposed)
            << c.quantita << "/" << c.qtaRilevata;
    }
}

TEST_F(VerificheDocEditRowDialogTest, TheGeneratorChecksItsFields) {
    openParams();
    struct Case {
        const char* serial;
        const char* count;
        bool serialError;
        bool countError;
    };
    // Zero, a negative number and a number with a trailing letter are all refused as a count. With
    // both fields empty both errors show, so the check does not stop at the first one.
    const Case cases[] = {
        {"A$1", "0", false, true}, {"A$1", "-3", false, true}, {"A$1", "1a", false, true},
        {"", "2", true, false},    {"", "", true, true},
    };
    window.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.serial) + "/" + c.count);
        int calls = 0;
        VerificheDocSerialGeneratorScreen page([&calls](const QString&, int) { ++calls; }, std::nullopt);
        EXPECT_EQ(page.countField()->text(), "");
        page.serialField()->setText(c.serial);
        // QLineEdit::setText does not consult a validator, so these values reach
        // validateAndConfirm even where typing might not let them in.
        page.countField()->setText(c.count);
        page.validateAndConfirm();
        EXPECT_EQ(calls, 0);
        // The page is never shown, so isVisible would be false for every label. isVisibleTo tells
        // whether the label would appear if the page did.
        EXPECT_EQ(page.serialError()->isVisibleTo(&page), c.serialError);
        EXPECT_EQ(page.countError()->isVisibleTo(&page), c.countError);
        if (c.countError) {
            EXPECT_EQ(page.countError()->text(), "Valore non ammesso");
        }
    }
    QString first;
    int count = 0;
    VerificheDocSerialGeneratorScreen page(
        [&](const QString& serial, int n) {
            first = serial;
            count = n;
        },
        std::nullopt);
    page.serialField()->setText("X$0");
    // Leading zeros are accepted and the callback receives the number 7.
    page.countField()->setText("0007");
    page.validateAndConfirm();
    EXPECT_EQ(first, "X$0");
    EXPECT_EQ(count, 7);
}

TEST_F(VerificheDocEditRowDialogTest, AScanFillsTheGeneratorsFirstSerial) {
    openParams();
    edit("L3");
    QTest::mouseClick(editor()->qtaRilevataLabel(), Qt::LeftButton);
    ASSERT_TRUE(
        processEventsUntil([] { return DialogDriver::visible<VerificheDocSerialGeneratorScreen>(); }));
    auto* generator = DialogDriver::visible<VerificheDocSerialGeneratorScreen>();
    EXPECT_EQ(generator->countField()->text(), "10");
    // While the generator is open a scan fills its serial field and is not counted on the line
    // behind it, so L3 still has no lots.
    scanLotto("SER-77");
    EXPECT_EQ(generator->serialField()->text(), "SER-77");
    EXPECT_TRUE(lotti("L3").isEmpty());
}

TEST_F(VerificheDocEditRowDialogTest, TheTrashClearsWhatWasCountedAndKeepsTheExpectedLots) {
    openParams();
    // LOT-A is expected 3 times and counted twice, LOT-X is unexpected and counted once, which
    // makes the 3 set on the line below.
    storeLotto("L2", "LOT-A", 3, 2);
    storeLotto("L2", "LOT-X", 0, 1);
    company.db().execute("UPDATE VerificheDocDetail SET qtaRilevata = 3, stato = 'B' WHERE guid = 'L2'");
    edit("L2");
    QTest::mouseClick(editor()->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return alert() != nullptr; }));
    EXPECT_TRUE(
        DialogDriver::shownTexts(alert()).contains("Confermi la cencellazione di tutti i lotti rilevati?"));
    DialogDriver::clickButton(alert(), "OK");
    ASSERT_TRUE(processEventsUntil([] { return editor()->qtaRilevataLabel()->text() == "0"; }));
    processEventsFor(300ms);
    // Clearing removes LOT-X, which existed only because it was counted. LOT-A stays with its
    // expected 3 and a count of 0, and the line returns to stato A.
    EXPECT_EQ(lotti("L2"), QStringList{"LOT-A"});
    EXPECT_EQ(lottoValue("LOT-A", "qtaRilevata").toDouble(), 0);
    EXPECT_EQ(lineValue("L2", "qtaRilevata").toDouble(), 0);
    EXPECT_EQ(lineValue("L2", "stato"), "A");
    EXPECT_EQ(lottiShown(), QStringList{"LOT-A 3 Non rilevato"});
}

TEST_F(VerificheDocEditRowDialogTest, LotsOutsideTheVerificationFollowTheCheck) {
    openParams({}, {{"verifiche_doc", true}, {"verifiche_doc_check_articolo_in_verifica", true}});
    edit("L2");
    // A lot of another article of the same verification is counted here.
    scanLotto("ZUC-1");
    EXPECT_EQ(lottiShown(), QStringList{"ZUC-1 1 Fuori lista"});
    // No article has this lot, so with the check on it raises an alert and adds no row.
    scanLotto("NOPE-9");
    ASSERT_NE(alert(), nullptr);
    EXPECT_TRUE(DialogDriver::shownTexts(alert()).contains("Lotto non trovato: NOPE-9"));
    DialogDriver::clickButton(alert(), "CHIUDI");
    processEventsFor(200ms);
    EXPECT_EQ(lotti("L2"), QStringList{"ZUC-1"});
}

TEST_F(VerificheDocEditRowDialogTest, WithoutTheCheckAnUnknownLotIsCountedOutsideTheList) {
    openParams();
    storeLotto("L2", "LOT-A", 3, 0);
    edit("L2");
    EXPECT_EQ(lottiShown(), QStringList{"LOT-A 3 Non rilevato"});
    scanLotto("NOPE-9");
    // The lot outside the list is placed above the expected one, although it was scanned later.
    EXPECT_EQ(lottiShown(), (QStringList{"NOPE-9 1 Fuori lista", "LOT-A 3 Non rilevato"}));
    scanLotto("LOT-A");
    scanLotto("LOT-A");
    // For an expected lot the label keeps the 3 expected and the badge carries the 2 counted. The
    // total of 3 is 1 for NOPE-9 plus 2 for LOT-A.
    EXPECT_EQ(lottiShown(), (QStringList{"NOPE-9 1 Fuori lista", "LOT-A 3 2"}));
    EXPECT_EQ(editor()->qtaRilevataLabel()->text(), "3");
    const QList<VerificheDocLottiItemWidget*> rows = editor()->lottiWidget()->rows();
    // rgba() puts alpha first, so this is an opaque orange, shown for a lot counted only in part.
    EXPECT_EQ(rows.at(1)->badge()->color().rgba(), 0xFFFF9800);
}

TEST_F(VerificheDocEditRowDialogTest, ALotWithExpiryScannedWithoutOneIsMarked) {
    openParams();
    edit("L5");
    // The article wants an expiry but the scan carries only the code. The lot still gets its row,
    // with an empty expiry and the error mark.
    scanLotto("LAT-1");
    ASSERT_EQ(editor()->lottiWidget()->rows().size(), 1);
    VerificheDocLottiItemWidget* row = editor()->lottiWidget()->rows().first();
    EXPECT_TRUE(row->showsErrorScadenza());
    EXPECT_EQ(row->scadenzaLabel()->text(), "");
}

TEST_F(VerificheDocEditRowDialogTest, TheBatchesPageTakesScansAndTheVerificationTakesThemAgainOnceItCloses) {
    openParams();
    QApplication::setActiveWindow(&window);
    open("V1");
    UserDriver::scan(QStringLiteral("LOT-A"), 20ms);
    ASSERT_TRUE(processEventsUntil([] { return editor() && editor()->lottiWidget(); }));
    ASSERT_TRUE(processEventsUntil([] { return lottiShown() == QStringList{"LOT-A 1 Fuori lista"}; }));

    // On the batches page itself, without a click on its scan field.
    for (const char* expected : {"LOT-A 2 Fuori lista", "LOT-A 3 Fuori lista"}) {
        UserDriver::scan(QStringLiteral("LOT-A"), 20ms);
        EXPECT_TRUE(processEventsUntil([expected] { return lottiShown() == QStringList{expected}; }))
            << lottiShown().join(", ").toStdString();
    }
    EXPECT_EQ(lotti("L2"), QStringList{"LOT-A"});

    // Back to the verification, whose next scan opens the editor of another line.
    UserDriver::click(editor()->closeButton());
    ASSERT_TRUE(processEventsUntil([] { return !editor() && !details()->isBusy(); }));
    // The barcode belongs to L1, so an editor with a quantity field proves that the verification
    // page is receiving scans again.
    UserDriver::scan(QStringLiteral("8000000000001"), 20ms);
    ASSERT_TRUE(processEventsUntil([] { return editor() && editor()->quantitaField(); }));
    EXPECT_EQ(lineValue("L2", "qtaRilevata").toDouble(), 3);
}

TEST_F(VerificheDocEditRowDialogTest, AfterTheClearingQuestionAnsweredWithTheMouseTheNextScansAreCounted) {
    openParams();
    storeLotto("L2", "LOT-A", 0, 2);
    edit("L2");
    QApplication::setActiveWindow(&window);
    UserDriver::click(editor()->actionButton());
    ASSERT_TRUE(processEventsUntil([] { return alert() != nullptr; }));
    processEventsFor(200ms);
    UserDriver::click(QStringLiteral("OK"));
    ASSERT_TRUE(processEventsUntil([] { return editor()->qtaRilevataLabel()->text() == "0"; }));
    ASSERT_TRUE(processEventsUntil([] { return alert() == nullptr; }));
    RawBarcodeScan* capture = editor()->lottiWidget()->findChild<RawBarcodeScan*>();
    ASSERT_NE(capture, nullptr);
    // After the mouse click the focus could stay on the bin button, and Qt presses a focused
    // button on a space. The capture widget must have it back before the next code arrives.
    EXPECT_TRUE(processEventsUntil([capture] { return capture->hasFocus(); }))
        << "the keyboard went back from the bin to the page";

    // Six lots, one with a blank that must not press the bin.
    const QString scans[] = {"LOT-A", "LOT A", "LOT-A", "LOT.2024", "LOT.2024", "LOT-A"};
    // The scans follow each other with no wait for the count. LOT-A comes three times, "LOT A"
    // once and LOT.2024 twice, which adds up to the total of 6.
    for (const QString& code : scans)
        UserDriver::scan(code, 20ms);
    processEventsFor(300ms);
    EXPECT_EQ(alert(), nullptr) << "a scan's blank pressed the bin";
    EXPECT_EQ(lottoValue("LOT-A", "qtaRilevata").toDouble(), 3);
    EXPECT_EQ(lottoValue("LOT A", "qtaRilevata").toDouble(), 1);
    EXPECT_EQ(lottoValue("LOT.2024", "qtaRilevata").toDouble(), 2);
    EXPECT_EQ(editor()->qtaRilevataLabel()->text(), "6");
}

namespace {
// Repeats its tests for every way a scanner can end a code, while the helpers and the stored lines
// come from the editor tests.
class VerificheDocLotScanTest : public VerificheDocEditRowDialogTest,
                                public ::testing::WithParamInterface<UserDriver::Terminator> {};
} // namespace

TEST_P(VerificheDocLotScanTest, TheLotsPageCountsTheExpectedLotOfTheWholeCode) {
    openParams();
    // Every code is an expected lot, stored under the same asTyped form that the count is read by.
    // A code cut short or altered on the way would miss its lot or add one outside the list.
    for (const QString& code : scannedCodes)
        storeLotto("L2", asTyped(code), 2, 0);
    edit("L2");
    QApplication::setActiveWindow(&window);
    for (const QString& code : scannedCodes) {
        for (const auto pace : scannerPaces) {
            SCOPED_TRACE(testing::Message() << code.toStdString() << " at " << pace.count() << " ms a key");
            // Read again before each scan because the counts add up over the paces: the first scan
            // takes a lot from 0 to 1, the next from 1 to 2.
            const double before = lottoValue(asTyped(code), "qtaRilevata").toDouble();
            UserDriver::scan(code, pace, GetParam());
            EXPECT_TRUE(processEventsUntil(
                [&] { return lottoValue(asTyped(code), "qtaRilevata").toDouble() == before + 1; }));
        }
    }
    EXPECT_EQ(lotti("L2").size(), scannedCodes.size()) << "a lot outside the list was counted";
    EXPECT_EQ(alert(), nullptr);
}

TEST_P(VerificheDocLotScanTest, TheSerialGeneratorTakesTheWholeCodeAsItsFirstSerial) {
    openParams();
    edit("L3");
    QApplication::setActiveWindow(&window);
    QTest::mouseClick(editor()->qtaRilevataLabel(), Qt::LeftButton);
    ASSERT_TRUE(
        processEventsUntil([] { return DialogDriver::visible<VerificheDocSerialGeneratorScreen>(); }));
    auto* generator = DialogDriver::visible<VerificheDocSerialGeneratorScreen>();
    processEventsFor(400ms);
    for (const QString& code : scannedCodes) {
        for (const auto pace : scannerPaces) {
            SCOPED_TRACE(testing::Message() << code.toStdString() << " at " << pace.count() << " ms a key");
            UserDriver::scan(code, pace, GetParam());
            // The generator stays open for all the codes, so each scan has to replace the code
            // before it and not be appended.
            EXPECT_TRUE(processEventsUntil([&] { return generator->serialField()->text() == asTyped(code); }))
                << generator->serialField()->text().toStdString();
        }
    }
    // The same screen is still open, so no end key has confirmed or closed it, and no code went to
    // the lots of L3.
    EXPECT_EQ(DialogDriver::visible<VerificheDocSerialGeneratorScreen>(), generator);
    EXPECT_TRUE(lotti("L3").isEmpty());
}

// The last argument names each case by its end keys. GoogleTest needs these names to be unique and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EndKeys, VerificheDocLotScanTest, ::testing::ValuesIn(scannerEndKeys),
                         [](const auto& info) { return endKeysName(info.param); });
