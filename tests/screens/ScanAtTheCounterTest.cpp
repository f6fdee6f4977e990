#include "DialogDriver.h"
#include "EditorPages.h"
#include "RilevazioniFixture.h"
#include "ScanAfterAKey.h"
#include "core/PrefManager.h"
#include "core/TextNotifier.h"
#include "screens/rilevazioni/RilevazioniDetails.h"
#include "screens/rilevazioni/RilevazioniEditRowDialog.h"
#include "shell/ToastHost.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/WedgeScanWatch.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// A stock count at the counter: the person types a quantity or confirms a row, and scans the next
// article at once.
class ScanAtTheCounterTest : public RilevazioniFixture {
protected:
    void SetUp() override {
        articolo("00001", "Viti");
        articolo("00002", "Bulloni");
        barcode("00001", "8000000000006", 1);
        barcode("00002", "8012345000289", 1);
        barcode("00002", "AB 12345", 1);
        barcode("00001", "LOT.2024", 1);
        openParams();
        window.showDrawerButton();
        QApplication::setActiveWindow(&window);
        outcome = openDetail(InvT(QStringLiteral("Scaffale A")));
    }

    // The stored rows, oldest first: "barcode=quantity".
    // The row editor of a scanned article, settled, with no message shown.
    QPointer<RilevazioniEditRowDialog> openRow() {
        scanNext(QStringLiteral("8000000000006"));
        QPointer<RilevazioniEditRowDialog> editor = waitForEditorPage<RilevazioniEditRowDialog>();
        processEventsFor(200ms);
        toastHost->dismissAll();
        return editor;
    }

    QStringList storedRows() {
        QStringList rows;
        for (const QVariantMap& row : company.rows("InvR", "id"))
            rows << row.value("barcode").toString() + "=" + QString::number(row.value("quantita").toDouble());
        return rows;
    }

    std::shared_ptr<Outcome<std::any>> outcome;
};
} // namespace

TEST_F(ScanAtTheCounterTest, AScanRightAfterAQuantityDigitIsRefusedAndTheDigitStays) {
    for (const ScanAfterAKey& scan : scansAfterAKey()) {
        SCOPED_TRACE(scan.name());
        QPointer<RilevazioniEditRowDialog> editor = openRow();
        ASSERT_FALSE(editor.isNull());
        RecordedSounds sounds;

        UserDriver::type(QStringLiteral("4"));
        scan.scan();
        scanJudged();

        EXPECT_TRUE(storedRows().isEmpty()) << storedRows().join(", ").toStdString();
        EXPECT_TRUE(toasts().contains(openRowFirst)) << toasts().join(", ").toStdString();
        EXPECT_EQ(sounds.errors(), 1);
        ASSERT_FALSE(editor.isNull()) << "the scan's Return confirmed the row";
        EXPECT_EQ(waitForEditorPage<RilevazioniEditRowDialog>(), editor.data()) << "the editor stays";
        EXPECT_EQ(editor->quantita()->value(), QStringLiteral("4"));

        UserDriver::press(Qt::Key_Escape);
        ASSERT_TRUE(processEventsUntil(
            [] { return !DialogDriver::visible<RilevazioniEditRowDialog>() && !details()->busy(); }));
    }
    EXPECT_TRUE(storedRows().isEmpty());
}

// A Bluetooth scanner's short code, on a device that has never met a slow scanner, its keys let go at once
// as a scanner lets them go: a scan like any, which in an open row changes nothing and says why.
TEST_F(ScanAtTheCounterTest, AShortSlowCodeIsRefusedInAnOpenRowBeforeAnySlowScannerWasMet) {
    ASSERT_FALSE(PrefManager::slowScannerInUse());
    QPointer<RilevazioniEditRowDialog> editor = openRow();
    ASSERT_FALSE(editor.isNull());
    RecordedSounds sounds;

    UserDriver::scan(QStringLiteral("123456"), 55ms);
    scanJudged();

    EXPECT_TRUE(storedRows().isEmpty()) << storedRows().join(", ").toStdString();
    EXPECT_TRUE(toasts().contains(openRowFirst)) << toasts().join(", ").toStdString();
    EXPECT_EQ(sounds.errors(), 1);
    ASSERT_FALSE(editor.isNull()) << "the scan's Return confirmed the row";
    EXPECT_TRUE(editor->quantita()->value().isEmpty()) << editor->quantita()->value().toStdString();
}

// A Bluetooth link that hands each release over 30-42 ms after its press: a short code's keys carry no
// sign of a scanner's nor of a person's, so on a fresh device they act on nothing and the person is told.
TEST_F(ScanAtTheCounterTest, AShortCodeWhoseReleasesCameLateChangesNothingInAnOpenRow) {
    ASSERT_FALSE(PrefManager::slowScannerInUse());
    QPointer<RilevazioniEditRowDialog> editor = openRow();
    ASSERT_FALSE(editor.isNull());
    RecordedSounds sounds;

    UserDriver::send(QStringLiteral("750123\r"), {300ms, 65ms, 72ms, 61ms, 74ms, 68ms, 70ms},
                     {34ms, 41ms, 30ms, 38ms, 42ms, 31ms, 36ms});
    scanJudged();

    EXPECT_TRUE(storedRows().isEmpty()) << storedRows().join(", ").toStdString();
    EXPECT_TRUE(toasts().contains(WedgeScanWatch::doubtText)) << toasts().join(", ").toStdString();
    EXPECT_EQ(sounds.errors(), 1);
    ASSERT_FALSE(editor.isNull()) << "the code's Return confirmed the row";
    EXPECT_TRUE(editor->quantita()->value().isEmpty()) << editor->quantita()->value().toStdString();
}

