/*
 * Checks the article catalogue query, Articoli::findModels, against a small company database:
 * which rows each filter or search lets through, in what order, and at what price. The fixtures
 * write the rows and load the parameters in SetUp, and the tests then compare lists of article
 * codes. Some tests load the parameters again partway through, because rights and preferences
 * change what the same filters return. Others follow the same query through category browsing,
 * paging by last row or by offset, the printed inventory and the SQLite query plan. The globals,
 * the installed printing object and the customer variants are shared state, so the code that
 * changes them also puts them back.
 */
#include "ArticoliFixture.h"
#include "core/AppPaths.h"
#include "core/CustomerVariants.h"
#include "core/Globals.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "models/Articoli.h"
#include "models/ArticoliHelper.h"
#include "models/ClientiFornitori.h"
#include "models/Colori.h"
#include "models/DocRif.h"
#include "models/Marche.h"
#include "models/PosizioniArt.h"
#include "models/RecordPrints.h"
#include "models/Stagioni.h"
#include "models/Taglie.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <QSettings>

namespace {
// Prints nothing and records the inventories it was asked for.
class CataloguePrints : public RecordPrints {
public:
    // Runs to its end without suspending. The codes are cleared on each call, so printed holds the
    // latest inventory, while printers grows by one entry per call.
    QCoro::Task<> printInventario(ViewContext&, PrinterType printer, QList<Articoli> articoli) override {
        printers << printer;
        printed.clear();
        for (const Articoli& articolo : articoli)
            printed << articolo.codice;
        co_return;
    }

    // Empty means that no print was asked for, which an empty printed list alone could not tell
    // from an inventory without articles.
    QList<PrinterType> printers;
    QStringList printed;
};

// Wraps a record with just its codice set, so that a filter can be given as a record as well as a
// plain code.
template <typename T> QVariant lookup(const QString& codice) {
    T record;
    record.codice = codice;
    return QVariant::fromValue(record);
}

// The catalogue paged by keys or by offset.
class CataloguePagingFixture : public ArticoliFixture {
protected:
    // The whole list, each page of `limit` rows asked after the last row of the one before.
    static QStringList byKeys(const QVariantMap& filters, const QString& search, int limit) {
        // Stops at the first page shorter than limit, so limit must be above zero. When the total
        // is a multiple of limit, one more, empty page ends the loop: 4 rows by 2 take three
        // queries.
        QStringList all;
        std::shared_ptr<const Articoli> after;
        for (;;) {
            // Passes both the number of rows read so far and the last row itself; on the first
            // round these are 0 and null.
            const QList<Articoli> page = waitForTask(
                Articoli::findModels(search, filters, QString(), limit, all.size(), nullptr, after));
            all << codes(page);
            if (page.size() < limit)
                return all;
            // The page is full here, so last() has a row to return.
            after = std::make_shared<const Articoli>(page.last());
        }
    }

