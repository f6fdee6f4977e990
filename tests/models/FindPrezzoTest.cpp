/*
 * Checks how Articoli::findPrezzo settles the price, discounts, origin and reference price of an
 * article from price lists, contracts, offers and last prices. A table of cases feeds one
 * parameterised test, which loads the rights and parameters, inserts the rows of the case, creates
 * the customer if there is one, calls findPrezzo and compares the list fields of the article. What
 * a case leaves out takes a default, so each entry shows only how it departs from the plain price
 * list. A smaller fixture at the end reuses the same base rows for details that the table has no
 * columns for.
 */
#include "ArticoliFixture.h"
#include "models/Articoli.h"
#include "models/ClientiFornitori.h"
#include "support/WaitForTask.h"

#include <functional>

namespace {
// The defaults describe the list row that SetUp adds, price 10 with reference 6, so an empty {} in
// a case means that only the price list applies. The origin is "C" for a contract, "O" for an
// offer and empty for a price list.
struct Expected {
    bool found = true;
    QString tipo;
    double prezzo = 10;
    std::array<double, 3> sconti = {0, 0, 0};
    double prezzoRif = 6;
    bool upz = false;
    // Stays true when an offer replaces a last price: ForcedLastPriceUnderAnOffer expects false
    // for upz and true here.
    bool origUpz = false;
};

// The cases fill these fields by position, so their order must not change, and a new field belongs
// at the end with a default.
struct PrezzoCase {
    // Becomes part of the test name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    // Called by the test once the rights and parameters are loaded, to add rows to those of SetUp.
    std::function<void(ArticoliFixture&)> rows;
    Expected expected;
    QVariantMap rights = {};
    QVariantMap paramColumns = {};
    QString articolo = QStringLiteral("00001");
    QString listino = QStringLiteral("L1");
    // The customer C00001 with these columns; none for no party.
    std::optional<QVariantMap> cliente = std::nullopt;
    // Decides the VAT for the price. In the gross case, 10 plus 22% is 12.2, and a document at 10%
    // needs a net price of 12.2 / 1.1 = 11.0909..., kept to five decimals as 11.09091, to reach
    // the same gross amount. The net document leaves the 10 as it is.
    std::optional<DocRif> doc = std::nullopt;
    // When false, findPrezzo gets no date, and contracts and offers are then left out.
    bool withDate = true;
};

// GoogleTest finds this function by the type of its argument and uses it to print a parameter.
// Without it a failure would show the raw bytes of the case.
void PrintTo(const PrezzoCase& c, std::ostream* os) {
    *os << c.name;
}

// The rows of a case go through the public helpers below; the fixture's own are protected.
class FindPrezzoTest : public ArticoliFixture, public ::testing::WithParamInterface<PrezzoCase> {
public:
    void contratto(const QVariantMap& columns) { addContratto(columns); }
    void offerta(const QVariantMap& columns) { addOfferta(columns); }
    void prezzo(const QString& articolo, const QString& listino, double value,
                const QVariantMap& columns = {}) {
        addPrezzo(articolo, listino, value, columns);
    }

protected:
    // Only 00001 has a list row. The cases that need an article without any list price use 00002.
    void SetUp() override {
        addIva("22", 22);
        addIva("10", 10);
        addListino("L1", "Listino 1");
        addListino("UPZ", "Ultimo prezzo");
        addArticolo("00001", {{"marca", "M1"}, {"gruppoMerc", "G1"}, {"anno", 2024}});
        addArticolo("00002");
        addPrezzo("00001", "L1", 10, {{"prezzoRif", 6}});
    }
};

// Valid only because the test passes itself as the fixture. The cases cannot name the class
// directly, since PrezzoCase is its parameter type and comes first.
FindPrezzoTest& self(ArticoliFixture& fixture) {
    return static_cast<FindPrezzoTest&>(fixture);
}

// Both rows fit the article, and their different prices show which one won. When the offer wins,
// the 5% of the contract must not remain.
void contrattoAndOfferta(ArticoliFixture& f) {
    self(f).contratto({{"codiceArticolo", "00001"}, {"prezzo", 8}, {"sconto1", 5}});
    self(f).offerta({{"codiceArticolo", "00001"}, {"prezzo", 7}, {"qtaPrendi", 3}, {"qtaPaghi", 2}});
}

void nothing(ArticoliFixture&) {}

// A last price is a row of the list UPZ with the key of a customer, so the case also needs that
// customer.
void upzRow(ArticoliFixture& f) {
    // Older than the list row: it wins only because it is the customer's.
    self(f).prezzo("00001", "UPZ", 9,
                   {{"clienteFornitoreKey", "C00001"}, {"data", "2023-06-01"}, {"prezzoRif", 5}});
}

// Both rights are needed: with "upz" alone, LastPriceNotForced still expects the list price of 10.
const QVariantMap upzForced = {{"upz", true}, {"upz_force", true}};

// An empty QVariantMap as customer creates C00001 without further columns, which is not the same
// as no customer at all. The table copies upzForced while it is being built, so that map must stay
// defined above it.
const std::vector<PrezzoCase> cases = {
    {"PriceListOnly", nothing, {}},
    {"EmptyListWithoutPartyTakesTheDefaultList", nothing, {}, {}, {{"listinoDef", "L1"}}, "00001", ""},
    {"EmptyListTakesThePartysList", nothing, {}, {}, {}, "00001", "", QVariantMap{{"listino", "L1"}}},
    {"ContractBeatsOfferByDefaultPriority",
     contrattoAndOfferta,
     {true, "C", 8, {5, 0, 0}},
     {},
     {},
     "00001",
     "L1",
     QVariantMap{}},
    {"OfferBeatsContractWithPriorityO",
     contrattoAndOfferta,
     {true, "O", 7, {0, 0, 0}},
     {},
     {{"priorityPrice", "O"}},
     "00001",
     "L1",
     QVariantMap{}},
    {"DiscountOnlyContractKeepsTheListPrice",
     [](ArticoliFixture& f) {
         // Matches by brand and has no price, so the price stays at the list's 10 and only the
         // discount comes from the contract.
         self(f).contratto({{"marca", "M1"}, {"sconto1", 10}});
     },
     {true, "C", 10, {10, 0, 0}}},
    {"PartyDiscountsReplaceTheOffers",
     [](ArticoliFixture& f) {
         // The customer's 5 and 2 take the place of the offer's 10 as a whole. The origin still
         // reads "O".
         self(f).offerta({{"gruppoMerc", "G1"}, {"sconto1", 10}});
     },
     {true, "O", 10, {5, 2, 0}},
     {},
     {},
     "00001",
     "L1",
     QVariantMap{{"sconto1", 5}, {"sconto2", 2}}},
    {"PartyWithoutFirstDiscountKeepsTheOffers",
     [](ArticoliFixture& f) {
         // The customer has only a second discount. Without a first one it is ignored, and the
         // offer's 10 stays alone.
         self(f).offerta({{"gruppoMerc", "G1"}, {"sconto1", 10}});
     },
     {true, "O", 10, {10, 0, 0}},
     {},
     {},
     "00001",
     "L1",
     QVariantMap{{"sconto2", 5}}},
    {"MinimumMarginSetsTheReferencePrice",
     [](ArticoliFixture& f) {
         // The reference comes from the net price less the margin: 10 less 10% is 9, and 9 less
         // 20% is 7.2, above the list's reference of 6.
         self(f).offerta({{"codiceArticolo", "00001"}, {"sconto1", 10}});
     },
     {true, "O", 10, {10, 0, 0}, 7.2},
     {{"documenti_marginemin", 20}}},
    {"MinimumMarginThatMayGoDownKeepsTheListReference",
     [](ArticoliFixture& f) {
         // The same offer and margin, but with the second right the reference may stay at the
         // list's lower 6.
         self(f).offerta({{"codiceArticolo", "00001"}, {"sconto1", 10}});
     },
     {true, "O", 10, {10, 0, 0}, 6},
     {{"documenti_marginemin", 20}, {"documenti_marginemin_candown", true}}},
    {"ReferenceListAloneGivesTheNetPrice",
     [](ArticoliFixture& f) {
         // No margin is set here. With a reference list as the only right, the reference is the
         // net price of the contract: 8 less 10% is 7.2.
         self(f).contratto({{"codiceArticolo", "00001"}, {"prezzo", 8}, {"sconto1", 10}});
     },
     {true, "C", 8, {10, 0, 0}, 7.2},
     {{"articoli_listinorif", "L9"}}},
    {"NoDateLeavesOnlyThePriceList",
     contrattoAndOfferta,
     {},
     {},
     {},
     "00001",
     "L1",
     QVariantMap{},
     std::nullopt,
     false},
    {"OfferWithoutListRow",
     [](ArticoliFixture& f) {
         // The offer alone is enough for a price to be found, but with no list row the reference
         // stays 0.
         self(f).offerta({{"codiceArticolo", "00002"}, {"prezzo", 4}});
     },
     {true, "O", 4, {0, 0, 0}, 0},
     {},
     {},
     "00002"},
    {"NothingFound", nothing, {false, "", 0, {0, 0, 0}, 0}, {}, {}, "00002"},
    {"ForcedLastPriceWins",
     upzRow,
     {true, "", 9, {0, 0, 0}, 5, true, true},
     upzForced,
     {},
     "00001",
     "L1",
     QVariantMap{}},
    {"ForcedLastPriceUnderAnOffer",
     [](ArticoliFixture& f) {
         // The last price still supplies the reference of 5, while the offer added next supplies
         // the price of 7.
         upzRow(f);
         self(f).offerta({{"codiceArticolo", "00001"}, {"prezzo", 7}});
     },
     {true, "O", 7, {0, 0, 0}, 5, false, true},
     upzForced,
     {},
     "00001",
     "L1",
     QVariantMap{}},
    {"LastPriceNotForced", upzRow, {}, {{"upz", true}}, {}, "00001", "L1", QVariantMap{}},
    {"GrossDocumentKeepsTheGrossPriceAtTheDocumentsVat",
     nothing,
     {true, "", 11.09091},
     {},
     {},
     "00001",
     "L1",
     std::nullopt,
     DocRif{1, "", OVDateTime::local(2024, 3, 15), "L1", "10", true}},
    {"NetDocumentKeepsTheNetPrice",
     nothing,
     {},
     {},
     {},
     "00001",
     "L1",
     std::nullopt,
     DocRif{1, "", OVDateTime::local(2024, 3, 15), "L1", "10", false}},
};
} // namespace

