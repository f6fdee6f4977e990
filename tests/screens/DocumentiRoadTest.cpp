/*
 * Drives the document screens by mouse, scanner and keyboard, with the real row editor installed
 * instead of a scripted answer. Each test taps or scans an article, lets the editor open over the
 * document page, confirms or leaves it, and checks how many rows were stored. The screens work
 * asynchronously, so steps poll for the state they need and often let a fixed pause run before the
 * next input. The dialog registration is static, so the fixture sets it up and takes it down
 * around each test.
 */
#include "DialogDriver.h"
#include "DocumentiFixture.h"
#include "EditorPages.h"
#include "LeavingPage.h"
#include "screens/articoli/ArticoliListItem.h"
#include "screens/clienti/ClientiFornitoriListItem.h"
#include "screens/documenti/DocumentRowsListItem.h"
#include "screens/documenti/DocumentiEditRowPagesDialog.h"
#include "screens/documenti/DocumentiFragment.h"
#include "screens/documenti/DocumentiListItem.h"
#include "screens/documenti/DocumentiScreens.h"
#include "screens/documenti/WidgetDocumentoDialogs.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;
using Tab = DocumentiDetails::Tab;

namespace {
class DocumentiRoadTest : public DocumentiFixture {
protected:
    // The real row editor, in place of the fixture's scripted one.
    DocumentiRoadTest() {
        WidgetDocumentoDialogs::install();
        DocumentiScreens::registerAll();
    }
    // Passing null clears the registration, which would otherwise still point at the real dialogs
    // when the next test starts.
    ~DocumentiRoadTest() override { DocumentoDialogs::install(nullptr); }

    // Polls the visible rows until one matches and returns it, or null once the wait runs out, so
    // callers assert on the result before clicking. The inner loop does not stop at a hit: when
    // several rows match, the last one is returned. Item has to be named in the call, because it
    // cannot be deduced from a lambda.
    template <typename Item> Item* shownItem(const std::function<bool(Item*)>& match) {
        Item* found = nullptr;
        processEventsUntil([&] {
            for (Item* item : visibleRows<Item>())
                if (match(item))
                    found = item;
            return found != nullptr;
        });
        return found;
    }
};
} // namespace

TEST_F(DocumentiRoadTest, ANewDocumentTakesTwoRowsFromTheCatalogueAndShowsThemOnTheRowsPage) {
    // With one type enabled the type is taken without asking.
    company.db().executeScript(QStringLiteral("UPDATE TipiDoc SET enabled = 0 WHERE codice = 'DT'"));
    editorAnswer = [](const DocR& row) {
        return std::optional(row);
    };
    window.resize(400, 700);
    window.show();

    // As the document list's new-document button does.
    const auto road = launch(DocumentiScreens::showNewDocument(&window));
    auto* party = shownItem<ClientiFornitoriListItem>([](ClientiFornitoriListItem* item) {
        return item->party().ragSociale == QLatin1String("Rossi Srl");
    });
    ASSERT_NE(party, nullptr);
    QTest::mouseClick(party, Qt::LeftButton);

    ASSERT_TRUE(processEventsUntil([] { return details() && details()->loaded(); }));
    processEventsFor(400ms);
    EXPECT_EQ(details()->currentTab(), Tab::articoli);
    EXPECT_TRUE(detailTitle().startsWith(QStringLiteral("FT"))) << detailTitle().toStdString();
    EXPECT_EQ(detailSubtitle(), QStringLiteral("Documento vuoto"));

    for (const char* descrizione : {"Penna blu", "Matita rossa"}) {
        auto* article = shownItem<ArticoliListItem>([descrizione](ArticoliListItem* item) {
            return item->articolo().descrizione == QLatin1String(descrizione);
        });
        ASSERT_NE(article, nullptr) << descrizione;
        const int rowsBefore = int(details()->rows().size());
        QTest::mouseClick(article, Qt::LeftButton);
        DocumentiEditRowPagesDialog* editor = nullptr;
        // The lookup is repeated on each poll. A visible dialog that is still loading does not end
        // the wait, since its action button is pressed next.
        ASSERT_TRUE(processEventsUntil([&editor] {
            editor = DialogDriver::visible<DocumentiEditRowPagesDialog>();
            return editor && !editor->loading();
        }));
        processEventsFor(300ms);
        DialogDriver::click(editor->actionButton());
        // rowsBefore was read before the tap, so the wait is for exactly one more row: 0 to 1 for
        // the first article, 1 to 2 for the second.
        ASSERT_TRUE(processEventsUntil([rowsBefore] { return details()->rows().size() == rowsBefore + 1; }));
        processEventsFor(200ms);
    }
    EXPECT_EQ(detailSubtitle(), QStringLiteral("2 prodotti"));

    chooseTab(Tab::dettaglio);
    QStringList shown;
    for (auto* item : visibleRows<DocumentRowsListItem>())
        shown << item->findChild<QLabel*>(QStringLiteral("codici"))->text().section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("00001"), QStringLiteral("00002")}))
        << "rows added here follow in the order they were added";
    EXPECT_EQ(storedRows(details()->doc()->id), 2);
    EXPECT_FALSE(road->done);
}