    // Gives no last row, so the position comes from offset alone. A limit and offset of -1 give
    // the whole list.
    static QStringList byOffset(const QVariantMap& filters, const QString& search, int limit, int offset) {
        return codes(waitForTask(Articoli::findModels(search, filters, QString(), limit, offset)));
    }
};

// Holds a catalogue in which nearly every article differs from the others in one respect, so an
// expected list shows which condition let a row in. Adding an article here changes allGoods and
// many other expected lists.
class ArticoliCatalogueTest : public CataloguePagingFixture {
protected:
    // VAT codes, price lists and parties are written along with the articles that refer to them,
    // and the parameters are loaded last.
    void SetUp() override {
        addIva("22", 22);
        addIva("10", 10);
        addListino("L1", "Listino base");
        addParty("F00007", {{"ragSociale", "Fornitore sette"}});
        addParty("C00007", {{"ragSociale", "Cliente sette"}});
        // Carries a value for each lookup filter, so brand, supplier, season, position, size and
        // colour can each single it out. The supplier is stored without its letter: 00007 stands
        // for the party F00007, and C00007 shares the same digits.
        addArticolo("00001", {{"descrizione", "Penna blu"},
                              {"codStrutturato", "PB-01"},
                              {"marca", "M1"},
                              {"fornitore", "00007"},
                              {"stagione", "E24"},
                              {"posizione", "P1"},
                              {"taglia", "M"},
                              {"colore", "ROS"},
                              {"anno", 2024},
                              {"haveImages", -1},
                              {"inventario", "S"}});
        // This article and 00030 share the description Matita, so their order rests on the code.
        addArticolo("00002",
                    {{"descrizione", "Matita"}, {"marca", "M2"}, {"anno", 2023}, {"inventario", "S"}});
        addArticolo("00030", {{"descrizione", "Matita"}, {"inventario", "S"}});
        addArticolo("00003", {{"descrizione", "Trasporto"}, {"inventario", "T"}});
        addArticolo("00004", {{"descrizione", "Spese incasso"}, {"inventario", "N"}});
        // Disabled: absent from lists and searches, yet still found when asked for by its code.
        addArticolo("00005", {{"descrizione", "Penna disattiva"}, {"inventario", "S"}, {"enabled", 0}});
        // No CodiciIVA row has code 99, which keeps this article out of the catalogue.
        addArticolo("00006", {{"descrizione", "Gomma"}, {"inventario", "S"}, {"codiceIVA", "99"}});
        // This article and the next three each meet the search "12" in a different way: by code,
        // by description, by structured code and by barcode.
        addArticolo("00012", {{"descrizione", "Quaderno"}, {"inventario", "S"}});
        addArticolo("00020", {{"descrizione", "Righello 12 cm"}, {"inventario", "S"}});
        addArticolo("00021", {{"descrizione", "Squadra"}, {"codStrutturato", "SQ-12"}, {"inventario", "S"}});
        addArticolo("00022", {{"descrizione", "Compasso"}, {"inventario", "S"}});
        // A code longer than five digits. It contains 12, but the search "12" is not expected to
        // return it.
        addArticolo("123456", {{"descrizione", "Evidenziatore"}, {"inventario", "S"}});
        company.insert("Barcodes", {{"codiceArticolo", "00022"}, {"barcode", "12"}});
        // The two barcodes differ in isGeV: a longer scanned code that starts with 8001 finds its
        // article, while one that starts with 8002 does not.
        company.insert("Barcodes", {{"codiceArticolo", "00002"}, {"barcode", "8001"}, {"isGeV", -1}});
        company.insert("Barcodes", {{"codiceArticolo", "00001"}, {"barcode", "8002"}, {"isGeV", 0}});
        // The figures are set apart on purpose: 00001 has stock only in esistenza and 00002 only
        // in esistenzaFisc, so a stock filter shows which column it read. 00012 has both, but in
        // M2, which is not the current warehouse.
        addSaldo("00001", "M1", {{"esistenza", 5}, {"esistenzaFisc", 0}, {"disponibilitaFisc", 2}});
        addSaldo("00002", "M1", {{"esistenza", 0}, {"esistenzaFisc", 3}});
        addSaldo("00012", "M2", {{"esistenza", 9}, {"esistenzaFisc", 9}});
        // Only these two goods have a price in L1, which the test on hiding articles without a
        // price relies on.
        addPrezzo("00001", "L1", 10);
        addPrezzo("00002", "L1", 2.5);
        loadCatalogueParams();
    }

    // Loads M1 and L1 as the default warehouse and price list unless columns replaces them. Tests
    // call it again to change rights, and each call starts from these defaults, so rights given
    // earlier are not kept.
    void loadCatalogueParams(const QVariantMap& rights = {}, const QVariantMap& columns = {}) {
        QVariantMap all = {{"magazzinoDef", "M1"}, {"listinoDef", "L1"}};
        for (auto it = columns.begin(); it != columns.end(); ++it)
            all.insert(it.key(), it.value());
        loadParamsWithRights(rights, all);
    }

    // Writes just the figures given and leaves the other columns to the table's own defaults.
    void addSaldo(const QString& articolo, const QString& magazzino, const QVariantMap& figures) {
        QVariantMap row = {{"articolo", articolo}, {"magazzino", magazzino}};
        for (auto it = figures.begin(); it != figures.end(); ++it)
            row.insert(it.key(), it.value());
        company.insert("SaldiMag", row);
    }

    // Adds the goods class to the filters. Without an inventory class the catalogue is empty, so a
    // test that forgot this would compare against no rows.
    static QVariantMap merci(QVariantMap filters = {}) {
        filters.insert("inventario_M", true);
        return filters;
    }

    // Gives no limit or offset, so findModels uses its defaults for them.
    QList<Articoli> find(const QVariantMap& filters, const QString& search = QString(),
                         const QString& codice = QString()) {
        return waitForTask(Articoli::findModels(search, filters, codice));
    }

    QStringList list(const QVariantMap& filters, const QString& search = QString()) {
        return codes(find(filters, search));
    }

