/*
 * Prices a catalogue page of six articles and checks the result in two ways. The first test runs
 * nine contexts of party, date, quantity, document and parameters, and compares each article of
 * the page with the same article priced alone by prepareFound. The second fixes the expected
 * numbers for one context, which would also expose an error shared by both paths. Both rest on the
 * lists, contracts, offers and documents that SetUp inserts, and both load the parameters before
 * they ask for the page.
 */
#include "ArticoliFixture.h"
#include "data/SqliteConnection.h"
#include "models/Articoli.h"
#include "models/ArticoliHelper.h"
#include "models/ClientiFornitori.h"
#include "support/WaitForTask.h"

#include <QSet>

namespace {
// A page of the catalogue is priced with one query per kind; each article must come out exactly as the
// rules price it alone.
class CataloguePagePricingTest : public ArticoliFixture {
protected:
    void SetUp() override {
        addIva("22", 22);
        addIva("10", 10);
        addListino("L1", "Listino base");
        addListino("L2", "Listino cliente");
        addListino("UPZ", "Ultimo prezzo");
        addParty("C00001", {{"listino", "L2"}, {"fasciaSconto", "FS1"}});
        addParty("C00002");
        const QList<std::pair<QString, QVariantMap>> articoli = {
            {"00001", {{"marca", "M1"}, {"gruppoMerc", "G1"}, {"anno", 2024}}},
            {"00002", {{"marca", "M1"}, {"gruppoMerc", "G2"}}},
            {"00003", {{"marca", ""}, {"gruppoMerc", "G1"}, {"stagione", "E24"}}},
            {"00004", {{"fasciaSconto", "A"}, {"anno", 2023}}},
            {"00005", {}},
            {"00006", {{"marca", "M2"}}},
        };
        for (const auto& [codice, columns] : articoli) {
            QVariantMap row = columns;
            // Both tests filter on inventario_M and expect six rows, so an article added here
            // changes the page size they assert.
            row.insert("inventario", "S");
            row.insert("descrizione", "Articolo " + codice);
            addArticolo(codice, row);
        }
        addPrezzo("00001", "L1", 10, {{"prezzoRif", 6}});
        addPrezzo("00002", "L1", 20, {{"sconto1", 10}});
        addPrezzo("00003", "L1", 30);
        addPrezzo("00004", "L1", 40);
        addPrezzo("00006", "L1", 60);
        // Only 00001 and 00004 have a row in L2, the list of C00001. The other articles have no
        // price of their own there, even where L1 has one.
        addPrezzo("00001", "L2", 12);
        addPrezzo("00004", "L2", 45, {{"data", "2024-02-01"}});
        // Last prices belong to one party through clienteFornitoreKey: 00002 was sold to C00001 at
        // 18, and 00006 to C00002 at 55.
        addPrezzo("00002", "UPZ", 18, {{"clienteFornitoreKey", "C00001"}});
        addPrezzo("00006", "UPZ", 55, {{"clienteFornitoreKey", "C00002"}});

        // Contracts: by article for everyone, by brand for one party, by discount band of the party, a
        // minimum quantity, another party's, and two on one group where the order decides.
        addContratto({{"codiceArticolo", "00001"}, {"prezzo", 8}, {"sconto1", 5}, {"_Order1", 2}});
        // For C00001 this competes with the contract above on article 00001. The lower _Order1
        // wins, 1 before 2, and since this contract has only a discount, the price stays the 12 of
        // list L2 with 15 off.
        addContratto({{"codiceCF", "00001"}, {"marca", "M1"}, {"sconto1", 15}, {"_Order1", 1}});
        addContratto({{"fasciaScontoCF", "FS1"}, {"fasciaScontoArt", "A"}, {"prezzo", 33}});
        // The contexts with C00002 ask for quantities 5 and 10, one under this minimum and one
        // exactly on it.
        addContratto({{"codiceArticolo", "00005"}, {"prezzo", 4}, {"qtaMin", 10}});
        addContratto({{"codiceCF", "00002"}, {"codiceArticolo", "00006"}, {"prezzo", 50}});
        // No article above is given both values: 00001 and 00003 are in G1 without the year 2023,
        // and 00004 has the year without the group. A price of 1 would mean that one condition was
        // ignored.
        addContratto({{"gruppoMerc", "G1"}, {"anno", 2023}, {"prezzo", 1}});
        addContratto({{"stagione", "E24"}, {"prezzo", 29}, {"_Order1", 5}});
        // Inserted after its rival but with the lower order, 4 against 5, so 28 must win over 29
        // for article 00003. Taking the rows in insertion order would give 29.
        addContratto({{"stagione", "E24"}, {"prezzo", 28}, {"_Order1", 4}});

        // Offers: one expired, the later order among two, one on an empty brand (a value, not a
        // wildcard), one for a year.
        addOfferta({{"codice", "OF1"},
                    {"codiceArticolo", "00001"},
                    {"prezzo", 7},
                    {"qtaPrendi", 3},
                    {"qtaPaghi", 2}});
        addOfferta(
            {{"codice", "OF2"}, {"codiceArticolo", "00002"}, {"prezzo", 3}, {"dataFine", "2024-02-01"}});
        addOfferta({{"codice", "OF3"}, {"gruppoMerc", "G2"}, {"sconto1", 20}, {"ordine", 1}});
        addOfferta(
            {{"codice", "OF4"}, {"gruppoMerc", "G2"}, {"sconto1", 25}, {"ordine", 2}, {"scontoValore", 1}});
        addOfferta({{"codice", "OF5"}, {"marca", ""}, {"prezzo", 2}});
        addOfferta({{"codice", "OF6"}, {"anno", 2023}, {"prezzo", 39}});

        company.insert("DocT", {{"id", 1}, {"clienteFornitoreKey", "C00001"}});
        company.insert("DocT", {{"id", 2}, {"clienteFornitoreKey", "C00001"}});
        // The two lines sit in different documents of the same party. With document 1 open, 00003
        // is in that document and 00004 only in the other one.
        company.insert("DocR", {{"idDoc", 1}, {"articolo", "00003"}});
        company.insert("DocR", {{"idDoc", 2}, {"articolo", "00004"}});
    }

