/*
 * Works the row editor of a document with a key and a scan that follows it at once, and checks
 * which of the two takes effect. SetUp stores barcodes and opens an empty document; each test then
 * runs through scansAfterAKey(), with the stored DocR rows, the toasts and the error sounds as
 * evidence. After Return the row is saved and the scan opens the next editor, while after Tab or a
 * digit the scan is refused and the open editor stays. The editor must have finished loading
 * before the key is sent.
 */
#include "DialogDriver.h"
#include "DocumentiFixture.h"
#include "EditorPages.h"
#include "InfoCells.h"
#include "ScanAfterAKey.h"
#include "screens/documenti/DocumentiEditRowPagesDialog.h"
#include "screens/documenti/DocumentiRowSchedaFragment.h"
#include "screens/documenti/DocumentiScreens.h"
#include "screens/documenti/WidgetDocumentoDialogs.h"
#include "shell/ToastHost.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/NumberDialog.h"

#include <QApplication>
#include <QPointer>

using namespace std::chrono_literals;

namespace {
// A document at the counter, with the real row editor: the person works on a row and scans the next
// article at once.
class DocumentiScanAtTheCounterTest : public DocumentiFixture {
protected:
    // Installed in the constructor because SetUp, which runs later, already opens a document with
    // these screens.
    DocumentiScanAtTheCounterTest() {
        WidgetDocumentoDialogs::install();
        DocumentiScreens::registerAll();
    }
    ~DocumentiScanAtTheCounterTest() override { DocumentoDialogs::install(nullptr); }

    void SetUp() override {
        DocumentiFixture::SetUp();
        // articleOf() repeats this mapping by hand, so a barcode added or moved here has to be
        // changed there too.
        company.insert("Barcodes", {{"barcode", "8012345000289"}, {"codiceArticolo", "00002"}});
        company.insert("Barcodes", {{"barcode", "AB 12345"}, {"codiceArticolo", "00002"}});
        company.insert("Barcodes", {{"barcode", "LOT.2024"}, {"codiceArticolo", "00001"}});
        window.showDrawerButton();
        open(newEmptyDoc());
    }

    // The stored rows, oldest first: "article=quantity".
    QStringList rows() {
        QStringList stored;
        // QString::number writes a whole double without decimals, so one piece of article 00001
        // reads "00001=1".
        for (const QVariantMap& row : company.rows(QStringLiteral("DocR"), "id"))
            stored << row.value("articolo").toString() + "=" +
                          QString::number(row.value("quantita").toDouble());
        return stored;
    }

    static DocumentiEditRowPagesDialog* rowEditor() {
        return waitForEditorPage<DocumentiEditRowPagesDialog>();
    }

    // Scans the first article's code and waits for its row editor to have loaded and be seen.
    static DocumentiEditRowPagesDialog* scanIntoLoadedEditor() {
        // The empty second argument types no quantity, so the row keeps the one the editor
        // proposes.
        auto* editor = scanIntoEditor<DocumentiEditRowPagesDialog>(QStringLiteral("8001234567890"), {});
        if (editor && processEventsUntil([editor] { return !editor->loading(); }))
            processEventsFor(200ms);
        return editor;
    }

    // Whatever is not one of the two codes of article 00002 counts as 00001, which covers both
    // LOT.2024 and the code that opens the first editor.
    static QString articleOf(const QString& code) {
        return code == QLatin1String("8012345000289") || code == QLatin1String("AB 12345")
                   ? QStringLiteral("00002")
                   : QStringLiteral("00001");
    }
};
} // namespace

TEST_F(DocumentiScanAtTheCounterTest, AScanRightAfterTheReturnThatConfirmsARowOpensTheNextRowForItsArticle) {
    QStringList expected;
    // Holds the code whose row is open now. The row saved in a round belongs to the scan of the
    // round before, so the first round expects "00001=1" whatever code it scans itself.
    QString open = QStringLiteral("8001234567890");
    ASSERT_NE(scanIntoEditor<DocumentiEditRowPagesDialog>(open, {}), nullptr);
    for (const ScanAfterAKey& scan : scansAfterAKey()) {
        SCOPED_TRACE(scan.name());
        // A QPointer, since the editor may be deleted once confirmed; it then turns null and the
        // comparison with the next editor still works.
        QPointer<DocumentiEditRowPagesDialog> confirmed = rowEditor();
        ASSERT_FALSE(confirmed.isNull());
        ASSERT_TRUE(processEventsUntil([&] { return !confirmed->loading(); }));
        processEventsFor(200ms);
        toastHost->dismissAll();
        // Created anew in each round, so the error count below covers this round's key and scan
        // alone.
        RecordedSounds sounds;

        // Nothing here waits between the Return and the scan: the code arrives while the confirmed
        // editor may still be in front.
        UserDriver::hit(Qt::Key_Return);
        scan.scan();

        expected << articleOf(open) + "=1";
        ASSERT_TRUE(processEventsUntil([&] { return rows().size() == expected.size(); }));
        DocumentiEditRowPagesDialog* next = nullptr;
        // The confirmed editor can still be visible while it closes, so it is ruled out by name;
        // the new one counts only once its CONFERMA is visible.
        ASSERT_TRUE(processEventsUntil([&] {
            next = DialogDriver::visible<DocumentiEditRowPagesDialog>();
            return next && next != confirmed && UserDriver::visible(QStringLiteral("CONFERMA"));
        })) << "the scan was lost";
        scanJudged();
        EXPECT_EQ(rows(), expected) << "the row was confirmed once, as it was";
        EXPECT_EQ(next->row().articolo, articleOf(scan.code));
        EXPECT_FALSE(toasts().contains(openRowFirst));
        EXPECT_EQ(sounds.errors(), 0);
        open = scan.code;
    }
    // The editor opened by the last scan is still there. Escape drops it, so the rows must stay at
    // one for each round.
    UserDriver::press(Qt::Key_Escape);
    EXPECT_TRUE(
        processEventsUntil([] { return DialogDriver::visible<DocumentiEditRowPagesDialog>() == nullptr; }));
    // Leaves time for a late save to show up before the rows are compared again.
    processEventsFor(300ms);
    EXPECT_EQ(rows(), expected);
}

