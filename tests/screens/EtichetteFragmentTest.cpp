/*
 * Drives the label list screen as a user would, through scans, clicks, swipes and key presses, and
 * checks the outcome in the rows shown, in the Etichette table and in the print requests recorded
 * by the fake services. Tests seed the table and the preferences first, then open the screen,
 * because opening waits for the first load. Work started by a click or scan finishes later in the
 * event loop, so a test polls for a visible result before it checks the table or that something
 * did not happen. A second fixture reaches the same label editor from the article catalogue, and a
 * last test opens the screen from the drawer.
 */
#include "screens/etichette/EtichetteFragment.h"

#include "DialogDriver.h"
#include "EditorPages.h"
#include "HomePageFixture.h"
#include "ScanScreensFixture.h"
#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "core/PreferenceStore.h"
#include "data/SqliteConnection.h"
#include "screens/articoli/ArticoliListItem.h"
#include "screens/articoli/ArticoliMoreOptions.h"
#include "screens/articoli/ArticoloQuantita.h"
#include "screens/articoli/RettificaRapidaFragment.h"
#include "screens/articoli/RettificaRapidaScreens.h"
#include "screens/etichette/EtichetteBottomSheet.h"
#include "screens/etichette/EtichetteEditRowDialog.h"
#include "screens/etichette/EtichetteListItem.h"
#include "screens/etichette/EtichetteReportBottomSheet.h"
#include "screens/etichette/EtichetteScreens.h"
#include "shell/DrawerCommand.h"
#include "shell/HomePage.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/OverlayRoute.h"
#include "shell/Scaffold.h"
#include "shell/ScreenRegistry.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"
#include "widgets/DeleteSlidable.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <algorithm>

using namespace std::chrono_literals;

namespace {
// Shared ground for the label tests: it seeds the company database, opens the screen, and offers
// one helper for each side being compared, with badges() for the screen, stored() for the table
// and prints() for what was sent.
class EtichetteFragmentTest : public ScanScreensFixture {
protected:
    // Runs before each test, so the preferences set here are defaults: a test that needs another
    // printer type overrides it before calling open() or showing the catalogue.
    void SetUp() override {
        addIva("22", 22);
        addListino("1", "Listino base");
        // listinoDef refers to the price list with code 1 added just above.
        loadParamsWithRights({}, {{"listinoDef", "1"}});
        addArticolo("00001", {{"descrizione", "Viti inox"}});
        addArticolo("00002", {{"descrizione", "Bulloni"}});
        // Only 00001 gets a barcode, so a scan of 8001234 yields "Viti inox", while 00002 enters
        // the tests through rows written directly to the table.
        company.insert("Barcodes", {{"codiceArticolo", "00001"}, {"barcode", "8001234"}});
        // With this type the prints reach labelService, which is where prints() reads them;
        // orvane_plus sends them to the ERP server instead.
        PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_pos);
    }

    // Returns once the first page has loaded, so labels added before the call are already among
    // the rows. The pointer is also kept in the fixture for the lambdas that poll the screen.
    EtichetteFragment* open(int width = 400) {
        list = new EtichetteFragment(drawerView());
        show(list, width);
        processEventsUntil([this] { return list->modelsBloc().state().isLoaded(); });
        return list;
    }

    // Writes straight to the table, bypassing the screen, so call it before open(). A printed
    // label is stored as -1 and an unprinted one as 0, the same values printedCount() and the
    // tests look for.
    void addLabel(const QString& codice, double quantita, bool printed = false) {
        company.insert("Etichette",
                       {{"codiceArticolo", codice}, {"quantita", quantita}, {"printed", printed ? -1 : 0}});
    }

    // The rows shown, top to bottom.
    QList<EtichetteListItem*> rows() const { return visibleRows<EtichetteListItem>(); }
    // Joins quantity and colour into one text per row, top to bottom: an unprinted label of 3
    // gives "3/rosso", a printed one "3/verde". Any colour other than printedColor counts as
    // rosso.
    QStringList badges() const {
        QStringList texts;
        for (auto* row : rows())
            texts << row->badge()->text() +
                         (row->badgeColor() == EtichetteListItem::printedColor ? "/verde" : "/rosso");
        return texts;
    }
    // Queries the table on each call, so it tells what was saved, whatever the list currently
    // displays.
    QList<QVariantMap> stored() { return company.rows("Etichette"); }
    qsizetype printedCount() {
        // One local copy is needed: stored() returns a new list each time, and begin and end must
        // belong to the same one.
        const auto all = stored();
        return std::count_if(all.begin(), all.end(),
                             [](const QVariantMap& row) { return row.value("printed").toInt() == -1; });
    }

