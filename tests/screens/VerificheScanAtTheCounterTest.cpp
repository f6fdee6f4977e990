/*
 * Checks what a barcode scan does when it reaches a verification page right after a key, some
 * text, a click or another scan. The fixture stores verification V1 with a line of each sort;
 * edit() or open() brings a page to the front, and the test then sends its input and compares the
 * stored quantities, the toasts and the error sounds. Pages that take scans must count each one
 * once, which downThenScan() checks in a loop. Pages that do not must refuse the scan, keep what
 * was typed and stay open.
 */
#include "DialogDriver.h"
#include "EditorPages.h"
#include "ScanAfterAKey.h"
#include "VerificheFixture.h"
#include "screens/verifiche/VerificheDocConfirmDialog.h"
#include "screens/verifiche/VerificheDocDetails.h"
#include "screens/verifiche/VerificheDocEditRowDialog.h"
#include "screens/verifiche/VerificheDocLottiWidget.h"
#include "shell/ToastHost.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace std::chrono_literals;

namespace {
// A goods verification at the counter: a line without lots (L1), one with lots (L2).
class VerificheScanAtTheCounterTest : public VerificheFixture {
protected:
    void SetUp() override {
        articolo("00001", "Vite M6", {{"barcodeDef", "8000000000001"}});
        articolo("00010", "Farina", {{"lottoTipo", "L"}});
        company.insert("Barcodes", {{"codiceArticolo", "00001"}, {"barcode", "8000000000001"}});
        storeVerifica("V1");
        storeLine("V1", "L1", "00001", 12);
        storeLine("V1", "L2", "00010", 5);
        openParams();
        QApplication::setActiveWindow(&window);
    }