TEST_P(FindPrezzoTest, ResolvesPriceDiscountsOriginAndReference) {
    const PrezzoCase& c = GetParam();
    loadParamsWithRights(c.rights, c.paramColumns);
    c.rows(*this);
    std::optional<ClientiFornitori> cliente;
    if (c.cliente) {
        addParty("C00001", *c.cliente);
        cliente = waitForTask(ClientiFornitori::findByFullKey("C00001"));
    }
    Articoli articolo(c.articolo);
    // The article is built from its code alone, so the brand and group that some contracts and
    // offers match on are set by hand, with the values SetUp stores for 00001.
    articolo.marca = "M1";
    articolo.gruppoMerc = "G1";
    articolo.anno = 2024;
    const std::optional<OVDateTime> data = c.withDate ? std::optional(marzo15()) : std::nullopt;

    const bool found = waitForTask(articolo.findPrezzo(data, c.listino, cliente, c.doc));

    const Expected& e = c.expected;
    // The other fields are compared even when nothing is found: NothingFound expects an empty
    // origin and zeros.
    EXPECT_EQ(found, e.found);
    EXPECT_EQ(articolo.listTipo, e.tipo);
    EXPECT_DOUBLE_EQ(articolo.listPrezzo, e.prezzo);
    EXPECT_EQ((std::array{articolo.listSconto1, articolo.listSconto2, articolo.listSconto3}), e.sconti);
    // The reference can be the product of several factors, such as 10 * 0.9 * 0.8, so a small
    // tolerance absorbs the rounding.
    EXPECT_NEAR(articolo.listPrezzoRif, e.prezzoRif, 1e-9);
    EXPECT_EQ(articolo.listUPZ, e.upz);
    EXPECT_EQ(articolo.listOrigUPZ, e.origUpz);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindPrezzoTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<PrezzoCase>& info) { return info.param.name; });

