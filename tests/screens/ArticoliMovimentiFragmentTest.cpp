/*
 * Checks the page that lists an article's stock movements, from the request sent to the server to
 * the text of the rows and the total beneath them. A test fills the fake server's movements under
 * the article's code, calls open(), then reads the visible widgets by object name and the recorded
 * requests. The fixture's article, page pointer and window are shared by the helpers, so open()
 * must come before anything that uses the page. Later changes to filters or server answers take
 * effect through reload().
 */
#include "screens/articoli/ArticoliMovimentiFragment.h"

#include "ScanScreensFixture.h"
#include "core/Globals.h"
#include "screens/articoli/ArticoliMovimentiListItem.h"
#include "shell/OVMDrawerFiltersItem.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"
#include "widgets/MaterialColors.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QJsonArray>
#include <QLabel>

using namespace std::chrono_literals;

namespace {
// Builds one movement row: the defaults go in first and the given fields after, so a field with
// the same key replaces its default. For example, passing tipoDoc "RE" gives an RE document still
// numbered 12/A and dated 2024-03-04.
QJsonObject movimento(const QJsonObject& fields) {
    QJsonObject row{{"data", "2024-03-04"}, {"tipoDoc", "FT"}, {"numero", 12}, {"serie", "A"}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

class ArticoliMovimentiFragmentTest : public ScanScreensFixture {
protected:
    void SetUp() override {
        // Three decimals for prices against two for totals make the two formats distinguishable:
        // 1.5 must show as "€ 1,500" in prezzoNetto, while 4.5 shows as "€ 4,50" in rigaNetto.
        loadParamsWithRights({}, {{"decQuantita", 2}, {"decPrezziLordi", 3}, {"decTotali", 2}});
        articolo.descrizione = "Tasselli";
    }

    void open(bool backIcon = false) {
        BaseListFragment view;
        view.scaffoldBloc = bloc.get();
        page = new ArticoliMovimentiFragment(articolo, view, backIcon);
        window.showBody(page, 400);
        // Waiting only for fetching to end could return before the first request has begun, so the
        // state must also have left Uninitialized. An error state satisfies this too, which lets
        // the failure test use the same helper.
        processEventsUntil([this] {
            return !page->modelsBloc().fetching() &&
                   page->modelsBloc().state().kind() !=
                       ListModelState<ArticoliMovimenti>::Kind::Uninitialized;
        });
        processEventsFor(50ms);
    }

    // Unlike open(), this waits for a loaded state, so it suits only requests that are expected to
    // succeed.
    void reload() {
        page->filtersChanged();
        processEventsUntil([this] { return page->modelsBloc().state().isLoaded(); });
        processEventsFor(50ms);
    }

    QUrlQuery lastQuery() const {
        const auto requests = server.requestsAt("/articolo/movimenti");
        // With no request recorded, the empty query yields empty values, so a caller's comparison
        // fails instead of reading the back of an empty list.
        return requests.empty() ? QUrlQuery() : requests.back().query;
    }

    // Reads a named child whether it is a plain label or a shrinking one. A missing child or one
    // of another type gives "?", which shows up as a text mismatch rather than a null access.
    static QString textOf(QWidget* row, const QString& name) {
        QWidget* child = row->findChild<QWidget*>(name);
        if (auto* label = qobject_cast<QLabel*>(child))
            return label->text();
        if (auto* fitted = qobject_cast<ShrinkToFitLabel*>(child))
            return fitted->text();
        return QStringLiteral("?");
    }

    // Several widgets in the window may carry the same name, so hidden ones are skipped. A null
    // result therefore means "not on screen", not necessarily "not created".
    QWidget* visible(const QString& name) const {
        for (QWidget* child : window.findChildren<QWidget*>(name))
            if (child->isVisible())
                return child;
        return nullptr;
    }

    Articoli articolo{"00123"};
    ArticoliMovimentiFragment* page = nullptr;
};
} // namespace

// The five rows each take their quantity from a different field, chosen by the kind flag. The
// total adds rigaNetto whatever the kind: 4.5 + 10.25 + 100 - 0.75 = 114, the fourth row having no
// amount and adding nothing.
TEST_F(ArticoliMovimentiFragmentTest, ShowsEachMovementByItsKindAndTotalsTheRowAmounts) {
    server.movimenti.insert(
        "00123",
        QJsonArray{
            movimento({{"clienteFornitoreDesc", "Ferramenta Rossi"},
                       {"causaleMagDesc", "Vendita"},
                       {"isScarico", true},
                       {"scarichi", -3},
                       {"carichi", 9},
                       {"prezzoNetto", 1.5},
                       {"rigaNetto", 4.5}}),
            movimento({{"tipoDoc", "RE"},
                       {"clienteFornitoreDesc", "Magazzino"},
                       {"isAltriCarichi", true},
                       {"carichi", 2.5},
                       {"rigaNetto", 10.25}}),
            movimento({{"clienteFornitoreDesc", "Bulloni Spa"},
                       {"isOrdineForn", true},
                       {"ordinato", 40},
                       {"rigaNetto", 100},
                       {"flagExtra", true}}),
            movimento({{"clienteFornitoreDesc", "Bianchi"}, {"isImpegnoCli", true}, {"impegnato", 7}}),
            movimento({{"clienteFornitoreDesc", "Nessun tipo"}, {"carichi", 5}, {"rigaNetto", -0.75}}),
        });
    open();
    EXPECT_EQ(title(), "Movimenti Articolo");
    EXPECT_EQ(bloc->provider().subtitle, articolo.descrizioneEx());

    const auto rows = visibleRows<ArticoliMovimentiListItem>();
    ASSERT_EQ(rows.size(), 5);
    struct Expected {
        QString parte;
        QString quantita;
    };
    // The first row also has carichi 9, but isScarico selects scarichi, sign included. The second
    // shows "Rettifica" in place of its party "Magazzino". The last has carichi 5 but no kind
    // flag, so its quantity is 0.
    const QList<Expected> expected{{"Ferramenta Rossi", "-3"},
                                   {"Rettifica", "2,5"},
                                   {"Bulloni Spa", "40"},
                                   {"Bianchi", "7"},
                                   {"Nessun tipo", "0"}};
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(rows[i], "clienteFornitore"), expected[i].parte);
        EXPECT_EQ(textOf(rows[i], "quantita"), expected[i].quantita);
    }
    EXPECT_EQ(textOf(rows[0], "documento"), "FT n° 12/A del 04/03/2024");
    EXPECT_EQ(textOf(rows[0], "causaleMag"), "Vendita");
    EXPECT_EQ(textOf(rows[0], "prezzoNetto"), "€ 1,500");
    EXPECT_EQ(textOf(rows[0], "rigaNetto"), "€ 4,50");
    EXPECT_EQ(textOf(rows[1], "documento"), "Rettifica di magazzino del 04/03/2024");
    EXPECT_EQ(rows[0]->background(), QColor(Qt::transparent));
    // Only the third row has flagExtra, and the grey background is what sets it apart from the
    // transparent ordinary rows.
    EXPECT_EQ(rows[2]->background(), MaterialColors::grey300);

