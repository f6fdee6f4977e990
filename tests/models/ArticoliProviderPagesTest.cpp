#include "ArticoliFixture.h"
#include "data/SqliteConnection.h"
#include "models/Articoli.h"
#include "support/WaitForTask.h"

#include <QSet>
#include <algorithm>
#include <ostream>

using namespace std::chrono_literals;

namespace {
constexpr int articles = 250;
constexpr int pageSize = ListModelBlocBase::defaultPageSize;

// A change to the rows of the catalogue's second page (A051 to A100) made while that page is dropped.
struct Change {
    const char* name;
    QStringList statements;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

const QString stockOfB050 = QStringLiteral(
    "INSERT INTO SaldiMag (articolo, magazzino, esistenza, esistenzaFisc) VALUES ('B050', 'M1', 1, 1)");

QStringList added(const QString& codice, const QString& descrizione) {
    return {QStringLiteral("INSERT INTO Articoli (codice, descrizione, codiceIVA, enabled, inventario) "
                           "VALUES ('%1', '%2', '22', -1, 'S')")
                .arg(codice, descrizione),
            QStringLiteral("INSERT INTO SaldiMag (articolo, magazzino, esistenza, esistenzaFisc) "
                           "VALUES ('%1', 'M1', 1, 1)")
                .arg(codice)};
}

// The catalogue of the articles in stock, A001 to A250 in description order ("Articolo 001" ...), held
// one page on each side of the row shown, loaded to its end and shown there: its first pages are
// dropped. B050 ("Articolo 050z") has no stock yet.
class ArticoliProviderPagesTest : public ArticoliFixture, public ::testing::WithParamInterface<Change> {
protected:
    void SetUp() override {
        addIva("22", 22);
        loadParamsWithRights({}, {{"magazzinoDef", "M1"}});
        company.db().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "INSERT INTO Articoli (codice, descrizione, codiceIVA, enabled, inventario) "
                             "SELECT printf('A%03d', i), printf('Articolo %03d', i), '22', -1, 'S' FROM n",
                             {articles});
        company.db().execute("INSERT INTO SaldiMag (articolo, magazzino, esistenza, esistenzaFisc) "
                             "SELECT codice, 'M1', 1, 1 FROM Articoli");
        addArticolo("B050", {{"descrizione", "Articolo 050z"}, {"inventario", "S"}});

        bloc = Articoli::createProvider(filters);
        bloc->setPagesKept(1, &Articoli::catalogueKey);
        firstPage(*bloc);
        while (!bloc->state().hasReachedMax())
            nextPage(*bloc);
        ASSERT_EQ(bloc->itemsCount(), articles);
        bloc->showRow(articles - 1);
        ASSERT_EQ(bloc->items().at(pageSize + 10), nullptr) << "the second page is dropped";
    }

    // Shows the rows one by one from the last down to the first, as a view scrolled back to the top,
    // each once its page is back (paging forward again when the list started again). At every step the
    // rows held show no article twice and leave none out between two neighbours.
    void scrollBack() {
        const QList<Articoli> fresh = waitForTask(Articoli::findModels("", filters));
        for (int index = articles - 1; index >= 0; --index) {
            while (bloc->state().isLoaded() && bloc->itemsCount() <= index && !bloc->state().hasReachedMax())
                nextPage(*bloc);
            bloc->showRow(index);
            ASSERT_TRUE(processEventsUntil([&] {
                return bloc->state().isLoaded() &&
                       (index >= bloc->itemsCount() || bloc->items().at(index) != nullptr);
            })) << "row "
                << index;
            ASSERT_EQ(twiceOrLeftOut(fresh).toStdString(), "") << "row " << index;
        }
        processEventsFor(20ms);
    }

    // The first article held twice, or left out between two rows held next to each other (an article
    // of the query run now that comes between them), or nothing.
    QString twiceOrLeftOut(const QList<Articoli>& fresh) const {
        using Key = std::pair<QString, QString>;
        const auto keyOf = [](const Articoli& a) {
            return Key(a.descrizione, a.codice);
        };
        QList<Key> freshKeys;
        for (const Articoli& a : fresh)
            freshKeys << keyOf(a);
        QSet<QString> seen;
        const auto items = bloc->items();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!items.at(i))
                continue;
            if (seen.contains(items.at(i)->codice))
                return items.at(i)->codice + " twice";
            seen.insert(items.at(i)->codice);
            if (i + 1 == items.size() || !items.at(i + 1))
                continue;
            const auto next = std::upper_bound(freshKeys.cbegin(), freshKeys.cend(), keyOf(*items.at(i)));
            if (next != freshKeys.cend() && *next < keyOf(*items.at(i + 1)))
                return next->second + " left out between " + items.at(i)->codice + " and " +
                       items.at(i + 1)->codice;
        }
        return QString();
    }

    // The rows held, each with its position: "index code".
    QStringList held() const {
        QStringList rows;
        const auto items = bloc->items();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items.at(i))
                rows << QStringLiteral("%1 %2").arg(i).arg(items.at(i)->codice);
        return rows;
    }

    // The rows of a query run now, at the positions of the rows held.
    QStringList freshAtHeldPositions() const {
        const QStringList fresh = codes(waitForTask(Articoli::findModels("", filters)));
        QStringList rows;
        const auto items = bloc->items();
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items.at(i))
                rows << QStringLiteral("%1 %2").arg(i).arg(fresh.value(i, QStringLiteral("(none)")));
        return rows;
    }

    const QVariantMap filters{{"inventario_M", true}, {"esistenti", true}};
    std::unique_ptr<ListModelBloc<Articoli>> bloc;
};
} // namespace

TEST_P(ArticoliProviderPagesTest, ScrolledBackAfterAChangeTheRowsAreThoseOfAQueryRunNow) {
    for (const QString& statement : GetParam().statements)
        company.db().execute(statement);

    scrollBack();
    if (HasFatalFailure())
        return;

    const QStringList rows = held();
    ASSERT_GE(rows.size(), pageSize * 2) << "the first two pages are held";
    EXPECT_EQ(rows.join(", ").toStdString(), freshAtHeldPositions().join(", ").toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    ChangesInADroppedPage, ArticoliProviderPagesTest,
    ::testing::Values(Change{"a description edit takes the first row out",
                             {"UPDATE Articoli SET descrizione = 'Articolo 300' WHERE codice = 'A051'"}},
                      Change{"a description edit takes a middle row out",
                             {"UPDATE Articoli SET descrizione = 'Articolo 000' WHERE codice = 'A075'"}},
                      Change{"a description edit brings a row in at the last place",
                             {"UPDATE Articoli SET descrizione = 'Articolo 099z' WHERE codice = 'A230'"}},
                      Change{"stock brings an article in at the first place", {stockOfB050}},
                      Change{"no stock takes the last row out",
                             {"UPDATE SaldiMag SET esistenzaFisc = 0 WHERE articolo = 'A100'"}},
                      Change{"no stock takes a middle row out",
                             {"UPDATE SaldiMag SET esistenzaFisc = 0 WHERE articolo = 'A075'"}},
                      Change{"the first row removed", {"DELETE FROM Articoli WHERE codice = 'A051'"}},
                      Change{"a middle row removed", {"DELETE FROM Articoli WHERE codice = 'A075'"}},
                      Change{"an article added at the middle", added("B075", "Articolo 075z")},
                      Change{"an article added at the last place", added("B099", "Articolo 099z")}));