    // Opens the editor of the stored line over the window, as a tap on the line does.
    void edit(const QString& guid) {
        window.resize(400, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        // The outcome is kept so that a test can tell whether the editor is still open: done stays
        // false until the dialog has closed.
        edited = launch(VerificheDocEditRowDialog::show(&window, storedLine("V1", guid)));
        ASSERT_TRUE(processEventsUntil([] { return editor() != nullptr; }));
        processEventsFor(400ms);
        // Only a line with lots has this widget. Its rows load after the page has opened, so keys
        // sent earlier would meet a page that is still filling.
        if (VerificheDocLottiWidget* lotti = editor()->lottiWidget()) {
            ASSERT_TRUE(processEventsUntil([lotti] { return !lotti->isLoading(); }));
        }
    }

    // What the scans counted on the lines, by barcode.
    double countedOnLines(const QString& barcode) {
        // A sum and not the first match: two lines with the same barcode and 1 and 2 counted give
        // 3.
        double counted = 0;
        for (const QVariantMap& row : company.rows("VerificheDocDetail"))
            if (row.value("barcode") == barcode)
                counted += row.value("qtaRilevata").toDouble();
        return counted;
    }

    // Down, then each scan of the table: each is counted once, the page in front checked after it.
    void downThenScan(const std::function<double(const QString& code)>& counted,
                      const std::function<void()>& checkPage) {
        // Counts grow per code and not per round: if the table brings a code a second time, its
        // total must reach 2.
        QHash<QString, double> expected;
        for (const ScanAfterAKey& scan : scansAfterAKey()) {
            SCOPED_TRACE(scan.name());
            toastHost->dismissAll();
            RecordedSounds sounds;

            UserDriver::hit(Qt::Key_Down);
            scan.scan();

            ++expected[scan.code];
            EXPECT_TRUE(processEventsUntil([&] { return counted(scan.code) == expected[scan.code]; }))
                << "the scan was lost";
            scanJudged();
            EXPECT_EQ(sounds.errors(), 0) << toasts().join(", ").toStdString();
            checkPage();
        }
    }

    // Presses the left button on the widget and releases it that much later, as a slow finger does.
    static void pressAndRelease(QWidget* widget, std::chrono::milliseconds held) {
        // The events go to the native window and not to the widget, so Qt finds the receiver by
        // position as it does for a real mouse. That is why the widget's centre is mapped to the
        // top window first. Events run while the button is down, so timers can fire between press
        // and release.
        QWidget* top = widget->window();
        const QPoint at = widget->mapTo(top, widget->rect().center());
        QTest::mousePress(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        processEventsFor(held);
        QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The outcome of the editor opened last; each edit() replaces it.
    std::shared_ptr<Outcome<std::optional<VerificheDocDetail>>> edited;
};
} // namespace

// After the digit 4 a scan must leave just 4 in the field: taken as typing, its characters would
// lengthen the text and its Return would confirm the line. Escape leaves the editor without
// storing, so the quantity is still 0 and the next round starts from the same state.
TEST_F(VerificheScanAtTheCounterTest, AScanRightAfterADigitOfALineWithoutLotsIsRefusedAndTheDigitStays) {
    for (const ScanAfterAKey& scan : scansAfterAKey()) {
        SCOPED_TRACE(scan.name());
        edit("L1");
        toastHost->dismissAll();
        RecordedSounds sounds;

        UserDriver::type(QStringLiteral("4"));
        scan.scan();
        scanJudged();

        ASSERT_NE(editor(), nullptr);
        EXPECT_FALSE(edited->done) << "the scan's Return confirmed the line";
        EXPECT_EQ(editor()->quantitaField()->text(), QStringLiteral("4"));
        EXPECT_TRUE(toasts().contains(openRowFirst)) << toasts().join(", ").toStdString();
        EXPECT_EQ(sounds.errors(), 1);

        UserDriver::press(Qt::Key_Escape);
        ASSERT_TRUE(processEventsUntil([this] { return edited->done; }));
        processEventsFor(350ms);
        EXPECT_EQ(lineValue("L1", "qtaRilevata").toDouble(), 0);
    }
}

// The label is compared with the number of scans so far, not with the count of one code: after
// three scans it reads 3, whether or not a code came twice.
TEST_F(VerificheScanAtTheCounterTest, AScanRightAfterDownOnTheLotsPageIsCountedAsALot) {
    edit("L2");
    int lots = 0;
    downThenScan([this](const QString& code) { return lottoValue(code, "qtaRilevata").toDouble(); },
                 [&] {
                     EXPECT_EQ(editor()->qtaRilevataLabel()->text(), QString::number(++lots));
                     EXPECT_EQ(alert(), nullptr) << "a key of the scan pressed the bin";
                 });
}

// No editor is open here. The scan ends in a Return, which on a line reached with Down could open
// it, so editor() must still be null after each count.
TEST_F(VerificheScanAtTheCounterTest, AScanRightAfterDownOnTheQuickVerificationIsCounted) {
    open("V1");
    QTest::mouseClick(action("quickAction"), Qt::LeftButton);
    processEventsFor(100ms);
    downThenScan([this](const QString& code) { return countedOnLines(code); },
                 [] { EXPECT_EQ(editor(), nullptr) << "the scan's Return opened a line"; });
}

namespace {
// The question before the lots of a line are cleared, OK reached with the keyboard: Tab, or Tab and a
// Backspace that does nothing there.
class ClearingQuestionTest : public VerificheScanAtTheCounterTest,
                             public testing::WithParamInterface<QString> {};
} // namespace

// Once the keys have put the focus on OK, a Return that got through would clear the lots. The lot
// starts with 2 counted and must keep them, with the focus still on OK. ANNULLA then closes the
// question without a change, so the same lot serves the next round.
TEST_P(ClearingQuestionTest, AScanRightAfterTheKeysOntoOkClearsNothing) {
    storeLotto("L2", "LOT-A", 0, 2);
    edit("L2");
    for (const ScanAfterAKey& scan : scansAfterAKey()) {
        SCOPED_TRACE(scan.name());
        UserDriver::click(editor()->actionButton());
        ASSERT_TRUE(processEventsUntil([] { return alert() != nullptr; }));
        processEventsFor(250ms);
        toastHost->dismissAll();
        RecordedSounds sounds;

        UserDriver::type(GetParam());
        scan.scan();
        scanJudged();

        ASSERT_NE(alert(), nullptr) << "the scan answered the question";
        EXPECT_EQ(QApplication::focusWidget(), DialogDriver::button(alert(), "OK"));
        EXPECT_EQ(lotti("L2"), QStringList{"LOT-A"});
        EXPECT_EQ(lottoValue("LOT-A", "qtaRilevata").toDouble(), 2) << "the lots were cleared";
        EXPECT_TRUE(toasts().contains(notReadHere)) << toasts().join(", ").toStdString();
        EXPECT_EQ(sounds.errors(), 1);

        UserDriver::click(QStringLiteral("ANNULLA"));
        ASSERT_TRUE(processEventsUntil([] { return alert() == nullptr; }));
        processEventsFor(250ms);
    }
}

// The length of the parameter picks the name: one character is the Tab alone, two are the Tab and
// the Backspace.
INSTANTIATE_TEST_SUITE_P(Keys, ClearingQuestionTest,
                         testing::Values(QStringLiteral("\t"), QStringLiteral("\t\b")),
                         [](const auto& info) { return info.param.size() == 1 ? "Tab" : "TabBackspace"; });

// The text grows with the rounds: after two of them the notes must read "ok,ok," with nothing of a
// code in between. The action button then ends the page, and the same text must arrive in
// noteInterne of the shared verification.
TEST_F(VerificheScanAtTheCounterTest, AScanRightAfterTextInTheInternalNotesIsRefusedAndTheTextStays) {
    window.resize(400, 700);
    window.show();
    auto verifica = std::make_shared<VerificheDoc>(QStringLiteral("V1"));
    auto sending = launch(VerificheDocConfirmDialog::show(&window, verifica));
    ASSERT_TRUE(processEventsUntil([] { return confirmPage() != nullptr; }));
    processEventsFor(350ms);
    QPlainTextEdit* notes = confirmPage()->notes();
    UserDriver::click(notes);
    ASSERT_TRUE(processEventsUntil([notes] { return notes->hasFocus(); }));
    QString typed;
    for (const ScanAfterAKey& scan : scansAfterAKey()) {
        SCOPED_TRACE(scan.name());
        toastHost->dismissAll();
        RecordedSounds sounds;

        // A quick hand: its keys join one run with the scan's that follow at once.
        UserDriver::type(QStringLiteral("ok,"), 100ms);
        typed += QStringLiteral("ok,");
        scan.scan();
        scanJudged();

        EXPECT_EQ(notes->toPlainText(), typed);
        EXPECT_TRUE(toasts().contains(notReadHere)) << toasts().join(", ").toStdString();
        EXPECT_EQ(sounds.errors(), 1);
        EXPECT_FALSE(sending->done);
    }
    UserDriver::click(confirmPage()->actionButton());
    ASSERT_TRUE(processEventsUntil([&] { return sending->done; }));
    EXPECT_EQ(verifica->noteInterne, typed);
}

// The expected count starts at the 2 stored with the lot and grows with each scan, to 3 and then
// 4. The click that follows is held for 150 ms in one round and released at once in the other;
// both must open the question, and ANNULLA must leave the count alone.
TEST_F(VerificheScanAtTheCounterTest, TheLotsPagesBinOpensItsQuestionAtTheFirstClickAfterAScan) {
    storeLotto("L2", "LOT-A", 0, 2);
    edit("L2");
    double counted = 2;
    for (const auto held : {150ms, 0ms}) {
        SCOPED_TRACE(testing::Message() << "released " << held.count() << " ms after the press");
        UserDriver::scan(QStringLiteral("LOT-A"), 5ms);
        ++counted;
        ASSERT_TRUE(
            processEventsUntil([&] { return lottoValue("LOT-A", "qtaRilevata").toDouble() == counted; }));
        scanJudged();

        pressAndRelease(editor()->actionButton(), held);
        EXPECT_TRUE(processEventsUntil([] { return alert() != nullptr; }, 2s)) << "the click was lost";
        ASSERT_NE(alert(), nullptr);
        processEventsFor(250ms);
        UserDriver::click(QStringLiteral("ANNULLA"));
        ASSERT_TRUE(processEventsUntil([] { return alert() == nullptr; }));
        processEventsFor(250ms);
        EXPECT_EQ(lottoValue("LOT-A", "qtaRilevata").toDouble(), counted);
    }
}

// Two endings are accepted, because the second scan may arrive during the storing of the first or
// just after it. Either it is refused with the wait message, one error sound and nothing counted,
// or it is counted once in its turn. In both, the first code counts 1 on line L1.
TEST_F(VerificheScanAtTheCounterTest, AScanWhileTheVerificationStillCountsTheLastCodeIsRefusedSayingToWait) {
    open("V1");
    QTest::mouseClick(action("quickAction"), Qt::LeftButton);
    processEventsFor(100ms);
    RecordedSounds sounds;
    scanWhileTheLastIsStored(QStringLiteral("8000000000001"), QStringLiteral("LOT.2024"),
                             [] { return details()->isBusy(); });
    // A failed ASSERT inside the helper ends only the helper, so the test looks for it before it
    // reads any result.
    ASSERT_FALSE(HasFatalFailure());
    const bool toldToWait = toasts().contains(waitForTheLast);
    const bool countedInTurn = countedOnLines("LOT.2024") == 1;
    EXPECT_TRUE(toldToWait || countedInTurn) << toasts().join(", ").toStdString();
    EXPECT_FALSE(toasts().contains(notReadHere));
    EXPECT_EQ(lineValue("L1", "qtaRilevata").toDouble(), 1);
    if (toldToWait) {
        EXPECT_EQ(countedOnLines("LOT.2024"), 0);
        EXPECT_EQ(sounds.errors(), 1);
        // Once the verification is done with the last code, the next one is counted.
        UserDriver::scan(QStringLiteral("LOT.2024"), 5ms);
        EXPECT_TRUE(processEventsUntil([this] { return countedOnLines("LOT.2024") == 1; }));
    }
}