TEST_F(DocumentiRoadTest, TheArticlesTabHearsTheScannerAgainOnceTheRowEditorIsConfirmed) {
    window.showDrawerButton();
    open(newEmptyDoc());
    // The first pass would succeed even if the confirmed editor kept the keyboard; the second
    // shows that the tab receives scans again. Both use the same barcode, and the second adds a
    // row of its own, so two stored rows are expected.
    for (int scan = 1; scan <= 2; ++scan) {
        SCOPED_TRACE(scan);
        scanNext(QStringLiteral("8001234567890"));
        ASSERT_NE(waitForEditorPage<DocumentiEditRowPagesDialog>(), nullptr);
        UserDriver::click(QStringLiteral("CONFERMA"));
        processEventsFor(scannerInHand);
    }
    EXPECT_TRUE(processEventsUntil([this] { return storedRows(details()->doc()->id) == 2; }));
}

TEST_F(DocumentiRoadTest, TheOpenRowEditorRefusesAScanLeavesOnEscapeAndConfirmsOnReturn) {
    window.showDrawerButton();
    open(newEmptyDoc());
    int rows = 0;
    for (const EditorInput input : editorInputs) {
        SCOPED_TRACE(nameOf(input));
        auto* editor = scanIntoEditor<DocumentiEditRowPagesDialog>(QStringLiteral("8001234567890"), {});
        ASSERT_NE(editor, nullptr);
        sendToEditor(input, QStringLiteral("00002"), editor, [this] { return toasts(); });
        // A refused scan must leave the editor open and the count unchanged. Return then confirms
        // the row already in it, so a scan pass still ends with one more row, and only Escape adds
        // none.
        if (isScan(input)) {
            EXPECT_EQ(storedRows(details()->doc()->id), rows);
            UserDriver::press(Qt::Key_Return);
        }
        EXPECT_TRUE(processEventsUntil(
            [] { return DialogDriver::visible<DocumentiEditRowPagesDialog>() == nullptr; }));
        if (input != EditorInput::Escape)
            ++rows;
        EXPECT_TRUE(processEventsUntil([&] { return storedRows(details()->doc()->id) == rows; }));
        // The count is read again after a pause because the wait above can succeed at once: after
        // Escape the expected number is already there, and a row stored late would go unnoticed.
        processEventsFor(scannerInHand);
        EXPECT_EQ(storedRows(details()->doc()->id), rows) << "no row comes of the refused code";
    }
}

namespace {
// A new document started from the document list, left with the back arrow or with Escape.
class DocumentiLeaveTest : public DocumentiRoadTest, public testing::WithParamInterface<Leave> {};
} // namespace

// The tap on the article leaves the keyboard focus in the catalogue's list, where it comes back once the
// row editor is confirmed.
TEST_P(DocumentiLeaveTest, ANewDocumentWithARowTappedInTheCatalogueIsStoredAndListed) {
    company.db().executeScript(QStringLiteral("UPDATE TipiDoc SET enabled = 0 WHERE codice = 'DT'"));
    auto* list = new DocumentiFragment(drawerView(), {});
    window.showBody(list, 400);
    // Keyboard focus in Qt belongs to the active window, and the test depends on where that focus
    // returns.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(processEventsUntil([list] { return list->modelsBloc().state().isLoaded(); }));
    processEventsFor(300ms);
    UserDriver::click(list->findChild<QWidget*>(QStringLiteral("fab")));
    ASSERT_NE(UserDriver::waitUntilVisible(QStringLiteral("Rossi Srl")), nullptr);
    processEventsFor(400ms);
    UserDriver::click(QStringLiteral("Rossi Srl"));
    ASSERT_TRUE(processEventsUntil([] { return details() && details()->loaded(); }));
    processEventsFor(400ms);
    // Once the page has slid in, where a tap reaches the article.
    ASSERT_NE(UserDriver::waitUntilVisible(QStringLiteral("Penna blu")), nullptr);
    UserDriver::click(QStringLiteral("Penna blu"));
    ASSERT_NE(waitForEditorPage<DocumentiEditRowPagesDialog>(), nullptr);
    UserDriver::click(QStringLiteral("CONFERMA"));
    ASSERT_TRUE(processEventsUntil([] { return details()->rows().size() == 1; }));
    processEventsFor(400ms);
    // Taken now because details() is null once the page is left, while the checks below still need
    // the id.
    const qint64 id = details()->doc()->id;

    leavePage(GetParam());
    ASSERT_TRUE(processEventsUntil([] { return details() == nullptr; }));
    processEventsFor(400ms);

    // One document with one row, and a single event that is not a deletion: leaving neither drops
    // the document nor stores it twice. The sizes are asserted before index 0 is read.
    EXPECT_EQ(company.count("DocT"), 1);
    EXPECT_EQ(storedRows(id), 1);
    ASSERT_EQ(docEvents.size(), 1);
    EXPECT_EQ(docEvents[0].id, id);
    EXPECT_FALSE(docEvents[0].deleted);
    const QList<DocumentiListItem*> listed = visibleRows<DocumentiListItem>();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0]->doc().id, id);
}

INSTANTIATE_TEST_SUITE_P(BothWays, DocumentiLeaveTest, testing::ValuesIn(bothWaysOfLeaving), leaveName);