    // The inventory of the filters, as the printer of the preferences was asked to print it.
    QStringList printInventario(const QVariantMap& filters) {
        // Keeps its own reference to the recorder, to read it after the print has ended.
        auto prints = std::make_shared<CataloguePrints>();
        RecordPrints::install(prints);
        ScriptedViewContext context;
        waitForTask(Articoli::printInventario(context, filters));
        // Takes the recorder out again so that later prints do not reach it.
        RecordPrints::install(nullptr);
        return prints->printers.isEmpty() ? QStringList({"nothing printed"}) : prints->printed;
    }

    // The eight goods expected when nothing narrows the list. Of the ten goods written in SetUp,
    // 00005 is missing because it is disabled and 00006 because of its VAT code. A filter expected
    // to have no effect is compared with this list.
    static const QStringList allGoods;
};

// Goods by description, then code.
const QStringList ArticoliCatalogueTest::allGoods = {"00022", "123456", "00002", "00030",
                                                     "00001", "00012",  "00020", "00021"};
} // namespace

// The filter's letter is not the one stored in the column: inventario_M selects the articles
// stored as S, inventario_S those stored as T and inventario_C those stored as N. Costs and
// services together still come in description order, so Spese incasso precedes Trasporto.
TEST_F(ArticoliCatalogueTest, FiltersNarrowTheCatalogue) {
    const struct {
        const char* name;
        QVariantMap filters;
        QStringList expected;
    } cases[] = {
        {"no filter map chooses no inventory class", {}, {}},
        {"goods", merci(), allGoods},
        {"services", {{"inventario_S", true}}, {"00003"}},
        {"costs", {{"inventario_C", true}}, {"00004"}},
        {"costs and services", {{"inventario_C", true}, {"inventario_S", true}}, {"00004", "00003"}},
        {"class switched off", {{"inventario_M", false}}, {}},
        {"brand record", merci({{"marca", lookup<Marche>("M1")}}), {"00001"}},
        {"brand code", merci({{"marca", "M2"}}), {"00002"}},
        {"supplier party",
         merci({{"fornitore", QVariant::fromValue(ClientiFornitori("F00007"))}}),
         {"00001"}},
        {"season", merci({{"stagione", lookup<Stagioni>("E24")}}), {"00001"}},
        {"position", merci({{"posizione_art", lookup<PosizioniArt>("P1")}}), {"00001"}},
        {"size", merci({{"taglie", lookup<Taglie>("M")}}), {"00001"}},
        {"colour", merci({{"colori", lookup<Colori>("ROS")}}), {"00001"}},
        {"year", merci({{"anno", 2023.0}}), {"00002"}},
        {"year 0 adds nothing", merci({{"anno", 0.0}}), allGoods},
        {"images", merci({{"haveImages", false}}), {"00001"}},
        {"fiscal stock of the current warehouse", merci({{"esistenti", true}}), {"00002"}},
        {"fiscal availability", merci({{"disponibili", true}}), {"00001"}},
        {"empty list without search", merci({{"emptyList", true}}), {}},
    };
    // The case name is added to the failure message, since the cases share one expectation.
    for (const auto& c : cases)
        EXPECT_EQ(list(c.filters), c.expected) << c.name;
}