    // Returns null if the sheet never shows. It returns a pointer instead of asserting because
    // fatal gtest assertions only work in functions returning void.
    EtichetteBottomSheet* openOptions() {
        DialogDriver::click(action("optionsAction"));
        EtichetteBottomSheet* sheet = nullptr;
        processEventsUntil(
            [&] { return (sheet = DialogDriver::visible<EtichetteBottomSheet>()) != nullptr; });
        // Lets the opening transition finish, with 50 ms to spare, so that a click that follows
        // lands on an entry at its final position.
        processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);
        return sheet;
    }
    // The entry is the object name of a widget inside the sheet and must exist there, since the
    // click needs a real widget. A failed assertion here leaves only this helper, and the calling
    // test goes on.
    void choose(const QString& entry) {
        EtichetteBottomSheet* sheet = openOptions();
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->findChild<QWidget*>(entry), Qt::LeftButton);
    }
    // Gives false if a sheet is still visible when the wait runs out, so callers wrap it in an
    // assertion.
    bool sheetClosed() {
        return processEventsUntil([] { return DialogDriver::visible<EtichetteBottomSheet>() == nullptr; });
    }
    // The items of every print the label service received, each "code x count".
    QList<QStringList> prints() const {
        QList<QStringList> sent;
        // Each request adds one list, even if its body has no items, so the outer size is the
        // number of prints. An item with articolo 00001 and count 4 becomes "00001 x 4".
        for (const auto& request : labelService.prints()) {
            QStringList items;
            for (const auto& item : QJsonDocument::fromJson(request.body).object().value("items").toArray())
                items << QStringLiteral("%1 x %2")
                             .arg(item.toObject().value("articolo").toString())
                             .arg(item.toObject().value("count").toDouble());
            sent << items;
        }
        return sent;
    }

    // Null until open() is called; the catalogue tests never open this screen and so must not use
    // it.
    EtichetteFragment* list = nullptr;
};
} // namespace

// Follows three scans from the list to the table, then to the printer and back to the badges.
// Three scans of the same article must stay three labels of 1, not become one label of 3.
TEST_F(EtichetteFragmentTest, QuickModeAddsOneLabelPerScanAndStampaTurnsThemGreen) {
    open();
    EXPECT_EQ(title(), QStringLiteral("Etichette"));
    EXPECT_EQ(actionNames(), QStringList({"quickModeAction", "optionsAction"}));
    DialogDriver::click(action("quickModeAction"));
    // The mode must be on before the first scan, because out of quick mode a scan opens the editor
    // instead of adding a row.
    ASSERT_TRUE(processEventsUntil([this] { return list->isQuickMode(); }));

    for (int i = 0; i < 3; ++i) {
        wedgeScan("8001234");
        // Waits for each scan's row before sending the next, so a lost or doubled scan fails at
        // its own count: one row after the first, two after the second.
        ASSERT_TRUE(processEventsUntil([&] { return rows().size() == i + 1; }));
    }
    EXPECT_EQ(editor<EtichetteEditRowDialog>(), nullptr);
    EXPECT_EQ(badges(), QStringList({"1/rosso", "1/rosso", "1/rosso"}));
    ASSERT_EQ(stored().size(), 3);
    // Newest on top.
    EXPECT_GT(rows()[0]->item().id, rows()[2]->item().id);
    EXPECT_EQ(rows()[0]->descrizione()->text(), QStringLiteral("Viti inox"));

    choose("stampa");
    ASSERT_TRUE(processEventsUntil([this] {
        return badges() == QStringList({"1/verde", "1/verde", "1/verde"});
    }));
    // One request carries the three labels as separate items.
    EXPECT_EQ(prints(), QList<QStringList>({{"00001 x 1", "00001 x 1", "00001 x 1"}}));
    // The badges only prove what the screen shows; this checks that the mark was saved as well.
    for (const QVariantMap& row : stored())
        EXPECT_EQ(row.value("printed").toInt(), -1);
    EXPECT_TRUE(toasts().contains("Etichette inviate in stampa")) << toasts().join(" | ").toStdString();
}