TEST_F(ScanAtTheCounterTest, AScanRightAfterTheReturnThatConfirmsARowOpensTheNextRowForItsArticle) {
    QStringList expected;
    QString open = QStringLiteral("8000000000006");
    scanNext(open);
    ASSERT_NE(waitForEditorPage<RilevazioniEditRowDialog>(), nullptr);
    processEventsFor(200ms);
    for (const ScanAfterAKey& scan : scansAfterAKey()) {
        SCOPED_TRACE(scan.name());
        QPointer<RilevazioniEditRowDialog> confirmed = waitForEditorPage<RilevazioniEditRowDialog>();
        toastHost->dismissAll();
        RecordedSounds sounds;

        UserDriver::type(QStringLiteral("2"));
        UserDriver::hit(Qt::Key_Return);
        scan.scan();

        expected << open + "=2";
        ASSERT_TRUE(processEventsUntil([&] { return storedRows().size() == expected.size(); }));
        RilevazioniEditRowDialog* next = nullptr;
        ASSERT_TRUE(processEventsUntil([&] {
            next = DialogDriver::visible<RilevazioniEditRowDialog>();
            return next && next != confirmed && UserDriver::visible(QStringLiteral("CONFERMA"));
        })) << "the scan was lost";
        scanJudged();
        EXPECT_EQ(storedRows(), expected) << "the row was confirmed as typed, and only once";
        EXPECT_TRUE(next->quantita()->value().isEmpty()) << next->quantita()->value().toStdString();
        EXPECT_FALSE(toasts().contains(openRowFirst));
        EXPECT_EQ(sounds.errors(), 0);
        open = scan.code;
    }
    // The last row opened is the last code's: confirmed, it is stored with that code.
    UserDriver::type(QStringLiteral("2"));
    UserDriver::press(Qt::Key_Return);
    expected << open + "=2";
    EXPECT_TRUE(processEventsUntil([&] { return storedRows() == expected; }))
        << storedRows().join(", ").toStdString();
}

TEST_F(ScanAtTheCounterTest, AScanWhileTheCountStillCountsTheLastCodeIsRefusedSayingToWait) {
    QTest::mouseClick(detailAction("quickModeAction"), Qt::LeftButton);
    processEventsFor(50ms);
    RecordedSounds sounds;
    scanWhileTheLastIsStored(QStringLiteral("8000000000006"), QStringLiteral("AB 12345"),
                             [] { return details()->busy(); });
    ASSERT_FALSE(HasFatalFailure());
    const bool toldToWait = toasts().contains(waitForTheLast);
    const bool countedInTurn = storedRows() == QStringList{"8000000000006=1", "AB 12345=1"};
    EXPECT_TRUE(toldToWait || countedInTurn) << toasts().join(", ").toStdString();
    EXPECT_FALSE(toasts().contains(notReadHere));
    if (toldToWait) {
        EXPECT_EQ(storedRows(), QStringList{"8000000000006=1"});
        EXPECT_EQ(sounds.errors(), 1);
        // Once the count is done with the last code, the next one is counted.
        UserDriver::scan(QStringLiteral("AB 12345"), 5ms);
        EXPECT_TRUE(processEventsUntil([this] {
            return storedRows() == QStringList{"8000000000006=1", "AB 12345=1"};
        }));
    }
}

// A person's 5 typed on the count page 80 ms before a Bluetooth scanner's code, still held down when the
// code's first key comes, is never read into it: the code is counted alone, and only its own article.
TEST_F(ScanAtTheCounterTest, APersonsKeyJustBeforeASlowScannersCodeIsNeverCountedWithIt) {
    QStringList expected;
    for (const auto pace : {55ms, 60ms}) {
        SCOPED_TRACE(testing::Message() << "a code at " << pace.count() << " ms a key");
        toastHost->dismissAll();
        UserDriver::type(QStringLiteral("5"));
        UserDriver::scan(QStringLiteral("8012345000289"), pace, UserDriver::Terminator::Return, 80ms);
        scanJudged();
        RilevazioniEditRowDialog* editor = waitForEditorPage<RilevazioniEditRowDialog>();
        ASSERT_NE(editor, nullptr) << "the code was not read: " << toasts().join(", ").toStdString();
        EXPECT_FALSE(toasts().contains(QStringLiteral("Articolo non trovato")));
        EXPECT_FALSE(toasts().contains(WedgeScanWatch::doubtText));
        typeAndConfirm(QStringLiteral("3"));
        expected << QStringLiteral("8012345000289=3");
        ASSERT_TRUE(processEventsUntil([&] { return storedRows() == expected; }))
            << storedRows().join(", ").toStdString();
        ASSERT_TRUE(processEventsUntil([] { return !DialogDriver::visible<RilevazioniEditRowDialog>(); }));
    }
    EXPECT_EQ(storedRows(), expected);
}