// The words may come in either order and a trailing blank does not matter. The rows for "12" are
// in description order: Compasso, Quaderno, Righello, Squadra. The sixteen-digit 8001234567890123
// finds 00002 through its barcode 8001.
TEST_F(ArticoliCatalogueTest, SearchMatchesCodeWordsStructuredCodeAndBarcode) {
    const struct {
        const char* search;
        QStringList expected;
    } cases[] = {
        {"12", {"00022", "00012", "00020", "00021"}},
        {"penna blu ", {"00001"}},
        {"blu penna", {"00001"}},
        {"123456", {}},
        {"8001234567890123", {"00002"}},
        {"8002234567890123", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list(merci(), c.search), c.expected) << c.search;
    // emptyList holds back the rows only while there is no search text.
    EXPECT_EQ(list(merci({{"emptyList", true}}), "penna"), QStringList({"00001"}));
}

// With showExtra on, the stock filter reads esistenza instead of esistenzaFisc, so 00001 with 5
// replaces 00002 with 0.
TEST_F(ArticoliCatalogueTest, StockFiltersFollowShowExtraAndTheHidingRight) {
    globals().showExtra = true;
    EXPECT_EQ(list(merci({{"esistenti", true}})), QStringList({"00001"}));
    // Back to the usual value before the next check, and because globals() is shared beyond this
    // test.
    globals().showExtra = false;

    // With this right both stock filters are ignored rather than emptying the list.
    loadCatalogueParams({{"articoli_hide_saldimag", true}});
    EXPECT_EQ(list(merci({{"esistenti", true}, {"disponibili", true}})), allGoods);
}

TEST_F(ArticoliCatalogueTest, PreOrderFilterAndColumnsNeedTheRight) {
    company.insert("PreOrdini", {{"id", 4},
                                 {"flagCF", "F"},
                                 {"clienteFornitore", "00007"},
                                 {"codiceArticolo", "00001"},
                                 {"quantita", 6}});
    // Without the right the filter is dropped, so the whole list comes back although a matching
    // pre-order exists.
    EXPECT_EQ(list(merci({{"preordine", true}})), allGoods);

    loadCatalogueParams({{"articoli_preordini", true}});
    // With the right the filter applies, and the row also carries the id and quantity of its
    // pre-order.
    const auto found = find(merci({{"preordine", true}}));
    ASSERT_EQ(codes(found), QStringList({"00001"}));
    EXPECT_EQ(found.at(0).idPreOrdine, 4);
    EXPECT_EQ(found.at(0).qtaPreOrdine, 6);
}

// Three articles tell the sources apart: 00002 is in an earlier document of the party, 00012 in
// the current document and 00020 in the UPZ price list.
TEST_F(ArticoliCatalogueTest, PurchasedBeforeByTheDocumentsOrTheLastPrices) {
    // insert returns the id of the new row, which ties each document line to its document.
    const qint64 previous = company.insert("DocT", {{"clienteFornitoreKey", "C00007"}});
    company.insert("DocR", {{"idDoc", previous}, {"articolo", "00002"}});
    const qint64 current = company.insert("DocT", {{"clienteFornitoreKey", "C00007"}});
    company.insert("DocR", {{"idDoc", current}, {"articolo", "00012"}});
    addListino("UPZ", "Ultimi prezzi");
    addPrezzo("00020", "UPZ", 4, {{"clienteFornitoreKey", "C00007"}});
    // Built by hand with the fields set here; the id marks which document is the current one.
    DocRif doc;
    doc.id = current;
    doc.clienteFornitoreKey = "C00007";
    doc.dataDoc = marzo15();
    const QVariantMap filters = merci({{"docT", QVariant::fromValue(doc)}, {"purchasedBefore", true}});

    auto found = find(filters);
    // The current document does not count as an earlier purchase, so 00012 is absent.
    ASSERT_EQ(codes(found), QStringList({"00002"}));
    EXPECT_TRUE(found.at(0).purchasedBefore);
    EXPECT_FALSE(found.at(0).existInDoc);
    // Without a document there is no party to look up, and the filter has no effect.
    EXPECT_EQ(list(merci({{"purchasedBefore", true}})), allGoods);

    // With the upz right the purchases come from the UPZ price list instead of the documents: the
    // same filters now give 00020 and no longer 00002.
    loadCatalogueParams({{"upz", true}});
    found = find(filters);
    ASSERT_EQ(codes(found), QStringList({"00020"}));
    EXPECT_TRUE(found.at(0).purchasedBefore);
    const auto inDoc = find(merci({{"docT", QVariant::fromValue(doc)}}), "Quaderno");
    ASSERT_EQ(codes(inDoc), QStringList({"00012"}));
    EXPECT_TRUE(inDoc.at(0).existInDoc);
}

// An offer and a contract on different articles show where each price comes from. The offer sets
// only a discount, so 00020 keeps its L1 price of 20 with 10 as discount, while the contract gives
// 00021 its own price of 7.
TEST_F(ArticoliCatalogueTest, OfferModeShowsOnlyArticlesWithAnOfferOrContract) {
    addOfferta({{"codiceArticolo", "00020"}, {"sconto1", 10}});
    addContratto({{"codiceArticolo", "00021"}, {"prezzo", 7}});
    addPrezzo("00020", "L1", 20);
    const QVariantMap context = {{"dataRif", QVariant::fromValue(marzo15())},
                                 {"clienteFornitoreRif", QVariant::fromValue(ClientiFornitori("C00007"))}};

    // The filter is expected to narrow the list with either value.
    for (const QVariant& value : {QVariant(true), QVariant(false)}) {
        QVariantMap filters = merci(context);
        filters.insert("offerta", value);
        const auto found = find(filters);
        ASSERT_EQ(codes(found), QStringList({"00020", "00021"})) << value.toString().toStdString();
        EXPECT_EQ(found.at(0).listTipo, "O");
        EXPECT_EQ(found.at(0).listPrezzo, 20);
        EXPECT_EQ(found.at(0).listSconto1, 10);
        EXPECT_EQ(found.at(1).listTipo, "C");
        EXPECT_EQ(found.at(1).listPrezzo, 7);
    }
    // A date and a customer alone set the prices and leave the rows as they are.
    EXPECT_EQ(list(merci(context)), allGoods);
}

// The search "penna" leaves one row, because Penna disattiva is disabled, so the price of 00001
// can be followed from one context to the next.
TEST_F(ArticoliCatalogueTest, EveryRowIsPricedForItsContext) {
    addListino("L2", "Listino due");
    addPrezzo("00001", "L2", 12);
    addParty("C00008", {{"sconto1", 5}, {"listino", "L2"}});

    auto found = find(merci({{"dataRif", QVariant::fromValue(marzo15())}}), "penna");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).listPrezzo, 10);
    EXPECT_EQ(found.at(0).esistenza, 5);

    // The party is read back from the database so that the record has its price list and discount:
    // the price becomes 12 from L2, with 5 as discount.
    found =
        find(merci({{"clienteFornitoreRif",
                     QVariant::fromValue(waitForTask(ClientiFornitori::findByFullKey("C00008")).value())}}),
             "penna");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).listPrezzo, 12);
    EXPECT_EQ(found.at(0).listSconto1, 5);

    // 00002 is priced in L1 but not in L2, and its price is 0 rather than the one of the default
    // list.
    found = find(merci({{"listinoRif", "L2"}}), "matita");
    ASSERT_EQ(codes(found), QStringList({"00002", "00030"}));
    EXPECT_EQ(found.at(0).listPrezzo, 0);
}

