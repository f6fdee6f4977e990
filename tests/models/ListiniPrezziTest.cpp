/*
 * Checks how a price is chosen for an article, how its gross and discounted forms are calculated,
 * and how price rows are listed, saved and cloned. The candidates are ordinary list rows and the
 * UPZ rows that hold a party's last price; loaded rights decide whether the latter take part. Each
 * test loads its rights before asking for a price. The VAT rates of 22 and 4 per cent are far
 * enough apart for the gross price to reveal which one was used.
 */
#include "models/ListiniPrezzi.h"
#include "ArticoliFixture.h"
#include "data/SqliteConnection.h"
#include "models/ClientiFornitori.h"
#include "support/WaitForTask.h"

namespace {
class ListiniPrezziTest : public ArticoliFixture {
protected:
    void SetUp() override {
        addIva("22", 22);
        addIva("04", 4);
        addListino("L1", "Vendita");
        addListino("L2", "Ingrosso");
        addListino("L3", "Agenti");
        addListino("L4", "Banco");
        addListino("UPZ", "Ultimi prezzi");
        // Purchases of this article use the 4 per cent rate, while its ordinary gross prices below
        // come out at 22.
        addArticolo("00001", {{"codiceIVAAcquisto", "04"}});
        addParty("C00001", {{"listino", "L1"}});
    }

    ClientiFornitori cliente() { return *waitForTask(ClientiFornitori::findByFullKey("C00001")); }

    // Shortens the lookup for the one article. It waits for the result and returns no value when
    // the list has no price.
    std::optional<ListiniPrezzi> prezzo(QString listino, std::optional<ClientiFornitori> party = {},
                                        std::optional<DocRif> doc = {}) {
        return waitForTask(ListiniPrezzi::findPrezzo("00001", listino, nullptr, party, doc));
    }
};
} // namespace

TEST_F(ListiniPrezziTest, ForcedLastPriceWinsOverAMoreRecentListRow) {
    addPrezzo("00001", "L1", 10, {{"data", "2024-03-01"}});
    // Older than the list row, so it can only win because of the rights and not because of its
    // date.
    addPrezzo("00001", "UPZ", 9, {{"clienteFornitoreKey", "C00001"}, {"data", "2023-01-01"}});

    loadParamsWithRights({{"upz", true}, {"upz_force", true}});
    EXPECT_EQ(prezzo("", cliente())->prezzo, 9);

    loadParamsWithRights({{"upz", true}});
    EXPECT_EQ(prezzo("", cliente())->prezzo, 10) << "without upz_force the last price does not price";
    // The last price is still found as existing, although it was not used for pricing just before.
    EXPECT_TRUE(waitForTask(ListiniPrezzi::existUPZ(cliente(), "00001")));

    loadParamsWithRights({{"upz_force", true}});
    EXPECT_EQ(prezzo("", cliente())->prezzo, 10) << "upz_force counts only with upz";
}

TEST_F(ListiniPrezziTest, TheLatestRowOfTheListWins) {
    loadParamsWithRights({});
    addPrezzo("00001", "L2", 7, {{"data", "2024-01-10"}});
    // Dropping the key index lets a second row of the same article and list be stored beside the
    // first, so the date has to decide.
    company.db().execute("DROP INDEX ListiniPrezzi_Key");
    addPrezzo("00001", "L2", 8, {{"data", "2024-03-01"}});
    EXPECT_EQ(prezzo("L2")->prezzo, 8);
    EXPECT_FALSE(prezzo("L3"));
}

TEST_F(ListiniPrezziTest, GrossDocumentKeepsTheListGrossPriceAndTakesTheNetAtItsVat) {
    loadParamsWithRights({});
    addPrezzo("00001", "L1", 10);
    const DocRif lordo{1, "", std::nullopt, "L1", "04", true};

    const auto row = prezzo("L1", std::nullopt, lordo);

    ASSERT_TRUE(row);
    EXPECT_EQ(row->prezzoLordo, 12.2);
    // The list's gross price is kept, 10 x 1.22 = 12.2, and the net is taken back out at the
    // document's 4 per cent: 12.2 / 1.04 = 11.73077, rounded to five decimals.
    EXPECT_EQ(row->prezzo, 11.73077);
    const DocRif netto{1, "", std::nullopt, "L1", "04", false};
    // Here the net price of 10 is kept and the document's rate gives the gross: 10 x 1.04 = 10.4.
    EXPECT_EQ(prezzo("L1", std::nullopt, netto)->prezzoLordo, 10.4) << "a net document joins on its VAT";
}