// Seeds 55 unprinted labels and one printed, 56 rows in total, against a page of 50. A print that
// took its labels from the loaded rows could send at most 50.
TEST_F(EtichetteFragmentTest, StampaSendsEveryUnprintedLabelOfTheListBeyondTheLoadedPage) {
    for (int i = 0; i < 55; ++i)
        addLabel("00002", 2);
    addLabel("00001", 4, true);
    open();
    // Precondition of the whole test: if the page held all 56 rows, the checks below would no
    // longer prove that unloaded labels are sent.
    ASSERT_EQ(list->modelsBloc().itemsCount(), 50);

    choose("stampa");
    ASSERT_TRUE(processEventsUntil([this] { return labelService.prints().size() == 1; }));
    // The 55 labels just sent plus the one that was already printed make 56.
    ASSERT_TRUE(processEventsUntil([this] { return printedCount() == 56; }));
    EXPECT_EQ(prints()[0].size(), 55);
    EXPECT_FALSE(prints()[0].contains("00001 x 4"));

    // Everything is printed now: "Stampa" sends nothing and says so, "Stampa tutte" sends all again.
    choose("stampa");
    // The sheet has to be gone before choose() runs again, or openOptions() could pick up the one
    // still closing.
    ASSERT_TRUE(sheetClosed());
    ASSERT_TRUE(processEventsUntil([this] { return toasts().contains("Nessuna etichetta da stampare"); }));
    EXPECT_EQ(labelService.prints().size(), 1u);
    choose("stampaTutte");
    ASSERT_TRUE(processEventsUntil([this] { return labelService.prints().size() == 2; }));
    EXPECT_EQ(prints()[1].size(), 56);
    EXPECT_TRUE(prints()[1].contains("00001 x 4"));
    // Gives a late write time to land: printing again must leave the 56 marks as they are.
    processEventsFor(100ms);
    EXPECT_EQ(printedCount(), 56);
}

// The point-of-sale service's refusal is told by its call, in its own words.
TEST_F(EtichetteFragmentTest, ARefusedPrintMarksNothingAndSaysSo) {
    addLabel("00001", 1);
    // Makes the fake label service answer with a failure, so the request is made but the print
    // does not succeed.
    labelService.printResult = false;
    labelService.printError = QStringLiteral("Stampante senza carta");
    open();
    choose("stampa");
    ASSERT_TRUE(processEventsUntil([this] { return toasts().contains("Si è verificato un errore"); }));
    // There is no event to wait for when nothing should change, so the loop runs a little longer
    // to let a wrong mark appear before the badge and the table are checked.
    processEventsFor(100ms);
    EXPECT_EQ(badges(), QStringList({"1/rosso"}));
    EXPECT_EQ(stored()[0].value("printed").toInt(), 0);
}

// The toast shows that the click has been handled, which is what gives meaning to the checks that
// nothing was sent or marked.
TEST_F(EtichetteFragmentTest, WithoutALabelPrinterStampaSaysSoAndSendsNothing) {
    PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::none);
    addLabel("00001", 1);
    open();
    choose("stampa");
    ASSERT_TRUE(
        processEventsUntil([this] { return toasts().contains("Nessuna stampante per etichette definita"); }));
    EXPECT_TRUE(labelService.prints().empty());
    EXPECT_EQ(stored()[0].value("printed").toInt(), 0);
}

