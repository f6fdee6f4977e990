#include "ScanScreensFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "models/DocT.h"
#include "screens/articoli/ArticoliFragment.h"
#include "screens/articoli/ArticoliListItem.h"
#include "screens/articoli/ArticoliMoreOptions.h"
#include "shell/Scaffold.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/ArticoliListItemInfos.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/Slant.h"
#include "widgets/SlantRibbonWidget.h"
#include "widgets/TextPrezzo.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace std::chrono_literals;

namespace {
constexpr int articles = 130;

QString codice(int n) {
    return QStringLiteral("A%1").arg(n, 3, 10, QLatin1Char('0'));
}

// What a catalogue row shows.
struct Shown {
    QString codice;
    QString title;
    QStringList codes;
    QString picture;
    QString figures;
    QColor figuresColor;
    bool options = false;
    QString original;
    QString price;
    QColor priceColor;
    // The ribbon's text, colour and place in the row, and the corner marks' places.
    QString ribbon;
    QStringList marks;
    int height = 0;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
    *out << qPrintable(s.codice + " | " + s.title + " | " + s.codes.join(',') + " | " + s.picture + " | " +
                       s.figures + " " + s.figuresColor.name() + " | options " + (s.options ? "1" : "0") +
                       " | " + s.original + " | " + s.price + " " + s.priceColor.name() + " | ribbon " +
                       s.ribbon + " | marks " + s.marks.join(','))
         << " | " << s.height;
}

// The shown one of the row's parts (a part replaced waits hidden for its deletion).
template <typename W> W* part(QWidget* row, const QString& name = QString()) {
    for (W* widget : row->findChildren<W*>(name))
        if (widget->isVisibleTo(row))
            return widget;
    return nullptr;
}

// Where the widget is in the row: "x,y wxh".
QString placeIn(QWidget* row, QWidget* widget) {
    const QPoint at = widget->mapTo(row, QPoint(0, 0));
    return QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(widget->width()).arg(widget->height());
}

QString priceText(TextPrezzo* price) {
    return price->text() + " " + price->palette().color(QPalette::WindowText).name() + " " +
           QString::number(price->font().pixelSize()) + (price->font().strikeOut() ? " struck" : "");
}

Shown shownIn(ArticoliListItem* row) {
    Shown shown;
    shown.codice = row->articolo().codice;
    shown.title = part<ShrinkToFitLabel>(row, "descrizione")->text();
    shown.codes = part<ArticoliListItemInfos>(row)->texts();
    QWidget* imageArea = part<QWidget>(row, "imageTapArea");
    for (QWidget* picture : imageArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (picture->isVisibleTo(row))
            shown.picture += picture->metaObject()->className();
    if (auto* figures = part<QLabel>(row, "saldiFigures")) {
        shown.figures = figures->text();
        shown.figuresColor = figures->palette().color(QPalette::WindowText);
    }
    shown.options = part<ArticoliMoreOptions>(row) != nullptr;
    if (auto* original = part<TextPrezzo>(row, "prezzoOriginale"))
        shown.original = priceText(original);
    auto* price = part<TextPrezzo>(row, "prezzo");
    shown.price = price->text();
    shown.priceColor = price->palette().color(QPalette::WindowText);
    if (auto* ribbon = part<SlantRibbonWidget>(row))
        shown.ribbon =
            ribbon->ribbon().text + " " + ribbon->ribbon().color.name() + " " + placeIn(row, ribbon);
    for (Slant* mark : row->findChildren<Slant*>())
        if (mark->isVisibleTo(row))
            shown.marks << placeIn(row, mark);
    shown.height = row->height();
    return shown;
}

class ArticoliRowReuseTest : public ScanScreensFixture {
protected:
    void SetUp() override {
        // Sizes and colours on: the rows carry their options button, whose menu depends on the article.
        loadParamsWithRights({}, {{"magazzinoDef", "M1"},
                                  {"listinoDef", "L1"},
                                  {"gestioneTaglieColori", -1},
                                  {"gestioneTaglieColoriAdv", -1}});
        addIva("22", 22);
        addListino("L1", "Listino");
        addArticoli(1, articles);
    }

    // Every other on offer, every third with pictures and stock in the warehouse, every fourth with a
    // size and colour, every fifth with a structured code.
    void addArticoli(int from, int to) {
        for (int n = from; n <= to; ++n) {
            QVariantMap columns{
                {"descrizione", QStringLiteral("Articolo %1").arg(n, 3, 10, QLatin1Char('0'))},
                {"inventario", "S"}};
            if (n % 4 == 0) {
                columns.insert("taglia", "M");
                columns.insert("colore", "Blu");
            }
            if (n % 5 == 0)
                columns.insert("codStrutturato", QStringLiteral("S-%1").arg(n));
            if (n % 3 == 0) {
                columns.insert("haveImages", -1);
                company.insert("SaldiMag", {{"articolo", codice(n)},
                                            {"magazzino", "M1"},
                                            {"esistenza", n},
                                            {"esistenzaFisc", n},
                                            {"disponibilita", n - 1},
                                            {"disponibilitaFisc", n - 1},
                                            {"ordinato", 2},
                                            {"impegnato", 1}});
            }
            addArticolo(codice(n), columns);
            addPrezzo(codice(n), "L1", n + 0.25);
            if (n % 2 == 0)
                addOfferta({{"codice", QStringLiteral("OF%1").arg(n)},
                            {"codiceArticolo", codice(n)},
                            {"dataFine", "2099-12-31"},
                            {"prezzo", n}});
        }
    }

    // The wheel turned a notch at a time until the list stops, every page the list asks for read on the way.
    static void wheel(LazyListView* view, bool down) {
        QScrollBar* bar = view->verticalScrollBar();
        for (int still = 0; still < 20;) {
            const QPointF at(view->viewport()->width() / 2.0, 20);
            QWheelEvent event(at, view->viewport()->mapToGlobal(at), {}, {0, down ? -120 : 120}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            const int before = bar->value();
            QApplication::sendEvent(view->viewport(), &event);
            processEventsFor(5ms);
            still = bar->value() == before ? still + 1 : 0;
        }
    }

    // The rows shown match the articles' own values: the title from the description (with size and
    // colour), the codes, and every other text, price and height as a row built new for the article.
    void expectRowsShowTheirArticles() {
        QList<ArticoliListItem*> rows = visibleRows<ArticoliListItem>();
        ASSERT_FALSE(rows.isEmpty());
        for (ArticoliListItem* row : rows)
            expectRowShowsItsArticle(row);
    }

    static void expectRowShowsItsArticle(ArticoliListItem* row) {
        const Shown shown = shownIn(row);
        const int n = shown.codice.mid(1).toInt();
        QString title = QStringLiteral("Articolo %1").arg(n, 3, 10, QLatin1Char('0'));
        if (n % 4 == 0)
            title += " M Blu";
        QStringList codes{codice(n)};
        if (n % 5 == 0)
            codes << QStringLiteral("S-%1").arg(n);
        EXPECT_EQ(shown.title, title);
        EXPECT_EQ(shown.codes, codes) << n;
        // Offers in the bottom-right corner, the list's own price above theirs.
        const QString ribbon = QStringLiteral("OFFERTA #7b1fa2 %1,%2 30x30")
                                   .arg(row->width() - SlantRibbon::side)
                                   .arg(row->height() - SlantRibbon::side);
        EXPECT_EQ(shown.ribbon, n % 2 == 0 ? ribbon : QString()) << n;
        EXPECT_EQ(shown.original.isEmpty(), n % 2 != 0) << n;

        auto* fresh = new ArticoliListItem(row->articolo(), false, nullptr, {}, row->parentWidget());
        fresh->setGeometry(row->geometry());
        fresh->show();
        Shown expected = shownIn(fresh);
        expected.height = shown.height;
        EXPECT_EQ(shown, expected);
        delete fresh;
    }

    // Options: the sizes-and-colours entry only for the articles that have them.
    void expectOptionsOfEachRow() {
        for (ArticoliListItem* row : visibleRows<ArticoliListItem>()) {
            auto* options = part<ArticoliMoreOptions>(row);
            ASSERT_NE(options, nullptr);
            QTest::mouseClick(options, Qt::LeftButton);
            auto* menu = options->findChild<QMenu*>("moreOptionsMenu");
            ASSERT_NE(menu, nullptr);
            QStringList entries;
            for (const QAction* action : menu->actions())
                entries << action->text();
            const bool sized = row->articolo().codice.mid(1).toInt() % 4 == 0;
            EXPECT_EQ(entries, sized ? QStringList{ArticoliMoreOptions::taglieColori} : QStringList{})
                << qPrintable(row->articolo().codice);
            menu->close();
            processEventsFor(1ms);
        }
    }

    // Taps each row well in view; gives the codes of the articles whose descriptions they show.
    QStringList tapEachRow() {
        QStringList shownCodes;
        for (ArticoliListItem* row : visibleRows<ArticoliListItem>()) {
            const QRect inView = row->visibleRegion().boundingRect();
            if (inView.height() < 20)
                continue;
            const QString title = part<ShrinkToFitLabel>(row, "descrizione")->text();
            shownCodes << codice(title.mid(9, 3).toInt());
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, inView.center().y()));
            processEventsFor(1ms);
        }
        return shownCodes;
    }

    QStringList tapped;
};
} // namespace

