/*
 * The tests check which contract or offer row sets the price of an article. Setup stores the
 * parties and the seat and keeps one article in memory; each test adds rows and asks through
 * contratto() or offerta(), which give the winning price as text. The two lookups differ in two
 * ways that are easy to mix up: contracts take empty, null or zero as any value and the lowest
 * order first, while offers take only null as any value and the highest order first. The last test
 * uses the same rules as sub-selects of a catalogue query.
 */
#include "ArticoliFixture.h"
#include "data/SqliteConnection.h"
#include "models/Articoli.h"
#include "models/ContrattiCF.h"
#include "models/Offerte.h"
#include "support/WaitForTask.h"

namespace {
class ContrattiOfferteTest : public ArticoliFixture {
protected:
    // The two customers differ only in their discount band, FB and FZ, and F00001 is the supplier.
    // The seat S1 is what a contract row with a seat is compared with.
    void SetUp() override {
        addIva("22", 22);
        loadParamsWithRights({}, {{"sede", "S1"}});
        addParty("C00001", {{"fasciaSconto", "FB"}});
        addParty("C00002", {{"fasciaSconto", "FZ"}});
        addParty("F00001");
        articolo.marca = "M1";
        articolo.gruppoMerc = "G1";
        articolo.anno = 2024;
    }

    // The full key is the kind letter followed by the code, as in C00001. The codiceCF column of a
    // contract holds the code without the letter.
    std::optional<ClientiFornitori> party(const QString& fullKey) {
        return waitForTask(ClientiFornitori::findByFullKey(fullKey));
    }

    // The price of the contract row that applies, as text; empty when none does.
    QString contratto(const std::optional<ClientiFornitori>& cliente, double qta = 0, QString listino = "L1",
                      std::optional<OVDateTime> data = marzo15()) {
        const auto terms =
            waitForTask(ContrattiCF::findPrezzo(data, articolo, cliente, listino, nullptr, qta));
        // Text keeps "no contract" apart from a contract with price 0: the first gives an empty
        // string, the second "0".
        return terms ? QString::number(terms->prezzo) : QString();
    }

    // An offer depends on date and article only, so no party, list or quantity is passed.
    QString offerta(std::optional<OVDateTime> data = marzo15()) {
        const auto terms = waitForTask(Offerte::findPrezzo(data, articolo));
        return terms ? QString::number(terms->prezzo) : QString();
    }

    // The lookups take this object and not a stored row, so a test can change brand, season or
    // code between two calls.
    Articoli articolo{"00001"};
};
} // namespace

TEST_F(ContrattiOfferteTest, ContractHeaderMatchesPartyBandListAndSeat) {
    addContratto({{"fasciaScontoCF", "FB"}, {"prezzo", 5}});
    EXPECT_EQ(contratto(party("C00001")), "5") << "any customer of the band";
    EXPECT_EQ(contratto(party("C00002")), "");
    EXPECT_EQ(contratto(std::nullopt), "") << "no party matches only rows without a band";

    // The first of these rows is open to any party but tied to list L2. The second names the
    // customer but belongs to seat S2, while the parameters say S1, so it never wins in this test.
    addContratto({{"codiceCF", ""}, {"listino", "L2"}, {"prezzo", 6}});
    addContratto({{"codiceCF", "00002"}, {"sede", "S2"}, {"prezzo", 7}});
    EXPECT_EQ(contratto(party("C00002")), "") << "another list, another seat";
    EXPECT_EQ(contratto(party("C00002"), 0, "L2"), "6");
    // An empty list is not a wildcard on the asking side: the L2 row that gave 6 above does not
    // apply.
    EXPECT_EQ(contratto(party("C00002"), 0, ""), "") << "without a list only rows without one";
}

TEST_F(ContrattiOfferteTest, ContractKindPeriodAndQuantity) {
    // One row with every limit set, so each call below fails or passes on a single condition.
    addContratto({{"dataInizio", "2024-03-01"}, {"dataFine", "2024-03-31"}, {"qtaMin", 10}, {"prezzo", 5}});
    EXPECT_EQ(contratto(std::nullopt), "5") << "without a party the customer rows";
    EXPECT_EQ(contratto(party("F00001")), "") << "a supplier never matches a customer contract";
    EXPECT_EQ(contratto(party("C00001"), 12), "5");
    // 5 is below the minimum of 10, while 12 above passed.
    EXPECT_EQ(contratto(party("C00001"), 5), "");
    EXPECT_EQ(contratto(party("C00001"), 0), "5") << "no quantity, no minimum";
    EXPECT_EQ(contratto(party("C00001"), 0, "L1", OVDateTime::local(2024, 3, 1)), "5");
    // The end date is stored without a time and covers the whole day, so 23:59 on the 31st is
    // still inside. A plain comparison with midnight would lose the last day.
    EXPECT_EQ(contratto(party("C00001"), 0, "L1", OVDateTime::local(2024, 3, 31, 23, 59)), "5");
    EXPECT_EQ(contratto(party("C00001"), 0, "L1", OVDateTime::local(2024, 4, 1)), "");
    // Without a date the row does not apply, though everything else matches.
    EXPECT_EQ(contratto(party("C00001"), 0, "L1", std::nullopt), "");
}