    ASSERT_NE(visible("totaliRow"), nullptr);
    ASSERT_NE(visible("totale"), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(visible("totale"))->text(), "€ 114,00");
    // Global coordinates are needed because the totals and the rows may have different parents; a
    // larger y means the totals sit below the last row.
    EXPECT_GT(visible("totaliRow")->mapToGlobal(QPoint()).y(), rows.last()->mapToGlobal(QPoint()).y());
}

TEST_F(ArticoliMovimentiFragmentTest, ADocumentNumberBeyondTheIntegerRangeShowsAsTheServerSentIt) {
    // 1e19 is above the largest signed 64-bit integer, about 9.22e18, yet a double holds it
    // exactly. The row must print all its digits, neither clamped nor in exponent form.
    server.movimenti.insert(
        "00123", QJsonArray{movimento(
                     {{"clienteFornitoreDesc", "Ferramenta Rossi"}, {"numero", 1e19}, {"carichi", 1}})});
    open();

    const auto rows = visibleRows<ArticoliMovimentiListItem>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(textOf(rows[0], "documento"), "FT n° 10000000000000000000/A del 04/03/2024");
}

TEST_F(ArticoliMovimentiFragmentTest, SixtyMovementsComeInOneRequestAndAllCountInTheTotal) {
    QJsonArray many;
    for (int i = 1; i <= 60; ++i)
        many << movimento(
            {{"clienteFornitoreDesc", QStringLiteral("Cliente %1").arg(i)}, {"rigaNetto", 1.0}});
    server.movimenti.insert("00123", many);
    open();
    // The list must know it is complete after the first answer; otherwise scrolling to the end
    // below would ask for another page and break the single-request check.
    EXPECT_TRUE(page->modelsBloc().state().hasReachedMax());
    EXPECT_EQ(page->modelsBloc().itemsCount(), 60);
    ASSERT_NE(page->layoutView(), nullptr);
    // Cell heights are estimated until built: scroll to the end until it stays there.
    processEventsUntil([this] {
        page->layoutView()->scrollToPixels(1'000'000);
        return visible("totale") != nullptr;
    });
    auto* totale = qobject_cast<QLabel*>(visible("totale"));
    ASSERT_NE(totale, nullptr);
    EXPECT_EQ(totale->text(), "€ 60,00");
    EXPECT_EQ(server.requestsAt("/articolo/movimenti").size(), 1u);
}