TEST_F(ArticoliRowReuseTest, RowsScrolledFarAndBackShowTheirOwnArticlesAtTheSameHeights) {
    ArticoliFragment* catalogue = showCatalogue();
    LazyListView* view = catalogue->activePage()->layoutView();
    ASSERT_NE(view, nullptr);
    QList<ArticoliListItem*> firstRows = visibleRows<ArticoliListItem>();
    QList<Shown> firstScreen;
    QList<QPointer<ArticoliListItem>> firstWidgets;
    for (ArticoliListItem* row : firstRows) {
        firstScreen << shownIn(row);
        firstWidgets << row;
    }
    ASSERT_EQ(firstScreen.first().codice, codice(1));
    expectRowsShowTheirArticles();

    wheel(view, true);
    ASSERT_EQ(catalogue->activePage()->modelsBloc().itemsCount(), articles);
    EXPECT_EQ(visibleRows<ArticoliListItem>().last()->articolo().codice, codice(articles));
    expectRowsShowTheirArticles();
    // The rows at the end are the first screen's, shown again: they were bound, not built.
    int reused = 0;
    for (ArticoliListItem* row : visibleRows<ArticoliListItem>())
        reused += firstWidgets.contains(row);
    EXPECT_GT(reused, 0);

    // A refresh of an article still running when its row moves on does not bring that article back.
    ArticoliListItem* last = visibleRows<ArticoliListItem>().last();
    eventbus().fire(ChangedArticoloEvent(last->articolo().codice));
    wheel(view, false);
    processEventsFor(200ms);
    expectRowsShowTheirArticles();

    QList<Shown> again;
    for (ArticoliListItem* row : visibleRows<ArticoliListItem>())
        again << shownIn(row);
    // The first screen may have held rows below the view built before any height was known.
    ASSERT_GE(again.size(), 5);
    EXPECT_EQ(again, firstScreen.mid(0, again.size()));
}

