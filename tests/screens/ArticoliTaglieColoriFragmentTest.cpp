/*
 * Checks the size and colour matrix page of an article, from the request it sends to the widgets
 * it draws, against a local test server. A typical test puts a JSON matrix in server.taglieColori
 * under the article's code, loads the parameters and then calls open(); the order matters because
 * open() sets off the fetch and waits for its answer. The result is read from the widgets through
 * headers(), cells() and cell(), or from the recorded requests through lastQuery(). The JSON is
 * built by size() and colour(), so that article codes and cell positions can be worked out by
 * hand.
 */
#include "screens/articoli/ArticoliTaglieColoriFragment.h"

#include "ScanScreensFixture.h"
#include "core/Globals.h"
#include "data/Params.h"
#include "screens/articoli/ArticoliMoreOptions.h"
#include "screens/articoli/ArticoliTaglieColoriDialog.h"
#include "screens/articoli/ArticoliTaglieColoriMatrixView.h"
#include "shell/OverlayRoute.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/MaterialColors.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
// The code is the first two characters of the name, so "XXL" gets "XX" and the twenty sizes T00 to
// T19 share "T0" and "T1". Codes need not be unique here; the checks look at the names.
QJsonObject size(const QString& name) {
    return {{"codice", name.left(2)}, {"name", name}};
}

// A colour with one cell per size, the cell's article "<colour code>-<size index>".
QJsonObject colour(const QString& name, const QList<double>& quantities) {
    // The index of a quantity is the index of its size, so the list must follow the order of the
    // "taglie" array. colour("Rosso", {0, 1.5, 0}) gives the articles "Ros-0", "Ros-1" and
    // "Ros-2", with 1.5 in the second size.
    QJsonArray cells;
    for (int i = 0; i < quantities.size(); ++i)
        cells << QJsonObject{{"articolo", QStringLiteral("%1-%2").arg(name.left(3)).arg(i)},
                             {"esistenza", quantities.at(i)}};
    return {{"name", name}, {"taglie", cells}};
}

class ArticoliTaglieColoriFragmentTest : public ScanScreensFixture {
protected:
    void SetUp() override {
        articolo.descrizione = "Maglia";
        articolo.taglia = "M";
        articolo.colore = "Blu";
    }

    // Loaded once per test: loading again drops the connection to the local server.
    void useParams(const QVariantMap& rights = {}, QVariantMap columns = {}) {
        // Inserting a map overwrites the keys already there, so M1 and the two decimals win over
        // the same keys passed in columns. A test can add other columns but not change these two.
        columns.insert({{"magazzinoDef", "M1"}, {"decQuantita", 2}});
        loadParamsWithRights(rights, columns);
    }

    void open(int width = 400) {
        BaseListFragment view;
        view.scaffoldBloc = bloc.get();
        page = new ArticoliTaglieColoriFragment(articolo, view);
        window.showBody(page, width);
        // Before the first fetch starts the list is not fetching either, so fetching() alone could
        // end the wait at once. An error ends it too, since the kind only has to leave
        // Uninitialized.
        processEventsUntil([this] {
            return !page->modelsBloc().fetching() &&
                   page->modelsBloc().state().kind() !=
                       ListModelState<ArticoliTaglieColori>::Kind::Uninitialized;
        });
        // The state can change before the body is rebuilt and laid out; these 50 ms let the
        // pending events run before a test reads widgets and sizes.
        processEventsFor(50ms);
    }

    // Gives the latest request only. Without one it returns an empty query, so a check fails on a
    // missing value and never calls back() on an empty list.
    QUrlQuery lastQuery() const {
        const auto requests = server.requestsAt("/articolo/tagliecolori");
        return requests.empty() ? QUrlQuery() : requests.back().query;
    }