TEST_F(ContrattiOfferteTest, ContractDetailTakesEmptyOrNullAsAnyAndOrdersByPrecedence) {
    // Precedence goes by _Order1 and then _Order2, lowest first. The first row sets no limit on
    // the article and has order 9, so it loses to any other row that matches.
    addContratto({{"marca", ""}, {"gruppoMerc", QVariant()}, {"anno", 0}, {"prezzo", 1}, {"_Order1", 9}});
    addContratto({{"marca", "M1"}, {"stagione", "E24"}, {"prezzo", 2}, {"_Order1", 1}});
    addContratto({{"marca", "M1"}, {"anno", 2023}, {"prezzo", 3}, {"_Order1", 1}});
    addContratto({{"codiceArticolo", "00001"}, {"prezzo", 4}, {"_Order1", 5}, {"_Order2", 2}});
    addContratto({{"codiceArticolo", "00001"}, {"prezzo", 5}, {"_Order1", 5}, {"_Order2", 1}});

    // The article has no season and the year 2024, which rules out rows 2 and 3 despite their
    // order 1. Rows 4 and 5 tie on 5, and the second order 1 beats 2, so the price is 5.
    EXPECT_EQ(contratto(party("C00001")), "5") << "season and year of the article do not match rows 2 and 3";
    // With the season set, row 2 matches and its order 1 comes before the 5 of the article rows.
    articolo.stagione = "E24";
    EXPECT_EQ(contratto(party("C00001")), "2");
}

TEST_F(ContrattiOfferteTest, OfferTakesOnlyNullAsAnyAndTheHighestOrder) {
    addOfferta({{"codice", "A"}, {"marca", "M1"}, {"prezzo", 1}, {"ordine", 1}});
    addOfferta({{"codice", "B"}, {"codiceArticolo", "00001"}, {"prezzo", 2}, {"ordine", 5}});
    addOfferta({{"codice", "C"}, {"marca", ""}, {"prezzo", 3}, {"ordine", 9}});
    addOfferta({{"codice", "D"}, {"anno", 2023}, {"prezzo", 4}, {"ordine", 9}});
    // C and D have the highest order, 9, but do not match: C has an empty brand and D another
    // year. Of the two left, B with order 5 beats A with 1.
    EXPECT_EQ(offerta(), "2");
    EXPECT_EQ(offerta(std::nullopt), "") << "no date, no offer";

    // Without a brand A drops out. C would win with order 9 if its empty brand matched, so the 2
    // from B shows that it does not.
    articolo.marca = QString();
    EXPECT_EQ(offerta(), "2") << "an empty brand is a value, not a wildcard";
    // B was tied to article 00001, so nothing is left.
    articolo.codice = "00009";
    EXPECT_EQ(offerta(), "");
}

TEST_F(ContrattiOfferteTest, OfferWithoutDealGivesZeroQuantities) {
    addOfferta(
        {{"codiceArticolo", "00001"}, {"prezzo", 2}, {"qtaPrendi", QVariant()}, {"qtaPaghi", QVariant()}});
    const auto terms = waitForTask(Offerte::findPrezzo(marzo15(), articolo));
    // Asserted, because the next lines dereference the optional.
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->qtaPrendi, 0);
    EXPECT_EQ(terms->qtaPaghi, 0);
}

TEST_F(ContrattiOfferteTest, CatalogueSubSelectsFollowTheArticleRows) {
    addArticolo("00001", {{"marca", "M1"}});
    addArticolo("00002", {{"marca", "M2"}});
    addArticolo("00003");
    // The minimum of 4 does not shut K1 out, because the query below passes quantity 0, which
    // switches the minimum off.
    addContratto({{"seriale", "K1"}, {"marca", "M1"}, {"qtaMin", 4}});
    addContratto({{"seriale", "K2"}, {"codiceArticolo", "00002"}, {"listino", "L2"}});
    // The period lies years before the other dates used here, to show that the catalogue mark
    // ignores it.
    addOfferta(
        {{"codice", "OFM2"}, {"marca", "M2"}, {"dataInizio", "2020-01-01"}, {"dataFine", "2020-12-31"}});
    const auto cliente = party("C00001");

    // Each fragment carries its SQL text together with its bound values, and joining them keeps
    // both in the same order. The contract part yields a rowid and needs a select around it, while
    // the offer part is already a complete expression. Both are worked out for each article row.
    // The customer is passed as a pointer into the optional, so it must hold a value.
    const SqlFragment sql = SqlFragment("SELECT A.codice, (SELECT seriale FROM ContrattiCF WHERE rowid = ") +
                            ContrattiCF::firstRowIdForList(marzo15(), "L1", &*cliente, 0) +
                            SqlFragment(") AS contratto, ") + Offerte::firstCodiceForList() +
                            SqlFragment(" AS offerta FROM Articoli A ORDER BY A.codice");
    const auto rows = company.db().select(sql.text(), sql.values());

    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value("contratto").toString(), "K1");
    EXPECT_TRUE(rows[1].value("contratto").isNull()) << "the list of K2 differs";
    EXPECT_EQ(rows[1].value("offerta").toString(), "OFM2") << "the offer mark has no period";
    EXPECT_TRUE(rows[2].value("contratto").isNull());
    EXPECT_TRUE(rows[2].value("offerta").isNull());
}