    // Both tests dereference the result directly, so the key must be one that SetUp has inserted.
    std::optional<ClientiFornitori> party(const QString& fullKey) {
        return waitForTask(ClientiFornitori::findByFullKey(fullKey));
    }
};

struct PageContext {
    std::string name;
    QVariantMap filters;
    QVariantMap params = {};
};

// The state the list shows and a document row starts from.
struct PriceState {
    QString tipo;
    double prezzo, sconto1, sconto2, sconto3, scontoValore, qtaPrendi, qtaPaghi, prezzoRif;
    bool upz, origUpz;
    double origPrezzo, origSconto1, origPrezzoRif;
    bool existInDoc, purchasedBefore;

    // The values are matched to the fields by position. Most of them are doubles, so two swapped
    // entries would still compile; keep this list in the order of the declarations.
    static PriceState of(const Articoli& a) {
        return {a.listTipo,        a.listPrezzo,        a.listSconto1,   a.listSconto2,
                a.listSconto3,     a.listScontoValore,  a.listQtaPrendi, a.listQtaPaghi,
                a.listPrezzoRif,   a.listUPZ,           a.listOrigUPZ,   a.listOrigPrezzo,
                a.listOrigSconto1, a.listOrigPrezzoRif, a.existInDoc,    a.purchasedBefore};
    }
    // The default compares all fields, doubles included, exactly. A new field joins the comparison
    // by itself, but has to be added by hand to of() and to the printing operator.
    bool operator==(const PriceState&) const = default;
};

// GoogleTest finds this operator through the namespace of PriceState and uses it to print both
// sides of a failed comparison, so it has to stay in the same namespace as the struct.
std::ostream& operator<<(std::ostream& os, const PriceState& s) {
    return os << "tipo '" << s.tipo.toStdString() << "' prezzo " << s.prezzo << " sconti " << s.sconto1 << "/"
              << s.sconto2 << "/" << s.sconto3 << " valore " << s.scontoValore << " " << s.qtaPrendi << "x"
              << s.qtaPaghi << " rif " << s.prezzoRif << " upz " << s.upz << "/" << s.origUpz << " orig "
              << s.origPrezzo << "/" << s.origSconto1 << "/" << s.origPrezzoRif << " doc " << s.existInDoc
              << "/" << s.purchasedBefore;
}
} // namespace