    // The names come in the order of the object tree, not sorted by position as in cells(), so the
    // expected lists rely on the headers being created from left to right and from top to bottom.
    static QStringList headers(QScrollArea* area) {
        QStringList names;
        for (auto* label : area->widget()->findChildren<ShrinkToFitLabel*>("header"))
            names << label->text();
        return names;
    }

    // "<articolo>=<text>" of every cell, column by column.
    QStringList cells() const {
        QList<QLabel*> all = page->matrixView()->grid()->widget()->findChildren<QLabel*>("cell");
        // The pair compares x first and y second, which walks down one column before moving to the
        // next: "Blu-0", "Ros-0", then "Blu-1", "Ros-1".
        std::sort(all.begin(), all.end(),
                  [](QLabel* a, QLabel* b) { return std::pair(a->x(), a->y()) < std::pair(b->x(), b->y()); });
        QStringList texts;
        for (QLabel* cell : all)
            texts << cell->property("articolo").toString() + "=" + cell->text();
        return texts;
    }

    // Returns the first match, or nullptr if there is none. Codes repeat when two colours start
    // with the same three letters, and then this is just one of several cells.
    QLabel* cell(const QString& codice) const {
        for (QLabel* label : page->matrixView()->grid()->widget()->findChildren<QLabel*>("cell"))
            if (label->property("articolo").toString() == codice)
                return label;
        return nullptr;
    }

    // The code serves both as the key in server.taglieColori and as the article of one cell:
    // colour() calls the second cell of "Blu" "Blu-1", which makes it the page's own cell.
    Articoli articolo{"Blu-1"};
    ArticoliTaglieColoriFragment* page = nullptr;
};
} // namespace

TEST_F(ArticoliTaglieColoriFragmentTest, TheShortStockRightAsksForTheAccountingAvailability) {
    using Tipo = ArticoloTaglieColoriTipo;
    const QList<std::pair<QVariantMap, Tipo>> cases{
        {{{"articoli_showsaldi", 0}}, Tipo::disponibilitaContabile},
        {{{"articoli_showsaldi", 1}}, Tipo::esistenza},
        {{{"articoli_showsaldi", 2}}, Tipo::esistenza}};
    for (const auto& [rights, tipo] : cases) {
        // tipo() is static and goes by the loaded parameters, so no page is opened. Loading again
        // for each case does no harm here because the test asks nothing of the server.
        loadParamsWithRights(rights);
        EXPECT_EQ(ArticoliTaglieColoriFragment::tipo(), tipo) << rights.value("articoli_showsaldi").toInt();
    }
    // With the parameters closed there is no right to go by, and the answer falls back to the
    // plain stock.
    Params::close();
    EXPECT_EQ(ArticoliTaglieColoriFragment::tipo(), Tipo::esistenza);
}

TEST_F(ArticoliTaglieColoriFragmentTest, AsksForTheArticleInTheCurrentWarehouse) {
    // Right 0 selects disponibilitaContabile, which the query carries as "C". The warehouse M1
    // comes from the magazzinoDef column set in useParams().
    useParams({{"articoli_showsaldi", 0}});
    globals().showExtra = true;
    open();
    EXPECT_EQ(lastQuery().queryItemValue("articolo"), "Blu-1");
    EXPECT_EQ(lastQuery().queryItemValue("magazzino"), "M1");
    EXPECT_EQ(lastQuery().queryItemValue("tipo"), "C");
    // Fully decoded, so the comparison holds whether or not the sign was percent-encoded in the
    // request.
    EXPECT_EQ(lastQuery().queryItemValue("extra", QUrl::FullyDecoded), "@");
}