// Only 00002 and 00001 have an L1 price, and they come as Matita, then Penna blu.
TEST_F(ArticoliCatalogueTest, HideArticlesWithoutPriceInTheList) {
    loadCatalogueParams({}, {{"hideArtNoPrezzo", -1}});
    EXPECT_EQ(list(merci()), QStringList({"00002", "00001"}));

    // The document's price list takes the place of the default one. L9 has no prices, so every row
    // is hidden, and a document with a null list does not fall back to L1 either.
    DocRif doc;
    doc.listino = "L9";
    EXPECT_EQ(list(merci({{"docT", QVariant::fromValue(doc)}})), QStringList());
    doc.listino = QString();
    EXPECT_EQ(list(merci({{"docT", QVariant::fromValue(doc)}})), QStringList());
}

// A missing VAT code on the party empties the whole list, while one on an article removes just
// that article.
TEST_F(ArticoliCatalogueTest, VatCodesMustExist) {
    addParty("C00009", {{"codiceIVA", "99"}});
    const auto party = waitForTask(ClientiFornitori::findByFullKey("C00009")).value();
    EXPECT_EQ(list(merci({{"clienteFornitoreRif", QVariant::fromValue(party)}})), QStringList());
    EXPECT_FALSE(list(merci(), "gomma").contains("00006"));
}

// No inventory class is needed here. Short codes are trimmed and filled with zeros to five digits,
// so " 5 " finds 00005 even though it is disabled; 123456 is already longer and stays as it is.
TEST_F(ArticoliCatalogueTest, CodeFindsOnlyThatArticleEnabledOrNot) {
    EXPECT_EQ(codes(find({}, QString(), "1")), QStringList({"00001"}));
    EXPECT_EQ(codes(find({}, QString(), " 5 ")), QStringList({"00005"}));
    EXPECT_EQ(codes(find({}, QString(), "123456")), QStringList({"123456"}));
}

// Drops both the fixture's parameters and the current instance; the query must then give an empty
// list.
TEST_F(ArticoliCatalogueTest, NothingWithoutParameters) {
    params.reset();
    Params::close();
    EXPECT_EQ(list(merci()), QStringList());
}

// The eight goods fit in the provider's first page, so that page equals the whole list.
TEST_F(ArticoliCatalogueTest, ProviderPagesTheCatalogue) {
    auto provider = Articoli::createProvider(merci());
    EXPECT_EQ(codes(firstPage(*provider)), allGoods);
}

