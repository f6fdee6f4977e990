/*
 * Follows a quick stock adjustment from the code to the list: a typed or scanned text is resolved
 * to an article, an editor asks for the new stock, the server gets a request and a row appears.
 * SetUp stores barcodes that clash with article codes, so the order of the lookups shows in which
 * article is adjusted. adjustedCodes reads what the server received and shownRows what the list
 * displays, which keeps sending and listing apart. The steps run on the event loop, so the tests
 * wait for a result before they compare.
 */
#include "screens/articoli/RettificaRapidaFragment.h"

#include "EditorPages.h"
#include "ScanScreensFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "screens/articoli/ArticoloQuantita.h"
#include "screens/articoli/RettificaRapidaEditRowDialog.h"
#include "screens/articoli/RettificaRapidaListItem.h"
#include "shell/OverlayRoute.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <algorithm>

using namespace std::chrono_literals;

namespace {
class RettificaRapidaFragmentTest : public ScanScreensFixture {
protected:
    void SetUp() override {
        addIva("22", 22);
        // magazzinoDef is the warehouse that the first test finds again in the request.
        loadParamsWithRights({}, {{"magazzinoDef", "M1"}, {"decQuantita", 2}});
        addArticolo("00123", {{"descrizione", "Tasselli"}});
        addArticolo("00777", {{"descrizione", "Rondelle"}});
        // The flagDBA of -1 sets this article apart from the other two; it is the one whose
        // adjustment is refused.
        addArticolo("00900", {{"descrizione", "Kit montaggio"}, {"flagDBA", -1}});
        // Barcodes that look like codes: the code wins below six characters.
        company.insert("Barcodes", {{"codiceArticolo", "00777"}, {"barcode", "00123"}});
        // Padded to five digits this would be 04567, which no article has, so only the barcode can
        // match.
        company.insert("Barcodes", {{"codiceArticolo", "00777"}, {"barcode", "4567"}});
        // Looks like the code 00777 but belongs to 00123, so a lookup by code would adjust the
        // wrong article.
        company.insert("Barcodes", {{"codiceArticolo", "00123"}, {"barcode", "000777"}});
        list = new RettificaRapidaFragment(drawerView());
        show(list);
    }

    QList<RettificaRapidaListItem*> rows() const { return visibleRows<RettificaRapidaListItem>(); }
    QStringList shownRows() const {
        QStringList texts;
        for (auto* row : rows())
            texts << row->descrizione()->text() + " " + row->esistenza()->text();
        return texts;
    }
    // The requests in the order received, including any the server answered with an error.
    QStringList adjustedCodes() const {
        QStringList codes;
        for (const auto& request : server.requestsAt("/articolo/magazzino/rettifica"))
            codes << request.query.queryItemValue("articolo");
        return codes;
    }
    RettificaRapidaEditRowDialog* waitForEditor() {
        RettificaRapidaEditRowDialog* dialog = nullptr;
        processEventsUntil([&] { return (dialog = editor<RettificaRapidaEditRowDialog>()) != nullptr; });
        // The editor can be found while its transition is still running, so the keys and clicks
        // that follow wait until it is over, with 50 ms to spare.
        processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);
        return dialog;
    }
    // Scans the code and gives the new stock in the editor.
    void adjust(const QString& code, const QString& typed) {
        typeInScanBar(code);
        RettificaRapidaEditRowDialog* dialog = waitForEditor();
        ASSERT_NE(dialog, nullptr);
        confirmEditor(dialog, typed);
        // Waits for the editor to go but not for the answer, so callers still have to wait for the
        // row or the toast.
        processEventsUntil([] { return editor<RettificaRapidaEditRowDialog>() == nullptr; });
    }

    RettificaRapidaFragment* list = nullptr;
};
} // namespace

TEST_F(RettificaRapidaFragmentTest, ShortTextsAreArticleCodesFirstAndTheListShowsTheReturnedStock) {
    EXPECT_EQ(title(), QStringLiteral("Rettifica Rapida"));
    // 123 is padded to 00123 before the lookup.
    adjust("123", "12,5");
    ASSERT_TRUE(processEventsUntil([this] { return rows().size() == 1; }));
    EXPECT_EQ(adjustedCodes(), QStringList({"00123"}));
    EXPECT_EQ(server.requestsAt("/articolo/magazzino/rettifica")[0].query.queryItemValue("magazzino"), "M1");
    EXPECT_EQ(shownRows(), QStringList({"Tasselli 12,5"}));

    // "00123" is also a barcode of another article: the code wins.
    adjust("00123", "4");
    // Six characters are only a barcode, even when they name a code once padded.
    adjust("000777", "0");
    ASSERT_TRUE(processEventsUntil([this] { return rows().size() == 3; }));
    // Three ways to the same article: the padded 123, the code 00123 and the barcode 000777.
    EXPECT_EQ(adjustedCodes(), QStringList({"00123", "00123", "00123"}));
    // Each adjustment adds a row of its own, so an article adjusted again is listed again and its
    // earlier row keeps the old stock.
    EXPECT_EQ(shownRows(), QStringList({"Tasselli 12,5", "Tasselli 4", "Tasselli 0"}));
}