// The quantity typed goes into a single row, so 3 gives one label row of 3 rather than three rows.
// The second half repeats the scan and closes the editor, which must leave that one row alone.
TEST_F(EtichetteFragmentTest, OutOfQuickModeTheEditorAsksHowManyAndCancellingAddsNothing) {
    open();
    typeInScanBar("8001234");
    EtichetteEditRowDialog* dialog = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (dialog = editor<EtichetteEditRowDialog>()) != nullptr; }));
    processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);
    confirmEditor(dialog, "3");
    ASSERT_TRUE(processEventsUntil([this] { return rows().size() == 1; }));
    EXPECT_EQ(badges(), QStringList({"3/rosso"}));
    EXPECT_EQ(stored()[0].value("quantita").toDouble(), 3);

    typeInScanBar("8001234");
    ASSERT_TRUE(processEventsUntil([&] { return (dialog = editor<EtichetteEditRowDialog>()) != nullptr; }));
    processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);
    DialogDriver::click(dialog->closeButton());
    ASSERT_TRUE(processEventsUntil([] { return editor<EtichetteEditRowDialog>() == nullptr; }));
    // Leaves time for a row wrongly added on closing to show up.
    processEventsFor(100ms);
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(EtichetteFragmentTest, AnUnknownBarcodeAddsNothing) {
    open();
    // In quick mode a recognised article would be stored at once with no editor in between, so an
    // empty table here really means that nothing was added.
    DialogDriver::click(action("quickModeAction"));
    wedgeScan("99999999");
    ASSERT_TRUE(processEventsUntil([this] { return toasts().contains("Articolo non trovato"); }));
    EXPECT_TRUE(stored().isEmpty());
}

// Editing replaces the quantity, from 5 to 1, and keeps the printed mark at -1, so the badge goes
// from "5/verde" to "1/verde".
TEST_F(EtichetteFragmentTest, ATappedRowIsEditedAndStaysPrinted) {
    addLabel("00001", 5, true);
    open();
    ASSERT_EQ(rows().size(), 1);
    QTest::mouseClick(rows()[0], Qt::LeftButton);
    EtichetteEditRowDialog* dialog = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (dialog = editor<EtichetteEditRowDialog>()) != nullptr; }));
    processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);
    // The hint shows 5, but an empty text confirms one label.
    confirmEditor(dialog, QString());
    ASSERT_TRUE(processEventsUntil([this] { return badges() == QStringList({"1/verde"}); }));
    EXPECT_EQ(stored()[0].value("quantita").toDouble(), 1);
    EXPECT_EQ(stored()[0].value("printed").toInt(), -1);
}

// Newest labels come first, so rows()[0] is 00002, and 00001 is the one that must remain after the
// swipe.
TEST_F(EtichetteFragmentTest, ASwipedRowIsDeleted) {
    addLabel("00001", 1);
    addLabel("00002", 2);
    open();
    ASSERT_EQ(rows().size(), 2);
    // The list wraps each row in its slidable, so the swipe area is found through the row's
    // parent.
    auto* slidable = qobject_cast<DeleteSlidable*>(rows()[0]->parentWidget());
    ASSERT_NE(slidable, nullptr);
    QWidget* content = slidable->content();
    // Starts 10 pixels inside the right edge at mid height, leaving almost the full width for a
    // drag to the left.
    const QPoint start(content->width() - 10, content->height() / 2);
    QTest::mousePress(content, Qt::LeftButton, {}, start);
    // Moves in steps of 20 pixels, as a finger would, instead of one jump. With a content 400 wide
    // the moves go from 390 down to 10, and the release comes at 1.
    for (int x = start.x(); x > 0; x -= 20)
        QTest::mouseMove(content, QPoint(x, start.y()));
    QTest::mouseRelease(content, Qt::LeftButton, {}, QPoint(1, start.y()));
    ASSERT_TRUE(processEventsUntil([this] { return stored().size() == 1; }));
    EXPECT_EQ(stored()[0].value("codiceArticolo").toString(), QStringLiteral("00001"));
    // The table and the list are waited for separately, since the row may leave the screen after
    // it has left the table.
    ASSERT_TRUE(processEventsUntil([this] { return rows().size() == 1; }));
}