namespace {
// With NONE and EPSON_ETHERNET the print object is not called at all; the other three get the full
// list in catalogue order.
TEST_F(ArticoliCatalogueTest, InventoryPrintsEveryArticleOfTheFiltersOnAPrinterThatMakesIt) {
    PrefManager::initialize();
    const struct {
        PrinterType printer;
        QStringList expected;
    } cases[] = {{PrinterType::NONE, {"nothing printed"}},
                 {PrinterType::EPSON_ETHERNET, {"nothing printed"}},
                 {PrinterType::PDF, allGoods},
                 {PrinterType::BLUETOOTH, allGoods},
                 {PrinterType::PRINTHAND, allGoods}};
    for (const auto& c : cases) {
        ASSERT_TRUE(PrefManager::changePrinter(c.printer));
        EXPECT_EQ(printInventario(merci()), c.expected) << int(c.printer);
    }
    // The last printer of the cases, PRINTHAND, is still selected here.
    EXPECT_EQ(printInventario(merci({{"marca", "M2"}})), QStringList({"00002"}));
}

// The variant depends on two values that must agree: the code in the preferences file and
// matricola in the parameters. The temporary QSettings writes its value out when it is destroyed
// at the end of the statement.
TEST_F(ArticoliCatalogueTest, InventoryOfTheCodeCustomerIsInCodeOrder) {
    QSettings(AppPaths::preferencesFile(), QSettings::IniFormat)
        .setValue("deployment/customerCodesOndraq", "345678");
    // Forgets what was worked out earlier, so that the setting just written is taken into account.
    CustomerVariants::resetForTests();
    loadCatalogueParams({}, {{"matricola", "345678"}});
    PrefManager::initialize();
    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::BLUETOOTH));
    EXPECT_EQ(printInventario(merci()),
              QStringList({"00001", "00002", "00012", "00020", "00021", "00022", "00030", "123456"}));
    // Keeps this customer's variant from reaching the tests that run afterwards.
    CustomerVariants::resetForTests();
}

// Adds a category tree to the same catalogue: CAT1 holds CAT2 and CAT3, and CAT4 and CAT5 stand at
// the top. With a category filter the result mixes articles with rows for going back, headings and
// categories, whose codes start with @.
class ArticoliBrowsingTest : public ArticoliCatalogueTest {
protected:
    void SetUp() override {
        ArticoliCatalogueTest::SetUp();
        addCategoria("CAT1", "Cancelleria", QVariant());
        addCategoria("CAT2", "Penne", "CAT1");
        addCategoria("CAT3", "Matite", "CAT1");
        addCategoria("CAT4", "Carta", QVariant(), -1);
        // Has an empty parent instead of NULL, and neither articles nor children. The list of top
        // categories is expected without it.
        addCategoria("CAT5", "Vuota", "");
        // The image is tied to its category by class and key, and its id is expected on the row of
        // CAT4.
        company.insert("Images", {{"id", 77}, {"classe", "CAT"}, {"chiave", "CAT4"}, {"indice", 1}});
        link("00001", "CAT2");
        link("00002", "CAT1");
        link("00012", "CAT4");
        // Articles without a category are taken from this table: 00021, 00022 and 00030 have no
        // link either, but are not listed as unlinked.
        company.insert("CategorieLinkEmpty", {{"codiceArt", "00020"}});
    }

    // A null QVariant as parent writes NULL, which makes a top category.
    void addCategoria(const QString& codice, const QString& descrizione, const QVariant& parent,
                      int haveImages = 0) {
        company.insert("Categorie", {{"codice", codice},
                                     {"descrizione", descrizione},
                                     {"parent", parent},
                                     {"haveImages", haveImages}});
    }

    void link(const QString& articolo, const QString& categoria) {
        company.insert("CategorieLink",
                       {{"codiceArt", articolo}, {"codiceCat", categoria}, {"defaultCat", -1}});
    }

    static QStringList descriptions(const QList<Articoli>& rows) {
        QStringList result;
        for (const Articoli& row : rows)
            result << row.descrizione;
        return result;
    }
};
} // namespace