TEST_F(RettificaRapidaFragmentTest, ShortDigitsThatAreNoCodeAreTriedAsABarcode) {
    // No article has this code, so the barcode is tried next and leads to 00777.
    wedgeScan("4567");
    RettificaRapidaEditRowDialog* dialog = waitForEditor();
    ASSERT_NE(dialog, nullptr);
    confirmEditor(dialog, "3");
    ASSERT_TRUE(processEventsUntil([this] { return rows().size() == 1; }));
    EXPECT_EQ(adjustedCodes(), QStringList({"00777"}));
    EXPECT_EQ(shownRows(), QStringList({"Rondelle 3"}));
}

TEST_F(RettificaRapidaFragmentTest, AnAutomaticBillOfMaterialsArticleIsRefused) {
    typeInScanBar("900");
    ASSERT_TRUE(processEventsUntil(
        [this] { return toasts().contains("Impossibile rettificare articoli a distinta base automatica"); }));
    // The refusal comes before the editor opens, so no quantity is ever asked for.
    EXPECT_EQ(editor<RettificaRapidaEditRowDialog>(), nullptr);
    EXPECT_TRUE(adjustedCodes().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(RettificaRapidaFragmentTest, NothingFoundOrCancelledSendsNothing) {
    // Neither a code nor a barcode from SetUp.
    typeInScanBar("55555");
    ASSERT_TRUE(processEventsUntil([this] { return toasts().contains("Articolo non trovato"); }));

    typeInScanBar("123");
    RettificaRapidaEditRowDialog* dialog = waitForEditor();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return editor<RettificaRapidaEditRowDialog>() == nullptr; }));
    // A request that must not be sent cannot be waited for, so this leaves it time to show up.
    processEventsFor(100ms);
    EXPECT_TRUE(adjustedCodes().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(RettificaRapidaFragmentTest, ARefusedAdjustmentIsNotListed) {
    // Only the adjustment call fails: the article is still found and the editor opens, so the
    // error comes after the confirmation.
    server.failWithStatus("/articolo/magazzino/rettifica", 500);
    adjust("123", "8");
    ASSERT_TRUE(processEventsUntil([this] { return !toasts().isEmpty(); }));
    processEventsFor(100ms);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(RettificaRapidaFragmentTest, ARefreshOfTheListEmptiesIt) {
    adjust("123", "2");
    adjust("777", "6");
    ASSERT_TRUE(processEventsUntil([this] { return rows().size() == 2; }));
    EXPECT_EQ(shownRows(), QStringList({"Tasselli 2", "Rondelle 6"}));
    // The refresh comes over the event bus and does not bring the rows back: the list holds just
    // the adjustments made since it was last emptied.
    eventbus().fire(NeedRefreshEvent());
    ASSERT_TRUE(processEventsUntil([this] {
        QWidget* empty = list->findChild<QWidget*>(QStringLiteral("emptyBody"));
        return empty && empty->isVisible();
    }));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(RettificaRapidaFragmentTest, TheOpenEditorRefusesAScanLeavesOnEscapeAndConfirmsOnReturn) {
    window.showDrawerButton();
    for (const EditorInput input : editorInputs) {
        SCOPED_TRACE(nameOf(input));
        // Requests add up over the rounds of the loop, so each round is measured against what was
        // there before it.
        const QStringList before = adjustedCodes();
        // Opens the editor on 00123 with 5 typed but not confirmed. The 4567 sent next belongs to
        // 00777, so a scan that got through would show as a different article.
        auto* dialog = scanIntoEditor<RettificaRapidaEditRowDialog>(QStringLiteral("000777"), "5");
        ASSERT_NE(dialog, nullptr);
        sendToEditor(input, QStringLiteral("4567"), dialog, [this] { return toasts(); });
        // A scan has to leave the 5 as it was and the editor open, so Return is still needed here.
        // The other inputs close the editor by themselves.
        if (isScan(input)) {
            EXPECT_EQ(dialog->block()->valueLabel()->text(), QStringLiteral("5"));
            EXPECT_EQ(adjustedCodes(), before);
            UserDriver::press(Qt::Key_Return);
        }
        EXPECT_TRUE(processEventsUntil([] { return editor<RettificaRapidaEditRowDialog>() == nullptr; }));
        // Escape sends nothing; the other inputs end in exactly one more request for 00123.
        const QStringList sent = input == EditorInput::Escape ? before : before + QStringList{"00123"};
        EXPECT_TRUE(processEventsUntil([&] { return adjustedCodes() == sent; }));
        processEventsFor(200ms);
        // Compared a second time after the pause, because the first match could come before a late
        // extra request.
        EXPECT_EQ(adjustedCodes(), sent) << "nothing is sent for the refused code";
    }
}

TEST_F(RettificaRapidaFragmentTest, TheListHearsTheScannerAgainOnceTheEditorIsConfirmed) {
    window.showDrawerButton();
    // The second code is scanned after the first editor was confirmed, so its editor opens only if
    // the list is listening again.
    for (const QString& code : {QStringLiteral("000777"), QStringLiteral("4567")}) {
        SCOPED_TRACE(code.toStdString());
        scanNext(code);
        ASSERT_NE(waitForEditorPage<RettificaRapidaEditRowDialog>(), nullptr);
        typeAndConfirm(QStringLiteral("5"));
    }
    EXPECT_TRUE(processEventsUntil([this] { return rows().size() == 2; }));
    // One request for each scan, in scan order: 000777 is a barcode of 00123 and 4567 one of
    // 00777.
    EXPECT_EQ(adjustedCodes(), (QStringList{"00123", "00777"}));
}