namespace {
// The same rows, outside the table of cases.
class FindPrezzoOffertaTest : public FindPrezzoTest {};
} // namespace

// The base class is parameterised, but a TEST_F has no parameter, so nothing here may call
// GetParam().
TEST_F(FindPrezzoOffertaTest, DealAndAmountDiscountComeWithTheOffer) {
    loadParamsWithRights({}, {{"priorityPrice", "O"}});
    // The offer has no price of its own, so the list's 10 remains the original price, next to the
    // amount discount and the 3 for 2 deal.
    offerta({{"codiceArticolo", "00001"}, {"scontoValore", 1.5}, {"qtaPrendi", 3}, {"qtaPaghi", 2}});
    Articoli articolo("00001");

    EXPECT_TRUE(waitForTask(articolo.findPrezzo(marzo15(), "L1")));

    EXPECT_EQ(articolo.listTipo, "O");
    EXPECT_EQ(articolo.listScontoValore, 1.5);
    EXPECT_EQ(articolo.listQtaPrendi, 3);
    EXPECT_EQ(articolo.listQtaPaghi, 2);
    EXPECT_EQ(articolo.listOrigPrezzo, 10);

    offerta({{"codice", "OF2"}, {"codiceArticolo", "00002"}, {"prezzo", 3}, {"ordine", 1}});
    Articoli senzaListino("00002");
    // Called without a date, so the offer of 3 just added is passed over, and 00002 has no list
    // row to fall back on.
    waitForTask(senzaListino.refreshListino());
    EXPECT_EQ(senzaListino.listTipo, "") << "without a date only the price list applies";
    EXPECT_EQ(senzaListino.listPrezzo, 0);
}