// CAT1 has no parent, so the first row leads back to the list of categories. Sub-categories are
// sorted by description, which puts Matite (CAT3) before Penne (CAT2), and each code is @C
// followed by the category's code.
TEST_F(ArticoliBrowsingTest, TopCategoryGivesBackHeadingsSubCategoriesAndArticles) {
    const auto rows = find(merci({{"categoria", "CAT1"}}));

    EXPECT_EQ(codes(rows), QStringList({"@BACK", "@HEAD", "@CCAT3", "@CCAT2", "@HEAD", "00002"}));
    EXPECT_EQ(descriptions(rows), QStringList({"Elenco categorie", "Categorie di: Cancelleria", "Matite",
                                               "Penne", "Articoli di: Cancelleria", "Matita"}));
    // The type is the letter that follows the @ in the code of these rows.
    EXPECT_EQ(rows.at(0).elementTypeForList(), "B");
    EXPECT_EQ(rows.at(2).elementTypeForList(), "C");
    EXPECT_EQ(rows.at(4).elementTypeForList(), "H");
    // A category row has no article behind it, yet it must come with an inventory class and as
    // enabled.
    EXPECT_EQ(rows.at(2).inventario, "T");
    EXPECT_TRUE(rows.at(2).enabled.value_or(false));
    EXPECT_EQ(rows.at(5).categoria, "CAT1");
}

// The back row takes the name of the parent, Cancelleria, and with no children there is a single
// heading.
TEST_F(ArticoliBrowsingTest, LeafCategoryHasNoSubCategoryHeading) {
    const auto rows = find(merci({{"categoria", "CAT2"}}));

    EXPECT_EQ(codes(rows), QStringList({"@BACK", "@HEAD", "00001"}));
    EXPECT_EQ(descriptions(rows), QStringList({"Cancelleria", "Articoli di: Penne", "Penna blu"}));
}

// At the top there is nothing to go back to, so the list opens with the categories. An image id of
// 0 means that the category has none.
TEST_F(ArticoliBrowsingTest, WithoutCategoryListsTopCategoriesAndUnlinkedArticles) {
    const auto rows = find(merci({{"categoria_NULL", true}}));

    EXPECT_EQ(codes(rows), QStringList({"@CCAT1", "@CCAT4", "@HEAD", "00020"}));
    EXPECT_EQ(descriptions(rows),
              QStringList({"Cancelleria", "Carta", "Articoli Senza Categoria", "Righello 12 cm"}));
    EXPECT_EQ(rows.at(1).imageId, 77);
    EXPECT_TRUE(rows.at(1).haveImages);
    EXPECT_EQ(rows.at(0).imageId, 0);
}

// Five browsing rows come before four articles. Both headings have the code @HEAD, so the code
// alone cannot tell where to go on after one of them.
TEST_F(ArticoliBrowsingTest, BrowsingPagesGoOnAfterTheLastRowWhetherABrowsingRowOrAnArticle) {
    for (const char* articolo : {"00030", "00021", "00022"})
        link(articolo, "CAT1");
    const QStringList all = {"@BACK", "@HEAD", "@CCAT3", "@CCAT2", "@HEAD",
                             "00022", "00002", "00030",  "00021"};
    const QVariantMap filters = merci({{"categoria", "CAT1"}});

    ASSERT_EQ(list(filters), all);
    // These limits end the first page at different places: 4 within the browsing rows, 5 on the
    // last of them and 6 on the first article.
    for (const int limit : {1, 2, 4, 5, 6}) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(byKeys(filters, "", limit), all);
    }
    // Offset 4 gives the second heading and the first article, and offset 8 just the last row.
    for (int offset = 0; offset < all.size(); ++offset)
        EXPECT_EQ(byOffset(filters, "", 2, offset), all.mid(offset, 2)) << offset;
    EXPECT_EQ(byKeys(merci({{"categoria_NULL", true}}), "", 2),
              QStringList({"@CCAT1", "@CCAT4", "@HEAD", "00020"}));
}

// A search covers the whole catalogue: 00001 is linked to CAT2, not CAT1, and no browsing rows
// come with it. An unknown category is ignored.
TEST_F(ArticoliBrowsingTest, SearchOrCodeEndsBrowsing) {
    EXPECT_EQ(list(merci({{"categoria", "CAT1"}}), "penna"), QStringList({"00001"}));
    EXPECT_EQ(list(merci({{"categoria", "NOPE"}})), allGoods);
}

// The list for CAT1 has six rows, but only its one real article may reach the printer.
TEST_F(ArticoliBrowsingTest, InventoryOfABrowsedCategoryLeavesOutItsBrowsingRows) {
    PrefManager::initialize();
    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::BLUETOOTH));
    EXPECT_EQ(printInventario(merci({{"categoria", "CAT1"}})), QStringList({"00002"}));
}