// Uses one printed and one unprinted label, because the reset removes both kinds. The first pass
// cancels the question and the second confirms it.
TEST_F(EtichetteFragmentTest, AzzeraEmptiesTheTableOnlyOnceConfirmed) {
    addLabel("00001", 1, true);
    addLabel("00002", 2);
    open();
    choose("azzera");
    AlertDialog* question = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    EXPECT_TRUE(
        DialogDriver::shownTexts(question).contains("Eliminare dall'elenco tutte le etichette da stampare?"));
    DialogDriver::clickButton(question, "ANNULLA");
    processEventsFor(100ms);
    EXPECT_NE(DialogDriver::visible<EtichetteBottomSheet>(), nullptr);
    EXPECT_EQ(stored().size(), 2);

    // Cancelling leaves the sheet open, so the entry is clicked in that same sheet; choose() would
    // press the options button again.
    QTest::mouseClick(DialogDriver::visible<EtichetteBottomSheet>()->findChild<QWidget*>("azzera"),
                      Qt::LeftButton);
    ASSERT_TRUE(
        processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    DialogDriver::clickButton(question, "OK");
    ASSERT_TRUE(sheetClosed());
    ASSERT_TRUE(processEventsUntil([this] {
        // The empty body is looked up on each poll and must be visible too, as it may be absent or
        // hidden until the list is reloaded.
        QWidget* empty = list->findChild<QWidget*>(QStringLiteral("emptyBody"));
        return empty && empty->isVisible();
    }));
    EXPECT_TRUE(stored().isEmpty());
}

// Report 0 is called "Standard" in the table but the entry must read "Default" once it is chosen,
// while report 7 is shown under its own description.
TEST_F(EtichetteFragmentTest, TheReportEntryNamesTheChosenReportAndAReportOfIdZeroIsDefault) {
    PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_plus);
    company.insert("Reports", {{"id", 0}, {"descrizione", "Standard"}});
    company.insert("Reports", {{"id", 7}, {"descrizione", "Scaffale 3x8"}});
    PrefManager::changeArticoliPrintLabelsReportId(7);
    open();
    EtichetteBottomSheet* sheet = openOptions();
    ASSERT_NE(sheet, nullptr);
    QLabel* descrizione = sheet->findChild<EtichetteReportBottomSheet*>()->descrizione();
    // The description arrives after the sheet is shown, so it is polled rather than read once.
    ASSERT_TRUE(processEventsUntil([&] { return descrizione->text() == "Scaffale 3x8"; }));

    QTest::mouseClick(sheet->findChild<EtichetteReportBottomSheet*>(), Qt::LeftButton);
    QLabel* standard = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        // Searches the widgets of the whole application for a visible label reading "Standard", so
        // the test does not depend on which widget hosts the report choice.
        for (auto* label : QApplication::allWidgets())
            if (auto* text = qobject_cast<QLabel*>(label);
                text && text->isVisible() && text->text() == "Standard")
                standard = text;
        return standard != nullptr;
    }));
    // The choice must have stopped moving before its label is clicked.
    processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);
    QTest::mouseClick(standard, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return descrizione->text() == "Default"; }));
    EXPECT_EQ(PrefManager::articoliPrintLabelsReportId(), 0);
    // The sheet stays open.
    EXPECT_TRUE(sheet->isVisible());
}

// Quick mode is off, so a scan that reached the list would open a second editor; hence the check
// for exactly one editor, besides the empty table.
TEST_F(EtichetteFragmentTest, AScanWhileTheEditorIsOpenDoesNotReachTheListBehindIt) {
    open();
    wedgeScan("8001234");
    EtichetteEditRowDialog* dialog = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (dialog = editor<EtichetteEditRowDialog>()) != nullptr; }));
    processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);
    // Fires the event on the bus directly instead of sending keys, so the editor's keyboard focus
    // cannot be what keeps the scan from the list.
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234")));
    processEventsFor(200ms);
    EXPECT_EQ(DialogDriver::allVisible<EtichetteEditRowDialog>().size(), 1);
    EXPECT_TRUE(stored().isEmpty());
}

// Tries each way of sending input to an open editor on the same screen. The editor starts with
// article 00001 and quantity 3, and the scanned 00002 must change neither.
TEST_F(EtichetteFragmentTest, TheOpenEditorRefusesAScanLeavesOnEscapeAndConfirmsOnReturn) {
    window.showDrawerButton();
    open();
    for (const EditorInput input : editorInputs) {
        SCOPED_TRACE(nameOf(input));
        // Rows from earlier inputs stay in the table, so each pass compares with its own starting
        // count.
        const qsizetype before = stored().size();
        auto* dialog = scanIntoEditor<EtichetteEditRowDialog>(QStringLiteral("8001234"), "3");
        ASSERT_NE(dialog, nullptr);
        sendToEditor(input, QStringLiteral("00002"), dialog, [this] { return toasts(); });
        // A refused scan leaves the editor open with its 3 intact, so Return is still needed to
        // confirm it. The other inputs close the editor by themselves.
        if (isScan(input)) {
            EXPECT_EQ(dialog->block()->valueLabel()->text(), QStringLiteral("3"));
            EXPECT_EQ(stored().size(), before);
            UserDriver::press(Qt::Key_Return);
        }
        EXPECT_TRUE(processEventsUntil([] { return editor<EtichetteEditRowDialog>() == nullptr; }));
        processEventsFor(200ms);
        const QList<QVariantMap> labels = stored();
        // Escape must add nothing; after any other input there is one more row, with quantity 3
        // and article 00001.
        if (input == EditorInput::Escape) {
            EXPECT_EQ(labels.size(), before);
        } else {
            ASSERT_EQ(labels.size(), before + 1) << "one label row, none for the refused code";
            EXPECT_EQ(labels.last().value(QStringLiteral("quantita")).toDouble(), 3);
            EXPECT_EQ(labels.last().value(QStringLiteral("codiceArticolo")).toString(),
                      QStringLiteral("00001"));
        }
    }
}