TEST_F(ArticoliTaglieColoriFragmentTest, ShowsTheCleanedMatrixWithTheArticlesOwnCellGreen) {
    // "XL" has nothing anywhere and "Verde" nothing in the sizes that stay.
    server.taglieColori.insert("Blu-1",
                               QJsonObject{{"taglie", QJsonArray{size("S"), size("M"), size("XL")}},
                                           {"colori", QJsonObject{{"B", colour("Blu", {2, 0, 0})},
                                                                  {"R", colour("Rosso", {0, 1.5, 0})},
                                                                  {"V", colour("Verde", {0, 0, 0})}}}});
    useParams();
    open();
    EXPECT_EQ(title(), "Taglie e Colori");
    EXPECT_EQ(bloc->provider().subtitle, articolo.descrizioneEx());
    // matrixView() is null while another body, such as the empty one, is on show, so it is
    // asserted before any use.
    ArticoliTaglieColoriMatrixView* matrix = page->matrixView();
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(headers(matrix->headerRow()), QStringList({"S", "M"}));
    EXPECT_EQ(headers(matrix->headerColumn()), QStringList({"Blu", "Rosso"}));
    // A zero is drawn as an empty text, and 1.5 with a decimal comma and no padding to two
    // decimals. Of the nine cells sent, four remain: two colours by two sizes.
    EXPECT_EQ(cells(), QStringList({"Blu-0=2", "Ros-0=", "Blu-1=", "Ros-1=1,5"}));
    // The two sizes share the width beside the colour names: (400 - 60) / 2 each.
    EXPECT_EQ(matrix->grid()->widget()->size(), QSize(2 * 170, 2 * 30));

    // The article's own cell is green although empty; the others have no background.
    EXPECT_TRUE(cell("Blu-1")->styleSheet().contains(MaterialColors::green100.name()));
    EXPECT_FALSE(cell("Blu-0")->styleSheet().contains(MaterialColors::green100.name()));
    EXPECT_FALSE(cell("Ros-1")->styleSheet().contains(MaterialColors::green100.name()));
}