TEST_F(ArticoliMovimentiFragmentTest, TheSwitchesChooseFiscalAndOffTheBooksMovements) {
    // The flag is set before open() because the page's first query already depends on it: normali
    // is true in both rounds, while extra and the second switch follow showExtra.
    for (const bool showExtra : {false, true}) {
        SCOPED_TRACE(showExtra);
        globals().showExtra = showExtra;
        open(showExtra);
        EXPECT_EQ(page->backIcon(), showExtra);
        EXPECT_EQ(lastQuery().queryItemValue("codice"), "00123");
        EXPECT_EQ(lastQuery().queryItemValue("normali"), "true");
        EXPECT_EQ(lastQuery().queryItemValue("extra"), showExtra ? "true" : "false");
        QStringList switches;
        for (const auto& item : page->buildFilterDrawerItems())
            switches << item->title;
        EXPECT_EQ(switches,
                  showExtra ? QStringList({"Fiscali", "Extracontabili"}) : QStringList({"Fiscali"}));
        page->deleteLater();
    }

    page->additiveFilters().insert("flagExtra_N", false);
    page->additiveFilters().insert("flagExtra_E", false);
    reload();
    // Both values were not false in the earlier queries, so this also proves that a new request
    // went out even with every switch off.
    EXPECT_EQ(lastQuery().queryItemValue("normali"), "false");
    EXPECT_EQ(lastQuery().queryItemValue("extra"), "false");
    EXPECT_NE(visible("emptyBody"), nullptr);
}

TEST_F(ArticoliMovimentiFragmentTest, AFailedRequestShowsTheErrorBodyUntilARefreshSucceeds) {
    // The test never lifts the failure itself, yet reload() further down needs a good answer, so
    // the failure has to end after the first request.
    server.failWithStatus("/articolo/movimenti", 500, {}, true);
    open();
    EXPECT_NE(visible("errorBody"), nullptr);
    // After a failure no totals are shown, so an error cannot be mistaken for an article whose
    // movements add up to zero.
    EXPECT_EQ(visible("totaliRow"), nullptr);

    server.movimenti.insert("00123", QJsonArray{movimento({{"isCarico", true}, {"carichi", 1}})});
    reload();
    EXPECT_EQ(visibleRows<ArticoliMovimentiListItem>().size(), 1);
}