// The second pass is the real check: its scan can open an editor only if the list listens again
// after the first one was confirmed.
TEST_F(EtichetteFragmentTest, TheListHearsTheScannerAgainOnceTheEditorIsConfirmed) {
    window.showDrawerButton();
    open();
    for (const QString& quantita : {QStringLiteral("3"), QStringLiteral("2")}) {
        SCOPED_TRACE(quantita.toStdString());
        scanNext(QStringLiteral("8001234"));
        ASSERT_NE(waitForEditorPage<EtichetteEditRowDialog>(), nullptr);
        typeAndConfirm(quantita);
    }
    EXPECT_TRUE(processEventsUntil([this] { return stored().size() == 2; }));
    QList<double> quantities;
    for (const QVariantMap& row : stored())
        quantities << row.value(QStringLiteral("quantita")).toDouble();
    // Sorted so that the order in which the table returns the rows does not matter: 3 then 2
    // compares as 2, 3.
    std::sort(quantities.begin(), quantities.end());
    EXPECT_EQ(quantities, (QList<double>{2, 3}));
}

namespace {
// The catalogue's row menu, "Etichette" on an article, three labels typed and Return.
class CatalogueLabelsTest : public EtichetteFragmentTest {
protected:
    // Set the printer type before calling this, since confirming the editor decides at once
    // between printing and storing. Its fatal assertions leave only the helper, so callers wrap it
    // in ASSERT_NO_FATAL_FAILURE to stop the test too.
    void printThreeLabelsOfVitiInox() {
        // Pre-orders keep the row menu offered without a label printer.
        loadParamsWithRights({{"articoli_labels_print", true}, {"articoli_preordini", true}},
                             {{"listinoDef", "1"}});
        erp.reopen();
        // The catalogue lists stock articles.
        company.db().execute("UPDATE Articoli SET inventario = 'S'");
        showCatalogue();
        QList<ArticoliListItem*> articles;
        ASSERT_TRUE(
            processEventsUntil([&] { return (articles = visibleRows<ArticoliListItem>()).size() == 2; }));
        // By description: "Bulloni", then "Viti inox".
        ASSERT_EQ(articles.last()->articolo().codice, QStringLiteral("00001"));
        // Looked up inside the row of 00001, so the menu opened belongs to that article and not to
        // "Bulloni".
        auto* menu = articles.last()->findChild<ArticoliMoreOptions*>();
        ASSERT_NE(menu, nullptr);
        UserDriver::click(menu);
        ASSERT_NE(UserDriver::waitUntilVisible(ArticoliMoreOptions::etichette), nullptr);
        ASSERT_TRUE(UserDriver::click(ArticoliMoreOptions::etichette));
        ASSERT_NE(waitForEditorPage<EtichetteEditRowDialog>(), nullptr);
        UserDriver::type(QStringLiteral("3"));
        UserDriver::press(Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([] { return editor<EtichetteEditRowDialog>() == nullptr; }));
    }
};
} // namespace

