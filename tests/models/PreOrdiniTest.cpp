/*
 * Covers the pre-orders of articles: the lookup by usual supplier, the table changes that an
 * answer causes, and the request to a fake server that returns such an answer. SetUp stores the
 * same three rows for the fixture's tests, so many expectations are the map of id to quantity
 * {1:3, 2:4, 3:5} with the effect of one call applied. Refreshing an article copies the row found
 * into its own fields, depending on the rights loaded.
 */
#include "models/PreOrdini.h"
#include "ArticoliFixture.h"
#include "core/AppErrors.h"
#include "data/SqliteConnection.h"
#include "models/Articoli.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/WaitForTask.h"

#include <QJsonObject>

namespace {
class PreOrdiniTest : public ArticoliFixture {
protected:
    // Rows 1 and 2 share an article but not a supplier, and rows 1 and 3 share a supplier but not
    // an article. A lookup must therefore match both, and removing article 00001 must leave row 3.
    // The pre-order right is on from the start, which the refresh test relies on.
    void SetUp() override {
        addPreOrdine(1, "00007", "00001", 3);
        addPreOrdine(2, "00008", "00001", 4);
        addPreOrdine(3, "00007", "00002", 5);
        loadParamsWithRights({{"articoli_preordini", true}});
    }

    // The flag and the note are the same in all rows; the lookup test reads the note back.
    void addPreOrdine(qint64 id, const QString& fornitore, const QString& articolo, double quantita) {
        company.insert("PreOrdini", {{"id", id},
                                     {"flagCF", "F"},
                                     {"clienteFornitore", fornitore},
                                     {"codiceArticolo", articolo},
                                     {"quantita", quantita},
                                     {"note", "nota"}});
    }

    // Builds the article in memory without storing it. The code and the usual supplier are what
    // the lookup needs.
    static Articoli articolo(const QString& codice, const QString& fornitore) {
        Articoli a(codice);
        a.fornitore = fornitore;
        return a;
    }

    // A refused answer can still carry data here, so a test can show that the refusal itself stops
    // the change and not an empty answer.
    static ApiPreOrdineResult answer(const QVariantMap& data, bool success = true) {
        ApiPreOrdineResult result(ApiCommandResult(success, QString()));
        result.data = data;
        return result;
    }

    // Quantity by id.
    QMap<qint64, double> stored() {
        // QMap orders by id, so comparisons don't depend on the order in which the rows are read.
        QMap<qint64, double> rows;
        for (const QVariantMap& row : company.rows("PreOrdini"))
            rows.insert(row.value("id").toLongLong(), row.value("quantita").toDouble());
        return rows;
    }
};
} // namespace

TEST_F(PreOrdiniTest, FindsThePreOrderWithTheUsualSupplier) {
    // Article 00001 has two pre-orders, and supplier 00008 picks the one with id 2. Article 00002
    // has a row under 00007 alone, so asking with 00008 finds nothing.
    const auto found = waitForTask(PreOrdini::findByArticolo(articolo("00001", "00008")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, 2);
    EXPECT_EQ(found->quantita, 4);
    EXPECT_EQ(found->note, "nota");
    EXPECT_FALSE(waitForTask(PreOrdini::findByArticolo(articolo("00002", "00008"))));
}

TEST(PreOrdiniNoDatabaseTest, WithoutUsualSupplierNothingIsRead) {
    // No database is open: only a query would fail.
    EXPECT_FALSE(waitForTask(PreOrdini::findByArticolo(Articoli("00001"))));
    // Counterpart of the call above: once a supplier is set the query is attempted and throws,
    // which shows that the missing database would have been noticed.
    Articoli conFornitore("00001");
    conFornitore.fornitore = "00007";
    EXPECT_THROW(waitForTask(PreOrdini::findByArticolo(conFornitore)), DatabaseInvalidError);
}

TEST_F(PreOrdiniTest, UpdateStoresOrRemovesWhatTheAnswerSays) {
    // Quantity 0 deletes by article, so rows 1 and 2 both go although the answer names id 1. A
    // positive quantity works by id: id 1 changes from 3 to 5, and id 9 is added beside the other
    // suppliers' rows. The last two answers also carry quantity 0, so the unchanged table shows
    // that a refusal, or a list where a text belongs, discards the whole answer.
    const struct {
        const char* name;
        ApiPreOrdineResult answer;
        QMap<qint64, double> expected;
    } cases[] = {
        {"quantity 0 removes every supplier's pre-order of the article",
         answer({{"id", 1}, {"codiceArticolo", "00001"}, {"quantita", 0}}),
         {{3, 5}}},
        {"same id replaces the row",
         answer({{"id", 1},
                 {"flagCF", "F"},
                 {"clienteFornitore", "00007"},
                 {"codiceArticolo", "00001"},
                 {"quantita", 5}}),
         {{1, 5}, {2, 4}, {3, 5}}},
        {"new id adds a row",
         answer({{"id", 9},
                 {"flagCF", "F"},
                 {"clienteFornitore", "00009"},
                 {"codiceArticolo", "00001"},
                 {"quantita", 2}}),
         {{1, 3}, {2, 4}, {3, 5}, {9, 2}}},
        {"refused answer changes nothing",
         answer({{"id", 1}, {"quantita", 0}}, false),
         {{1, 3}, {2, 4}, {3, 5}}},
        {"wrong kind is ignored",
         answer({{"id", 1}, {"quantita", 0}, {"note", QVariantList{1}}}),
         {{1, 3}, {2, 4}, {3, 5}}},
    };
    for (const auto& c : cases) {
        // SetUp runs once per test, not once per case, so the three rows are restored here before
        // the next answer is applied.
        company.db().execute("DELETE FROM PreOrdini");
        addPreOrdine(1, "00007", "00001", 3);
        addPreOrdine(2, "00008", "00001", 4);
        addPreOrdine(3, "00007", "00002", 5);

        waitForTask(PreOrdini::update("00001", c.answer));

        EXPECT_EQ(stored(), c.expected) << c.name;
    }
}

TEST_F(PreOrdiniTest, KeysThatAreNotColumnsNeverReachTheStatement) {
    // Column names can't be bound as statement parameters, so the keys of an answer have to be
    // matched against the table's columns. The two unknown keys are dropped while the rest of the
    // same answer is still stored as row 7.
    waitForTask(PreOrdini::update("00001", answer({{"id", 7},
                                                   {"codiceArticolo", "00001"},
                                                   {"quantita", 6},
                                                   {"note", "ok"},
                                                   {"colonnaIgnota", "x"},
                                                   {"note\") VALUES (1); DROP TABLE PreOrdini; --", "y"}})));

    EXPECT_EQ(stored(), (QMap<qint64, double>{{1, 3}, {2, 4}, {3, 5}, {7, 6}}));
    const auto row = company.db().selectFirst("SELECT note, codiceArticolo FROM PreOrdini WHERE id = 7");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("note"), "ok");
}