TEST_F(DocumentiScanAtTheCounterTest, AScanRightAfterTabInTheRowEditorIsRefusedAndConfirmsNothing) {
    for (const ScanAfterAKey& scan : scansAfterAKey()) {
        SCOPED_TRACE(scan.name());
        QPointer<DocumentiEditRowPagesDialog> editor = scanIntoLoadedEditor();
        ASSERT_FALSE(editor.isNull());
        toastHost->dismissAll();
        RecordedSounds sounds;

        // Tab only moves inside the editor, so unlike Return it leaves a row open for the scan to
        // run into.
        UserDriver::type(QStringLiteral("\t"));
        scan.scan();
        scanJudged();

        EXPECT_TRUE(rows().isEmpty()) << rows().join(", ").toStdString();
        EXPECT_TRUE(toasts().contains(openRowFirst)) << toasts().join(", ").toStdString();
        // One sound for the whole code, not one for each of its keys.
        EXPECT_EQ(sounds.errors(), 1);
        // The pointer is null if the scan closed the editor, so this also guards the use of editor
        // further down.
        ASSERT_FALSE(editor.isNull()) << "the scan's Return confirmed the open row";
        EXPECT_EQ(rowEditor(), editor.data()) << "the editor stays";

        // Closed without confirming, so that the next round starts from the document with no row
        // stored.
        DialogDriver::click(editor->closeButton());
        ASSERT_TRUE(processEventsUntil(
            [] { return DialogDriver::visible<DocumentiEditRowPagesDialog>() == nullptr; }));
    }
    processEventsFor(300ms);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(DocumentiScanAtTheCounterTest, AScanRightAfterADigitOfTheQuantityIsRefusedAndTheDigitStays) {
    for (const ScanAfterAKey& scan : scansAfterAKey()) {
        SCOPED_TRACE(scan.name());
        QPointer<DocumentiEditRowPagesDialog> editor = scanIntoLoadedEditor();
        ASSERT_FALSE(editor.isNull());
        // Kept to prove at the end that nothing typed in the number dialog reached the row.
        const QString shown = InfoCells::value(editor->scheda(), QStringLiteral("Quantità"));
        ASSERT_TRUE(InfoCells::tap(editor->scheda(), QStringLiteral("Quantità")));
        NumberDialog* quantity = nullptr;
        // The assignment inside the condition keeps the dialog that ended the wait.
        ASSERT_TRUE(processEventsUntil([&] { return (quantity = DialogDriver::visible<NumberDialog>()); }));
        processEventsFor(250ms);
        toastHost->dismissAll();
        RecordedSounds sounds;

        // The quantity shown at the start is selected: the digit takes its place.
        UserDriver::type(QStringLiteral("6"));
        scan.scan();
        scanJudged();

        EXPECT_TRUE(toasts().contains(notReadHere)) << toasts().join(", ").toStdString();
        EXPECT_EQ(sounds.errors(), 1);
        ASSERT_EQ(DialogDriver::visible<NumberDialog>(), quantity) << "the scan's Return confirmed it";
        // Exactly 6: digits of the scanned code that slipped into the field would have made the
        // number longer.
        EXPECT_EQ(quantity->value(), std::optional<double>(6));
        ASSERT_FALSE(editor.isNull());
        EXPECT_EQ(InfoCells::value(editor->scheda(), QStringLiteral("Quantità")), shown);

        // The dialogs close from the top down: first the number, given up with Escape, then the
        // row editor under it.
        UserDriver::press(Qt::Key_Escape);
        ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<NumberDialog>() == nullptr; }));
        processEventsFor(250ms);
        DialogDriver::click(editor->closeButton());
        ASSERT_TRUE(processEventsUntil(
            [] { return DialogDriver::visible<DocumentiEditRowPagesDialog>() == nullptr; }));
    }
    processEventsFor(300ms);
    EXPECT_TRUE(rows().isEmpty());
}