TEST_F(ArticoliRowReuseTest, ARowBoundToOfferAndPlainArticlesInTurnShowsEachAsARowBuiltForIt) {
    const QList<Articoli> page =
        waitForTask(Articoli::findModels("", {{"inventario_M", true}}, QString(), 12, 0));
    ASSERT_EQ(page.size(), 12);
    QWidget host;
    host.resize(400, 300);
    auto* row = new ArticoliListItem(page.at(5), false, nullptr, {}, &host);
    row->setGeometry(0, 0, 400, 80);
    host.show();
    // Offer, plain, offer with a picture, plain with stock, and so on, the row keeping its size.
    for (const int next : {5, 6, 11, 2, 7, 8, 3, 0, 1}) {
        row->rebind(page.at(next), false);
        processEventsFor(5ms);
        ASSERT_EQ(row->height(), 80);
        expectRowShowsItsArticle(row);
    }
}

TEST_F(ArticoliRowReuseTest, ATapAndTheOptionsOfABoundRowReachItsOwnArticle) {
    ArticoliFragment* catalogue = showCatalogue();
    wheel(catalogue->activePage()->layoutView(), true);
    expectOptionsOfEachRow();
    scaffold->setBody(nullptr);
    BaseState::tearDownTree(catalogue);
    delete catalogue;

    // Taps, in a document: each row gives the article whose description it shows.
    catalogue = showCatalogue(std::make_shared<DocT>(), [this](const Articoli& a) { tapped << a.codice; });
    LazyListView* view = catalogue->activePage()->layoutView();
    wheel(view, true);
    wheel(view, false);
    wheel(view, true);
    const QStringList expected = tapEachRow();
    ASSERT_GE(expected.size(), 3);
    EXPECT_EQ(tapped, expected);
}

namespace {
// A catalogue of six pages, more than the list holds in full.
class ArticoliFarPagesTest : public ArticoliRowReuseTest {
protected:
    static constexpr int longCatalogue = 300;

    void SetUp() override {
        ArticoliRowReuseTest::SetUp();
        addArticoli(articles + 1, longCatalogue);
    }