namespace {
// Articles whose descriptions repeat (NULL and empty ones too), codes out of description order.
class ArticoliPagingTest : public CataloguePagingFixture {
protected:
    // 17 and 40 share no factor, so (i * 17) % 40 gives each code from 00000 to 00039 once, out of
    // order: i = 1 gives 00017 and i = 3 gives 00011. The eight descriptions repeat five times,
    // which makes ten NULL and five empty ones.
    void SetUp() override {
        addIva("22", 22);
        const QVariantList descrizioni = {"Vite", QVariant(), "Dado",     "",
                                          "Vite", "Bullone",  QVariant(), "Dado"};
        for (int i = 0; i < 40; ++i)
            addArticolo(QStringLiteral("%1").arg((i * 17) % 40, 5, 10, QLatin1Char('0')),
                        {{"descrizione", descrizioni.at(i % descrizioni.size())}, {"inventario", "S"}});
        loadParamsWithRights({}, {{"magazzinoDef", "M1"}});
    }
};
} // namespace

// Pages of 3 and 7 end among rows with the same description, NULL included, so going on correctly
// needs the code as well as the description.
TEST_F(ArticoliPagingTest, PagesAfterTheLastRowGiveTheRowsOfTheOffsetQuery) {
    const struct {
        const char* name;
        QString search;
    } cases[] = {{"whole catalogue", ""}, {"a search", "d"}};
    const QVariantMap filters = {{"inventario_M", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList all = byOffset(filters, c.search, -1, -1);
        // At least nine rows, so that the window of 3 from offset 6 is full. The search "d"
        // matches the ten Dado articles.
        ASSERT_GT(all.size(), 8);
        EXPECT_EQ(byKeys(filters, c.search, 3), all);
        EXPECT_EQ(byKeys(filters, c.search, 7), all);
        EXPECT_EQ(byOffset(filters, c.search, 3, 6), all.mid(6, 3));
    }
    // NULL descriptions first, then by description and code.
    EXPECT_EQ(byOffset(filters, "", 6, 0),
              (QStringList{"00001", "00006", "00009", "00014", "00017", "00022"}));
    // The ten NULL rows take positions 0 to 9, so offset 9 gives the last of them, 00038, and then
    // the first two empty ones.
    EXPECT_EQ(byOffset(filters, "", 3, 9), (QStringList{"00038", "00003", "00011"})) << "then the empty ones";
}

// Guards the speed of paging rather than its rows: SQLite must walk the description index in order
// and stop at the limit, both with and without a category.
TEST_F(ArticoliPagingTest, TheCatalogueOrderComesFromTheDescriptionIndex) {
    company.insert("Categorie", {{"codice", "CAT1"}, {"descrizione", "Viteria"}});
    for (const char* articolo : {"00001", "00002", "00003"})
        company.insert("CategorieLink", {{"codiceArt", articolo}, {"codiceCat", "CAT1"}, {"defaultCat", -1}});
    ContestoPrezzo contesto;
    contesto.data = marzo15();
    const struct {
        const char* name;
        QVariantMap filters;
        // The description and code of the last row already shown, or nothing for a first page.
        std::optional<ArticoliHelper::After> after;
    } cases[] = {
        {"a page after a row", {{"inventario_M", true}}, ArticoliHelper::After{"Dado", "00010"}},
        {"a category's first page", {{"inventario_M", true}, {"categoria", "CAT1"}}, std::nullopt},
        {"a category's page after a row",
         {{"inventario_M", true}, {"categoria", "CAT1"}},
         ArticoliHelper::After{"Dado", "00010"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SqlFragment sql =
            waitForTask(ArticoliHelper::makeQuery("", contesto, c.filters, "", *OVMDatabase::dbEx(), c.after))
                .articoli;

        QStringList plan;
        // SQLite answers with one row per step of its plan and does not run the query itself. The
        // limit is part of the text because it can influence the plan chosen.
        for (const QVariantMap& step :
             OVMDatabase::dbEx()->select("EXPLAIN QUERY PLAN " + sql.text() + " LIMIT 50", sql.values()))
            plan << step.value("detail").toString();

        EXPECT_TRUE(plan.join('\n').contains("USING INDEX Articoli_Descrizione"))
            << plan.join('\n').toStdString();
        // SQLite reports a sort as a temporary B-tree for ORDER BY, and an index made just for one
        // query as AUTOMATIC.
        EXPECT_FALSE(plan.join('\n').contains("ORDER BY")) << "no sort of the matching rows";
        EXPECT_FALSE(plan.join('\n').contains("AUTOMATIC")) << "no index built for each page";
    }
}