TEST_F(ListiniPrezziTest, ListWithPurchaseVatUsesThePurchaseRate) {
    loadParamsWithRights({});
    // The flag is stored as -1 for true; the gross price then uses the article's purchase rate of
    // 4 per cent instead of 22.
    company.db().execute("UPDATE Listini SET useIVAAcquisto = -1 WHERE codice = 'L2'");
    addPrezzo("00001", "L2", 10);
    EXPECT_EQ(prezzo("L2")->prezzoLordo, 10.4);
}

TEST_F(ListiniPrezziTest, ArticleRowsThenEmptyRowsOfTheOtherLists) {
    loadParamsWithRights({});
    addPrezzo("00001", "L3", 5);
    addPrezzo("00001", "L1", 6);
    addPrezzo("00001", "UPZ", 4, {{"clienteFornitoreKey", "C00001"}});

    const auto rows = waitForTask(ListiniPrezzi::findForArticolo("00001"));

    QStringList lists;
    for (const auto& row : rows)
        lists << row.listino + ":" + QString::number(row.prezzo);
    // Rows with a price come first, ordered by list code. The remaining lists follow by
    // description: Banco, Ingrosso, Ultimi prezzi. UPZ shows 0 because its price of 4 belongs to a
    // party.
    EXPECT_EQ(lists, QStringList({"L1:6", "L3:5", "L4:0", "L2:0", "UPZ:0"}));
    EXPECT_EQ(rows[3].listinoDescrizione, "Ingrosso");
    EXPECT_EQ(rows[3].codiceArticolo, "00001");
    EXPECT_TRUE(rows[3].data.has_value());
    EXPECT_TRUE(waitForTask(ListiniPrezzi::findForArticolo("")).isEmpty());
}

TEST_F(ListiniPrezziTest, SavingStoresTheDayAndUpdatesTheSameKey) {
    loadParamsWithRights({});
    ListiniPrezzi row =
        *ListiniPrezzi::fromJson({{"codiceArticolo", "00001"}, {"listino", "L2"}, {"prezzo", 3}});
    // The time is dropped on saving, so 15:30 is stored as midnight.
    row.data = OVDateTime::local(2024, 5, 2, 15, 30);
    waitForTask(row.save());
    row.prezzo = 4;
    // Same article, list and day: the stored row is updated to 4 and no second one is added.
    waitForTask(row.save());

    const auto rows = company.rows("ListiniPrezzi");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("prezzo").toDouble(), 4);
    EXPECT_EQ(rows[0].value("data").toString(), "2024-05-02 00:00:00");
    EXPECT_FALSE(waitForTask(ListiniPrezzi::findUCA("00001")));
}

TEST_F(ListiniPrezziTest, DiscountedPricesAndTexts) {
    const auto row = *ListiniPrezzi::fromJson(
        {{"prezzo", 100}, {"sconto1", 10}, {"sconto2", 5}, {"scontoPiede", 2}, {"percentualeIVA", 22}});
    // The three discounts are applied one after another: 100 x 0.90 x 0.95 x 0.98 = 83.79. The
    // gross price of 122 is before discounts, and the text shows only the first two.
    EXPECT_EQ(row.prezzoNettoScEx(), 83.79);
    EXPECT_EQ(row.prezzoLordo, 122);
    EXPECT_EQ(row.formattedSconti(), "10+5");
    EXPECT_TRUE(row.haveScontoPiede());
    // Without a second discount the closing one still applies: 100 x 0.90 x 0.95 = 85.5.
    EXPECT_EQ(
        ListiniPrezzi::fromJson({{"prezzo", 100}, {"sconto1", 10}, {"scontoPiede", 5}})->prezzoNettoSc(),
        85.5);

    auto omaggio =
        *ListiniPrezzi::fromJson({{"prezzo", 10}, {"omaggioImponibile", -1}, {"percentualeIVA", 22}});
    // For a gift of the taxable amount the net falls to 0 but the VAT remains due: 22 per cent of
    // 10 is 2.2.
    EXPECT_EQ(omaggio.prezzoNettoScEx(), 0);
    EXPECT_NEAR(omaggio.prezzoLordoScEx(), 2.2, 1e-9);
    // A second discount without a first does not count as a discount, and an empty map gives no
    // row at all.
    EXPECT_FALSE(ListiniPrezzi::fromJson({{"sconto2", 5}})->haveSconti());
    EXPECT_FALSE(ListiniPrezzi::fromJson({}));
}

TEST_F(ListiniPrezziTest, CloneKeepsTheGrossPrice) {
    const auto row = *ListiniPrezzi::fromJson({{"prezzo", 10}, {"percentualeIVA", 22}, {"listino", "L1"}});
    // Encoding and decoding both need the clone flag; the maps must match and the gross price must
    // survive the round trip.
    const auto copy = *ListiniPrezzi::fromJson(row.toMap(false, true), false, true);
    EXPECT_EQ(copy.toMap(false, true), row.toMap(false, true));
    EXPECT_EQ(copy.prezzoLordo, 12.2);
}