    // Each visible row's article as a whole (prices, stock, pictures included) and what it shows.
    QList<std::pair<QVariantMap, Shown>> visibleArticles() const {
        QList<std::pair<QVariantMap, Shown>> shown;
        for (ArticoliListItem* row : visibleRows<ArticoliListItem>())
            shown.append({row->articolo().toMap(false, true), shownIn(row)});
        return shown;
    }

    static int heldRows(const ListModelBloc<Articoli>& bloc) {
        const auto items = bloc.items();
        return int(
            std::count_if(items.cbegin(), items.cend(), [](const auto& item) { return item != nullptr; }));
    }
};
} // namespace

TEST_F(ArticoliFarPagesTest, ArticlesScrolledFarAndBackAreTheSameWhileOnlyThoseNearTheViewAreHeld) {
    ArticoliFragment* catalogue = showCatalogue();
    const auto& model = catalogue->activePage()->modelsBloc();
    LazyListView* view = catalogue->activePage()->layoutView();
    const auto firstScreen = visibleArticles();
    ASSERT_GE(firstScreen.size(), 5);
    ASSERT_EQ(firstScreen.first().second.codice, codice(1));
    ASSERT_EQ(firstScreen.at(2).first.value("haveImages"), true) << "the fixture has pictures";

    wheel(view, true);
    ASSERT_EQ(model.itemsCount(), longCatalogue);
    EXPECT_EQ(visibleRows<ArticoliListItem>().last()->articolo().codice, codice(longCatalogue));
    EXPECT_LE(heldRows(model), (2 * ArticoliPageState::pagesKept + 1) * ListModelBlocBase::defaultPageSize);
    EXPECT_EQ(model.items().first(), nullptr) << "the first page was dropped";
    expectRowsShowTheirArticles();

    wheel(view, false);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(model.items().last(), nullptr) << "the last page was dropped";
    const auto again = visibleArticles();
    ASSERT_GE(again.size(), 5);
    EXPECT_EQ(again, firstScreen.mid(0, again.size()));
    expectRowsShowTheirArticles();
}

TEST_F(ArticoliFarPagesTest, TapsAndOptionsOfRowsFetchedAgainReachTheirOwnArticles) {
    ArticoliFragment* catalogue = showCatalogue();
    LazyListView* view = catalogue->activePage()->layoutView();
    wheel(view, true);
    wheel(view, false);
    expectOptionsOfEachRow();
    scaffold->setBody(nullptr);
    BaseState::tearDownTree(catalogue);
    delete catalogue;

    catalogue = showCatalogue(std::make_shared<DocT>(), [this](const Articoli& a) { tapped << a.codice; });
    view = catalogue->activePage()->layoutView();
    wheel(view, true);
    wheel(view, false);
    const QStringList expected = tapEachRow();
    ASSERT_GE(expected.size(), 3);
    EXPECT_EQ(expected.first(), codice(1));
    EXPECT_EQ(tapped, expected);
}

TEST_F(ArticoliFarPagesTest, AfterScrollingFarAChangedArticleShowsAsStoredAndARefreshStartsAgain) {
    ArticoliFragment* catalogue = showCatalogue();
    auto* page = catalogue->activePage();
    LazyListView* view = page->layoutView();
    wheel(view, true);
    ASSERT_EQ(page->modelsBloc().items().first(), nullptr);

    // Changed while its page was dropped: brought back as stored now.
    company.db().execute("UPDATE ListiniPrezzi SET prezzo = 77 WHERE codiceArticolo = ?", {codice(3)});
    wheel(view, false);
    ArticoliListItem* third = visibleRows<ArticoliListItem>().at(2);
    ASSERT_EQ(third->articolo().codice, codice(3));
    EXPECT_EQ(third->articolo().listPrezzo, 77);
    expectRowsShowTheirArticles();

    // A refresh while far down starts from the top, and the whole list can be scrolled again.
    wheel(view, true);
    eventbus().fire(NeedRefreshEvent());
    ASSERT_TRUE(processEventsUntil([&] {
        return page->modelsBloc().state().isLoaded() &&
               page->modelsBloc().itemsCount() == ListModelBlocBase::defaultPageSize;
    }));
    processEventsFor(50ms);
    EXPECT_EQ(visibleRows<ArticoliListItem>().first()->articolo().codice, codice(1));
    wheel(view, true);
    EXPECT_EQ(page->modelsBloc().itemsCount(), longCatalogue);
    expectRowsShowTheirArticles();
}