// With no printer the editor's quantity is kept as one unprinted row, ready to be printed later
// from the label list.
TEST_F(CatalogueLabelsTest, WithoutALabelPrinterTheLabelsWaitInTheLabelListAndNothingIsSent) {
    PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::none);
    ASSERT_NO_FATAL_FAILURE(printThreeLabelsOfVitiInox());

    EXPECT_TRUE(processEventsUntil([this] {
        return toasts().contains("Nessuna stampante per etichette definita");
    })) << toasts().join(" | ").toStdString();
    const QList<QVariantMap> labels = stored();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].value("codiceArticolo").toString(), QStringLiteral("00001"));
    EXPECT_EQ(labels[0].value("quantita").toDouble(), 3);
    EXPECT_EQ(labels[0].value("printed").toInt(), 0);
    // Labels can leave by two routes, the label service and the ERP server, and both must stay
    // unused.
    EXPECT_TRUE(labelService.requests().empty());
    EXPECT_TRUE(server.requestsAt("/articolo/labels/print").empty());
}

// Runs the same steps for both printer types, each of which sends by its own route, and expects
// one request in total and no stored row.
TEST_F(CatalogueLabelsTest, WithALabelPrinterTheLabelsAreSentOnceAndThatIsSaid) {
    for (const auto printer : {PrinterLabelArticoliType::orvane_pos, PrinterLabelArticoliType::orvane_plus}) {
        SCOPED_TRACE(int(printer));
        PrefManager::changePrinterLabelArticoli(printer);
        // Recorded requests add up over the loop, so both routes are counted beforehand: the
        // second pass starts at 1 and must end at 2.
        const std::size_t before =
            labelService.prints().size() + server.requestsAt("/articolo/labels/print").size();
        ASSERT_NO_FATAL_FAILURE(printThreeLabelsOfVitiInox());

        EXPECT_TRUE(processEventsUntil([this] { return toasts().contains("Etichette inviate in stampa"); }))
            << toasts().join(" | ").toStdString();
        // Leaves time for a duplicate request to arrive before the count is checked.
        processEventsFor(200ms);
        const auto sentToErp = server.requestsAt("/articolo/labels/print");
        EXPECT_EQ(labelService.prints().size() + sentToErp.size(), before + 1);
        // orvane_pos goes to the label service, orvane_plus to the ERP server. As the total grew
        // by exactly one, finding the print on one route also shows that the other was not used.
        if (printer == PrinterLabelArticoliType::orvane_pos) {
            EXPECT_EQ(prints().last(), QStringList({"00001 x 3"}));
        } else {
            ASSERT_FALSE(sentToErp.empty());
            EXPECT_TRUE(sentToErp.back().body.contains("\"count\":3")) << sentToErp.back().body.toStdString();
        }
        EXPECT_TRUE(stored().isEmpty()) << "a label printed at once is not kept";
        // The toast must disappear before the next pass, or its wait for the same text would
        // succeed on the old one. Toasts go away by themselves, hence the longer limit of 10
        // seconds.
        EXPECT_TRUE(
            processEventsUntil([this] { return !toasts().contains("Etichette inviate in stampa"); }, 10s));
    }
}

// Uses no fixture class, so it registers the two screens itself before building the home page.
// Each command is followed by a wait for the body's type and then for the title, so the second
// command starts from a settled page.
TEST(EtichetteDrawerPages, TheDrawerOpensTheLabelListAndTheQuickAdjustment) {
    EtichetteScreens::registerAll();
    RettificaRapidaScreens::registerAll();
    HomePageFixture home;
    home.openParams({});
    home.show();
    auto labels = home.home()->navigation().executeCommand(DrawerCommand::COMMAND_ARTICOLI_LABELS_PRINT);
    EXPECT_TRUE(
        processEventsUntil([&] { return qobject_cast<EtichetteFragment*>(home.scaffold()->body()); }));
    EXPECT_TRUE(processEventsUntil([&] { return home.appBarTitle() == QStringLiteral("Etichette"); }));
    auto adjust = home.home()->navigation().executeCommand(DrawerCommand::COMMAND_RETTIFICA_RAPIDA);
    EXPECT_TRUE(
        processEventsUntil([&] { return qobject_cast<RettificaRapidaFragment*>(home.scaffold()->body()); }));
    EXPECT_TRUE(processEventsUntil([&] { return home.appBarTitle() == QStringLiteral("Rettifica Rapida"); }));
    // The command results are held until the end of the test; these casts only mark the variables
    // as used.
    static_cast<void>(labels);
    static_cast<void>(adjust);
    // Registrations are shared by the whole process, so they are cleared for the tests that
    // follow. The checks above are non-fatal, so this line is reached even when one of them fails.
    ScreenRegistry::reset();
}