TEST_F(ArticoliTaglieColoriFragmentTest, TheMatrixFillsTheWidthGrowsInAWideWindowAndShowsEveryNameWhole) {
    // Each size has a quantity in at least one colour and each colour in at least one size, so the
    // zeros, such as Grigio in S, remove nothing and the matrix stays five by three.
    server.taglieColori.insert(
        "Blu-1", QJsonObject{{"taglie", QJsonArray{size("S"), size("M"), size("L"), size("XL"), size("XXL")}},
                             {"colori", QJsonObject{{"B", colour("Blu navy", {207, 35, 133, 180, 215})},
                                                    {"G", colour("Grigio", {0, 90, 160, 90, 7})},
                                                    {"V", colour("Verde bosco", {229, 176, 18, 218, 0})}}}});
    useParams();
    const struct {
        int width;
        int headerWidth;
        int rowHeight;
        int columnWidth;
    } cases[] = {
        {400, 60, 30, 68},   // the natural sizes; (400 - 60) / 5
        {1200, 90, 45, 222}, // half as large again; (1200 - 90) / 5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Each pass opens a new page under the same parameters, and page then points to the new
        // one, so the matrix has to be fetched again from it.
        open(c.width);
        ArticoliTaglieColoriMatrixView* matrix = page->matrixView();
        ASSERT_NE(matrix, nullptr);
        EXPECT_EQ(matrix->headerColumn()->width(), c.headerWidth);
        EXPECT_EQ(matrix->headerRow()->height(), c.rowHeight);
        EXPECT_EQ(matrix->grid()->widget()->size(), QSize(5 * c.columnWidth, 3 * c.rowHeight));
        EXPECT_EQ(cell("Blu-0")->size(), QSize(c.columnWidth, c.rowHeight));
        // A maximum of 0 means there is nothing to scroll: 5 * 68 = 340 fills the 400 beside the
        // 60 of the names, and 5 * 222 = 1110 fills the 1200 beside the 90.
        EXPECT_EQ(matrix->grid()->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(headers(matrix->headerColumn()), QStringList({"Blu navy", "Grigio", "Verde bosco"}));
        const QList<ShrinkToFitLabel*> names =
            matrix->headerColumn()->widget()->findChildren<ShrinkToFitLabel*>("header") +
            matrix->headerRow()->widget()->findChildren<ShrinkToFitLabel*>("header");
        for (ShrinkToFitLabel* name : names) {
            SCOPED_TRACE(name->text().toStdString());
            // Whole, on as many lines as it needs, and every line inside its cell (to the half pixel).
            EXPECT_EQ(name->shownText().replace('\n', ' '), name->text());
            // The text height is worked out from the fitted font: one line spacing for each line
            // but the last, plus one font height. A name broken over two lines needs one spacing
            // and one height.
            const QFontMetricsF metrics(name->fittedFont());
            const int lines = int(name->shownText().count('\n')) + 1;
            EXPECT_LE((lines - 1) * metrics.lineSpacing() + metrics.height(), name->height() + 0.5);
            // This holds for colours and sizes alike, because the header row is as high as a row
            // of the matrix.
            EXPECT_EQ(name->parentWidget()->height(), c.rowHeight);
        }
    }
}

TEST_F(ArticoliTaglieColoriFragmentTest, TheHeadersFollowTheMatrixAndTheMatrixTheSizes) {
    QJsonArray sizes;
    QList<double> quantities;
    // The quantities run from 1 to 20, none of them zero, so no size or colour is dropped and the
    // matrix keeps 20 columns and 40 rows, too many for the window.
    for (int i = 0; i < 20; ++i) {
        sizes << size(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')));
        quantities << i + 1;
    }
    // A QJsonObject keeps its keys in string order, C0, C1, C10 and so on, so a colour's place
    // need not be its number. The row check below therefore goes by position and not by name.
    QJsonObject colours;
    for (int i = 0; i < 40; ++i)
        colours.insert(QStringLiteral("C%1").arg(i),
                       colour(QStringLiteral("Colore %1").arg(i, 2, 10, QLatin1Char('0')), quantities));
    server.taglieColori.insert("Blu-1", QJsonObject{{"taglie", sizes}, {"colori", colours}});
    useParams();
    open();
    ArticoliTaglieColoriMatrixView* matrix = page->matrixView();
    ASSERT_NE(matrix, nullptr);
    QScrollBar* gridH = matrix->grid()->horizontalScrollBar();
    QScrollBar* gridV = matrix->grid()->verticalScrollBar();
    // A scroll bar clamps each value to its range, so without enough room to scroll the values set
    // below would not be kept.
    ASSERT_GT(gridH->maximum(), 100);
    ASSERT_GT(gridV->maximum(), 100);
    // Header and grid need equal ranges, or one of them would stop short while the other scrolls
    // on to its end.
    EXPECT_EQ(matrix->headerRow()->horizontalScrollBar()->maximum(), gridH->maximum());
    EXPECT_EQ(matrix->headerColumn()->verticalScrollBar()->maximum(), gridV->maximum());

    // Sideways the link is checked in both directions: 90 goes from the grid to the header, 40
    // from the header to the grid. The bars then stay at 40 and 120, so the alignment below is
    // measured on a scrolled matrix, where a header left behind would show.
    gridH->setValue(90);
    EXPECT_EQ(matrix->headerRow()->horizontalScrollBar()->value(), 90);
    matrix->headerRow()->horizontalScrollBar()->setValue(40);
    EXPECT_EQ(gridH->value(), 40);
    gridV->setValue(120);
    EXPECT_EQ(matrix->headerColumn()->verticalScrollBar()->value(), 120);
    // Side by side on screen: the size over its column, the colour beside its row.
    auto* secondSize = matrix->headerRow()->widget()->findChildren<ShrinkToFitLabel*>("header").at(2);
    // All forty colours start with "Col", so forty cells carry the code "Col-2". They share the
    // third column, so the x of any one of them will do.
    EXPECT_EQ(secondSize->parentWidget()->mapToGlobal(QPoint()).x(),
              cell("Col-2")->mapToGlobal(QPoint()).x());
    // Index 5 counts from zero, so it belongs to the row at y = 5 * 30 = 150. x() and y() are
    // relative to the parent widget and do not change with scrolling, unlike the global positions
    // compared at the end.
    auto* fifthColour = matrix->headerColumn()->widget()->findChildren<ShrinkToFitLabel*>("header").at(5);
    QLabel* fifthRow = nullptr;
    for (QLabel* label : matrix->grid()->widget()->findChildren<QLabel*>("cell"))
        if (label->x() == 0 && label->y() == 5 * 30)
            fifthRow = label;
    ASSERT_NE(fifthRow, nullptr);
    EXPECT_EQ(fifthColour->parentWidget()->mapToGlobal(QPoint()).y(), fifthRow->mapToGlobal(QPoint()).y());
}

TEST_F(ArticoliTaglieColoriFragmentTest, NoSizesShowTheEmptyBodyAndAFailureTheErrorBody) {
    server.taglieColori.insert("Blu-1", QJsonObject{{"taglie", QJsonArray{size("S")}},
                                                    {"colori", QJsonObject{{"B", colour("Blu", {0})}}}});
    useParams();
    open();
    // The only quantity is zero, so cleaning leaves no size and no colour, and the empty body
    // takes the place of the matrix.
    EXPECT_EQ(page->matrixView(), nullptr);
    EXPECT_EQ(page->bodyContent()->objectName(), "emptyBody");

    // Set after the first load, so the failure meets only the reload that filtersChanged() starts.
    server.failWithStatus("/articolo/tagliecolori", 500, {}, true);
    page->filtersChanged();
    // Waits for Error itself: the first answer has already moved the state away from
    // Uninitialized, so the condition used in open() could be met too early.
    processEventsUntil([this] {
        return page->modelsBloc().state().kind() == ListModelState<ArticoliTaglieColori>::Kind::Error;
    });
    processEventsFor(50ms);
    EXPECT_EQ(page->bodyContent()->objectName(), "errorBody");
}

TEST_F(ArticoliTaglieColoriFragmentTest, TheCatalogueMenuOpensTheMatrixAsAPageOfItsOwn) {
    useParams({}, {{"gestioneTaglieColori", -1}, {"gestioneTaglieColoriAdv", -1}});
    server.taglieColori.insert("Blu-1", QJsonObject{{"taglie", QJsonArray{size("M")}},
                                                    {"colori", QJsonObject{{"B", colour("Blu", {4})}}}});
    auto* options = new ArticoliMoreOptions(articolo);
    window.showBody(options, 400);
    QTest::mouseClick(options, Qt::LeftButton);
    auto* menu = options->findChild<QMenu*>("moreOptionsMenu");
    ASSERT_NE(menu, nullptr);
    // A hard assertion, because at(0) below needs the entry to exist.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), "Taglie e Colori");
    menu->actions().at(0)->trigger();

    ArticoliTaglieColoriDialog* dialog = nullptr;
    // The dialog is not expected at once after the trigger. The lambda stores what it finds on
    // each poll, so dialog is set as soon as the wait succeeds.
    ASSERT_TRUE(
        processEventsUntil([&] { return (dialog = DialogDriver::visible<ArticoliTaglieColoriDialog>()); }));
    ASSERT_TRUE(processEventsUntil([&] { return dialog->fragment()->matrixView() != nullptr; }));
    EXPECT_EQ(dialog->scaffoldBloc().provider().title, "Taglie e Colori");
    EXPECT_TRUE(toasts().isEmpty());

    auto* back = dialog->scaffold()->findChild<QToolButton*>("backButton");
    ASSERT_NE(back, nullptr);
    // Lets the opening transition run its full time, with 50 ms to spare, so that the click on the
    // back button does not fall into the animation.
    processEventsFor(OverlayRoute::transitionMs * 1ms + 50ms);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_TRUE(
        processEventsUntil([] { return DialogDriver::visible<ArticoliTaglieColoriDialog>() == nullptr; }));
}