TEST_F(PreOrdiniTest, RefreshPreOrdineFollowsTheRights) {
    Articoli a = articolo("00001", "00007");
    waitForTask(a.refreshPreOrdine());
    EXPECT_EQ(a.idPreOrdine, 1);
    EXPECT_EQ(a.qtaPreOrdine, 3);

    // No pre-order exists for this article. The fields start at 4 so that the zeroes can come from
    // the refresh alone.
    Articoli senza = articolo("00009", "00007");
    senza.idPreOrdine = 4;
    senza.qtaPreOrdine = 4;
    waitForTask(senza.refreshPreOrdine());
    EXPECT_EQ(senza.idPreOrdine, 0);
    EXPECT_EQ(senza.qtaPreOrdine, 0);

    // With stock figures hidden the refresh leaves the article untouched: the id stays 8 and
    // becomes neither 1, the stored row, nor 0, the value for no row.
    loadParamsWithRights({{"articoli_preordini", true}, {"articoli_hide_saldimag", true}});
    Articoli nascosto = articolo("00001", "00007");
    nascosto.idPreOrdine = 8;
    waitForTask(nascosto.refreshPreOrdine());
    EXPECT_EQ(nascosto.idPreOrdine, 8);
}

TEST_F(PreOrdiniTest, ServerRequestStoresTheReturnedPreOrder) {
    // The company is set up on this server, so the server is declared first and destroyed last.
    FakeErpServer server;
    ErpTestCompany erp(server);
    // The route is registered with the /mobile prefix, while requestsAt below is asked without it.
    server.route("GET", "/mobile/articolo/magazzino/preordine", [](const FakeErpServer::Request&) {
        return FakeErpServer::ok(QJsonObject{{"id", 11},
                                             {"flagCF", "F"},
                                             {"clienteFornitore", "00007"},
                                             {"codiceArticolo", "00002"},
                                             {"quantita", 8},
                                             {"utente", 3},
                                             {"note", "urgente"}});
    });

    const auto result = waitForTask(PreOrdini::articoloPreOrdine("00002", "F", "00007", "urgente", 8));

    EXPECT_TRUE(result.result);
    // Row 3 has the same article and supplier as the returned pre-order but another id, so it
    // stays and 11 is added next to it.
    EXPECT_EQ(stored(), (QMap<qint64, double>{{1, 3}, {2, 4}, {3, 5}, {11, 8}}));
    const auto request = server.requestsAt("/articolo/magazzino/preordine").at(0);
    EXPECT_EQ(request.query.queryItemValue("clifor"), "00007");
}

TEST_F(PreOrdiniTest, RefusedServerRequestKeepsTheTable) {
    FakeErpServer server;
    ErpTestCompany erp(server);
    server.route("GET", "/mobile/articolo/magazzino/preordine",
                 [](const FakeErpServer::Request&) { return FakeErpServer::refused("Fornitore bloccato"); });

    // Quantity 0 would remove rows 1 and 2 if the server accepted it, so the full table shows that
    // the refusal was respected. The server's message reaches the caller unchanged.
    const auto result = waitForTask(PreOrdini::articoloPreOrdine("00001", "F", "00007", "", 0));

    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, "Fornitore bloccato");
    EXPECT_EQ(stored(), (QMap<qint64, double>{{1, 3}, {2, 4}, {3, 5}}));
}