TEST_F(CataloguePagePricingTest, EveryArticleOfAPageIsPricedAsTheRulesPriceItAlone) {
    const QVariant cliente1 = QVariant::fromValue(*party("C00001"));
    const QVariant cliente2 = QVariant::fromValue(*party("C00002"));
    const QVariant marzo = QVariant::fromValue(marzo15());
    // This date lies before 2024-02-01, which is both the end of offer OF2 and the date of the L2
    // row of 00004; the date of the gross document below lies after it.
    const QVariant doc1 =
        QVariant::fromValue(DocRif{1, "C00001", OVDateTime::local(2024, 1, 20), "", "", false});
    const QVariant docLordo =
        QVariant::fromValue(DocRif{2, "C00001", OVDateTime::local(2024, 3, 15), "L1", "10", true});
    const QVariantMap upzForced = {{"upz", true}, {"upz_force", true}};
    const std::vector<PageContext> contexts = {
        {"no date: the price list alone", {}},
        {"a date, the default list", {{"dataRif", marzo}}},
        {"a party and its list", {{"dataRif", marzo}, {"clienteFornitoreRif", cliente1}}},
        {"a party under the minimum quantity",
         {{"dataRif", marzo}, {"clienteFornitoreRif", cliente2}, {"qta", 5}}},
        {"a party over the minimum quantity",
         {{"dataRif", marzo}, {"clienteFornitoreRif", cliente2}, {"qta", 10}}},
        {"offers first", {{"dataRif", marzo}, {"clienteFornitoreRif", cliente1}}, {{"priorityPrice", "O"}}},
        {"a document on the party", {{"docT", doc1}}},
        {"a gross document", {{"docT", docLordo}}},
        {"a document and the forced last prices", {{"docT", doc1}}, {{"_rights", upzForced}}},
    };
    QSet<QString> tipi;
    int withoutPrice = 0;
    for (const PageContext& context : contexts) {
        SCOPED_TRACE(context.name);
        QVariantMap columns = context.params;
        // The _rights entry is only a carrier inside the context. take removes it, so that what is
        // left in the map are parameter columns.
        const QVariantMap rights = columns.take("_rights").toMap();
        columns.insert("listinoDef", "L1");
        columns.insert("magazzinoDef", "M1");
        // The parameters are loaded again for each context, before the page is read, so
        // priorityPrice or forced rights do not carry over to the next one.
        loadParamsWithRights(rights, columns);
        QVariantMap filters = context.filters;
        filters.insert("inventario_M", true);

        const QList<Articoli> page = waitForTask(Articoli::findModels("", filters));
        ASSERT_EQ(page.size(), 6);
        // Built from the same filters as the page, so the two pricings differ only in the path
        // they take.
        const ContestoPrezzo contesto = waitForTask(ArticoliHelper::contesto(filters, company.db()));
        for (const Articoli& priced : page) {
            Articoli alone = priced;
            // The copy starts from the page's own result, so these fields are first set to wrong
            // values. If prepareFound left one of them alone, the X, the -1 or a true flag would
            // show up in the comparison.
            alone.listTipo = "X";
            alone.listPrezzo = alone.listOrigPrezzo = -1;
            alone.existInDoc = alone.purchasedBefore = true;
            waitForTask(alone.prepareFound(contesto, nullptr));
            EXPECT_EQ(PriceState::of(priced), PriceState::of(alone)) << priced.codice.toStdString();
            // Comparing two paths proves little if no rule ever applies. The types and the
            // unpriced articles are gathered over all contexts, and the checks after the loop make
            // sure that contracts, offers and missing prices really occurred.
            tipi.insert(priced.listTipo);
            withoutPrice += priced.havePrice() ? 0 : 1;
        }
    }
    EXPECT_EQ(tipi, QSet<QString>({"", "O", "C"})) << "the fixture reaches every source";
    EXPECT_GT(withoutPrice, 0) << "the fixture has articles without a price";
}

TEST_F(CataloguePagePricingTest, ContractsOfThePartyAndItsListPriceThePage) {
    loadParamsWithRights({}, {{"listinoDef", "L1"}, {"magazzinoDef", "M1"}});
    const QVariantMap filters = {{"inventario_M", true},
                                 {"dataRif", QVariant::fromValue(marzo15())},
                                 {"clienteFornitoreRif", QVariant::fromValue(*party("C00001"))}};

    const QList<Articoli> page = waitForTask(Articoli::findModels("", filters));

    ASSERT_EQ(page.size(), 6);
    struct Expected {
        QString tipo;
        double prezzo, sconto1, origPrezzo;
    };
    // The last number is the price in the party's list before any contract: 45 for 00004, whose
    // contract then sets 33, and 0 where L2 has no row. 00002 has no entry here and is skipped in
    // the loop.
    const std::map<QString, Expected> expected = {
        // The party's brand contract comes first and gives a discount on the party's list.
        {"00001", {"C", 12, 15, 12}},
        // An empty brand is no brand: the offer on the empty brand does not apply.
        {"00003", {"C", 28, 0, 0}},
        // The discount band contract over the party's list price.
        {"00004", {"C", 33, 0, 45}},
        // The minimum quantity holds only when a quantity is given.
        {"00005", {"C", 4, 0, 0}},
        // Another party's contract, no row in the party's list.
        {"00006", {"", 0, 0, 0}},
    };
    for (const Articoli& articolo : page) {
        const auto it = expected.find(articolo.codice);
        if (it == expected.end())
            continue;
        SCOPED_TRACE(articolo.codice.toStdString());
        EXPECT_EQ(articolo.listTipo, it->second.tipo);
        EXPECT_DOUBLE_EQ(articolo.listPrezzo, it->second.prezzo);
        EXPECT_DOUBLE_EQ(articolo.listSconto1, it->second.sconto1);
        EXPECT_DOUBLE_EQ(articolo.listOrigPrezzo, it->second.origPrezzo);
    }
}
