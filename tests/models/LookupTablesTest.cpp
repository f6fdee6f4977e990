/*
 * Exercises searching, paging and lookup by code for the small master data tables, using rows that
 * each test inserts into its own company database. A parameterised suite runs the same search
 * cases over a table of models, and single tests cover what differs between them. The model calls
 * return tasks, so each goes through waitForTask before its result is compared. Lists depend on
 * the device parameters and come back empty until loadParams has run, while lookups by code need
 * only an open database.
 */
#include "MasterDataFixture.h"
#include "core/AppErrors.h"
#include "data/OVMDatabase.h"
#include "models/AspEsteriori.h"
#include "models/Banche.h"
#include "models/Categorie.h"
#include "models/CategorieCF.h"
#include "models/CodiciIVA.h"
#include "models/Colori.h"
#include "models/FasceScontoCF.h"
#include "models/Listini.h"
#include "models/Magazzini.h"
#include "models/Marche.h"
#include "models/Pagamenti.h"
#include "models/PosizioniArt.h"
#include "models/Stagioni.h"
#include "models/Taglie.h"
#include "models/TipiDoc.h"
#include "models/Vettori.h"
#include "models/ZoneCF.h"
#include "support/WaitForTask.h"

#include <functional>

namespace {
using Search = std::function<QStringList(const QString& search)>;

// Hides the model type behind a plain callable, so models with unrelated types can sit in one
// array. Only the codes are kept, in the order the query returned them, which lets the tests check
// sorting as well as content.
template <typename T> Search searchOf() {
    return [](const QString& search) {
        QStringList result;
        for (const T& record : waitForTask(T::findModels(search, 50, 0)))
            result << record.codice;
        return result;
    };
}

// One row of the suite's parameters. The width in codeLength must agree with the width to which
// the model pads a search text, because the fixture builds its stored codes from it.
struct Member {
    const char* name;
    const char* table;
    int codeLength;
    Search search;
};

// GoogleTest finds this function through the argument's namespace. Without it, a failing case
// would print the raw bytes of the struct instead of the model's name.
void PrintTo(const Member& member, std::ostream* os) {
    *os << member.name;
}

// A model added here also takes part in the test without parameters below, which inserts a row
// holding nothing but codice and descrizione into each of these tables.
const Member members[] = {
    {"ZoneCF", "Zone_CF", 3, searchOf<ZoneCF>()},
    {"CategorieCF", "Categorie_CF", 3, searchOf<CategorieCF>()},
    {"FasceScontoCF", "FasceSc_CF", 3, searchOf<FasceScontoCF>()},
    {"Categorie", "Categorie", 3, searchOf<Categorie>()},
    {"Stagioni", "Stagioni", 3, searchOf<Stagioni>()},
    {"Marche", "Marche", 3, searchOf<Marche>()},
    {"Magazzini", "Magazzini", 3, searchOf<Magazzini>()},
    {"AspEsteriori", "AspEsteriori", 3, searchOf<AspEsteriori>()},
    {"Vettori", "Vettori", 3, searchOf<Vettori>()},
    {"PosizioniArt", "PosizioniArt", 10, searchOf<PosizioniArt>()},
    {"Listini", "Listini", 3, searchOf<Listini>()},
    {"Pagamenti", "Pagamenti", 3, searchOf<Pagamenti>()},
    {"Banche", "Banche", 5, searchOf<Banche>()},
    {"CodiciIVA", "CodiciIVA", 3, searchOf<CodiciIVA>()},
};

class CodeSearchTest : public MasterDataFixture, public ::testing::WithParamInterface<Member> {
protected:
    // The parameters must be loaded before a search runs, or it would return an empty list. The
    // five rows are chosen so that a search for 7 tells a padded code match, a description match
    // and a mere digit match apart.
    void SetUp() override {
        loadParams();
        const Member& m = GetParam();
        // Pads with leading zeros to the width of the model: 7 becomes 007 at width 3, 00007 at
        // width 5 and 0000000007 at width 10.
        const auto code = [&](const QString& digits) {
            return digits.rightJustified(m.codeLength, '0');
        };
        company.insert(m.table, {{"codice", code("7")}, {"descrizione", "Nord"}});
        // Can be found by 7 only through its description, as its code holds no such digit.
        company.insert(m.table, {{"codice", code("12")}, {"descrizione", "Zona 7 bis"}});
        // Holds the digit 7 inside its code but not in its description, so finding it would mean
        // that codes are matched by part instead of whole.
        company.insert(m.table, {{"codice", code("70")}, {"descrizione", "Sud"}});
        // A code stored without padding. A search for 7 must miss it, which shows that the padded
        // text replaces the typed one in the comparison.
        company.insert(m.table, {{"codice", "7"}, {"descrizione", "Codice corto"}});
        // Eleven characters, one more than the widest codeLength of 10, so the search text for it
        // is too long to be padded in each of the models.
        company.insert(m.table, {{"codice", "12345678901"}, {"descrizione", "Codice lungo"}});
        padded7 = code("7");
        padded12 = code("12");
        padded70 = code("70");
    }
    QString padded7, padded12, padded70;
};
} // namespace

TEST_P(CodeSearchTest, FindsThePaddedCodeAndEveryDescriptionContainingTheText) {
    // The blanks around 7 are trimmed before padding. Nord sorts before Zona 7 bis, so the row
    // with the padded code comes first.
    EXPECT_EQ(GetParam().search(" 7 "), QStringList({padded7, padded12}));
}

TEST_P(CodeSearchTest, BlankSearchListsEveryRowByDescription) {
    // The order follows the descriptions: Codice corto, Codice lungo, Nord, Sud, Zona 7 bis. That
    // is why the code for 70 precedes the one for 12.
    EXPECT_EQ(GetParam().search("  "), QStringList({"7", "12345678901", padded7, padded70, padded12}));
}

TEST_P(CodeSearchTest, TextLongerThanTheCodeMatchesOnlyAWholeCode) {
    EXPECT_EQ(GetParam().search("12345678901"), QStringList({"12345678901"}));
    // Six characters exceed the widths 3 and 5 but not the 10 of PosizioniArt. The description has
    // to match in both situations.
    EXPECT_EQ(GetParam().search("zona 7"), QStringList({padded12})) << "LIKE ignores case";
}

// The generator turns each name into the last part of the test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Members, CodeSearchTest, ::testing::ValuesIn(members),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
class LookupTablesTest : public MasterDataFixture {};
} // namespace

TEST_F(LookupTablesTest, ProviderSearchesWithItsSearchText) {
    loadParams();
    company.insert("Zone_CF", {{"codice", "007"}, {"descrizione", "Nord"}});
    company.insert("Zone_CF", {{"codice", "008"}, {"descrizione", "Sud"}});
    const auto provider = ZoneCF::createProvider();

    EXPECT_EQ(codes(firstPage(*provider)), QStringList({"007", "008"}));
    // The new text takes effect asynchronously, so the event loop has to run until the list has
    // shrunk. The text 7 is padded to 007, which leaves out 008.
    provider->changeSearchText("7", false);
    // Stops the test if the list never gets down to one row, since the next line reads the first
    // item.
    ASSERT_TRUE(processEventsUntil([&] { return provider->itemsCount() == 1; }));
    EXPECT_EQ(provider->items().first()->codice, "007");
}

// loadParams is deliberately not called here. Every table gets a row first, so an empty list can
// only come from the absent parameters and not from an empty table.
TEST_F(LookupTablesTest, WithoutParametersEveryListIsEmptyButLookupsByCodeFindTheirRow) {
    for (const Member& m : members)
        company.insert(m.table, {{"codice", "007"}, {"descrizione", "Nord"}});
    company.insert("Articoli", {{"codice", "ART1"}, {"taglia", "XL"}, {"colore", "Rosso"}});
    company.insert("TipiDoc", {{"codice", "FT"}, {"descrizione", "Fattura"}, {"enabled", -1}});

    for (const Member& m : members) {
        EXPECT_EQ(m.search(""), QStringList()) << m.name;
        EXPECT_EQ(m.search("7"), QStringList()) << m.name;
    }
    EXPECT_TRUE(waitForTask(Taglie::findModels("", 50, 0)).isEmpty());
    EXPECT_TRUE(waitForTask(Colori::findModels("", 50, 0)).isEmpty());
    EXPECT_TRUE(waitForTask(TipiDoc::findModels()).isEmpty());

    // Lookups compare the code as stored, so 007 is found even in Banche, whose searches pad to
    // five characters.
    EXPECT_TRUE(waitForTask(ZoneCF::findByCodice("007")));
    EXPECT_TRUE(waitForTask(CategorieCF::findByCodice("007")));
    EXPECT_TRUE(waitForTask(Categorie::findByCodice("007")));
    EXPECT_TRUE(waitForTask(Stagioni::findByCodice("007")));
    EXPECT_TRUE(waitForTask(Marche::findByCodice("007")));
    EXPECT_TRUE(waitForTask(Listini::findByCodice("007")));
    EXPECT_TRUE(waitForTask(Pagamenti::findByCodice("007")));
    EXPECT_TRUE(waitForTask(Banche::findByCodice("007")));
    EXPECT_TRUE(waitForTask(CodiciIVA::findByCodice("007")));
    EXPECT_TRUE(waitForTask(TipiDoc::findByCodice("FT")));
    EXPECT_TRUE(waitForTask(Magazzini::exist("007")));
}

TEST_F(LookupTablesTest, FindByCodiceReadsTheRowOrGivesNone) {
    company.insert("Zone_CF", {{"codice", "007"}, {"descrizione", "Nord"}});

    const auto zona = waitForTask(ZoneCF::findByCodice("007"));
    // Guards the dereferences that follow, because a lookup that finds nothing gives an empty
    // optional.
    ASSERT_TRUE(zona);
    EXPECT_EQ(zona->codice, "007");
    EXPECT_EQ(zona->toString(), "Nord");
    EXPECT_FALSE(waitForTask(ZoneCF::findByCodice("7"))) << "a lookup by key is not padded";
}

TEST_F(LookupTablesTest, BlankCodeGivesNoneWithoutADatabaseOnlyWhereTheTableTestsItFirst) {
    // With no database open, a query throws. A plain negative answer therefore proves that the
    // function returned before it reached the database.
    OVMDatabase::resetForTests();

    EXPECT_FALSE(waitForTask(Stagioni::findByCodice("")));
    // A single blank counts as no code here, just like the empty string above and the null string
    // below.
    EXPECT_FALSE(waitForTask(Marche::findByCodice(" ")));
    EXPECT_FALSE(waitForTask(Categorie::findByCodice(QString())));
    EXPECT_FALSE(waitForTask(Magazzini::exist("")));
    // These functions go to the database even for an empty code, so the caller gets the exception
    // instead of an empty result.
    EXPECT_THROW(waitForTask(ZoneCF::findByCodice("")), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(CategorieCF::findByCodice("")), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(Listini::findByCodice("")), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(ZoneCF::findModels("", 50, 0)), DatabaseInvalidError);
}

TEST_F(LookupTablesTest, MagazziniExistOnlyForAStoredCode) {
    company.insert("Magazzini", {{"codice", "001"}, {"descrizione", "Sede"}});

    EXPECT_TRUE(waitForTask(Magazzini::exist("001")));
    EXPECT_FALSE(waitForTask(Magazzini::exist("002")));
}

TEST_F(LookupTablesTest, MagazziniListsEveryWarehouseWithoutPaging) {
    loadParams();
    // Sixty rows are more than the 50 that the other searches ask for, so a default page limit of
    // that size would show up as a shorter list.
    for (int i = 1; i <= 60; ++i)
        company.insert("Magazzini",
                       {{"codice", QString::number(i).rightJustified(3, '0')}, {"descrizione", "M"}});

    EXPECT_EQ(waitForTask(Magazzini::findModels("")).size(), 60);
}

TEST_F(LookupTablesTest, SizesAreTheDistinctNonEmptySizesOfTheArticles) {
    loadParams();
    // Holds a duplicate, an empty string and a null, none of which may add an entry of its own:
    // six articles give three sizes.
    const QVariantList taglie = {"XL", "M", "XL", "", QVariant(), "XXL"};
    for (int i = 0; i < taglie.size(); ++i)
        company.insert("Articoli",
                       {{"codice", QString("ART%1").arg(i)}, {"taglia", taglie[i]}, {"colore", "Blu"}});

    // Also checks that a size serves as its own description, as there is no separate text for it.
    const auto listed = [](const QString& search) {
        QStringList result;
        for (const Taglie& taglia : waitForTask(Taglie::findModels(search, 50, 0))) {
            EXPECT_EQ(taglia.descrizione, taglia.codice);
            result << taglia.codice;
        }
        return result;
    };
    EXPECT_EQ(listed(""), QStringList({"M", "XL", "XXL"}));
    // The text is trimmed, compared without regard to case and matched anywhere in the size, so xl
    // finds XXL too but not M.
    EXPECT_EQ(listed(" xl "), QStringList({"XL", "XXL"}));
    // All six articles share one colour, which must be listed once.
    EXPECT_EQ(codes(waitForTask(Colori::findModels("", 50, 0))), QStringList({"Blu"}));
}

TEST_F(LookupTablesTest, CategoryHasAChildOnlyWhenARowNamesItAsParent) {
    company.insert("Categorie", {{"codice", "001"}, {"descrizione", "Abbigliamento"}});
    // An empty parent must not count as a reference to a category, so this row makes neither
    // record a parent.
    company.insert("Categorie", {{"codice", "002"}, {"descrizione", "Calzature"}, {"parent", ""}});
    const Categorie abbigliamento = *waitForTask(Categorie::findByCodice("001"));
    const Categorie calzature = *waitForTask(Categorie::findByCodice("002"));

    // The same record object is asked before and after the child is inserted. The answer changes
    // because haveChild reads the table at each call and keeps nothing in the record.
    EXPECT_FALSE(waitForTask(abbigliamento.haveChild()));
    company.insert("Categorie", {{"codice", "003"}, {"descrizione", "Maglie"}, {"parent", "001"}});
    EXPECT_TRUE(waitForTask(abbigliamento.haveChild()));
    EXPECT_FALSE(waitForTask(calzature.haveChild()));
}

TEST_F(LookupTablesTest, CategoryKeepsItsGroupsAndANoneParent) {
    company.insert(
        "Categorie",
        {{"codice", "003"}, {"descrizione", "Maglie"}, {"gruppoMerc", "ABB"}, {"sottogruppoMerc", "MAG"}});

    const Categorie maglie = *waitForTask(Categorie::findByCodice("003"));
    // The row was inserted without a parent, and the record must report that as null and not as an
    // empty string.
    EXPECT_TRUE(maglie.parent.isNull());
    EXPECT_EQ(maglie.gruppoMerc, "ABB");
    EXPECT_EQ(maglie.sottogruppoMerc, "MAG");
}

// The flag is true for the stored value -1 alone. A 1 reads as false, so treating any nonzero
// value as true would change which price lists use it.
TEST_F(LookupTablesTest, PriceListUsesPurchaseVatOnlyForMinusOne) {
    company.insert("Listini", {{"codice", "L01"}, {"descrizione", "Acquisto"}, {"useIVAAcquisto", -1}});
    company.insert("Listini", {{"codice", "L02"}, {"descrizione", "Vendita"}, {"useIVAAcquisto", 1}});

    EXPECT_TRUE(waitForTask(Listini::findByCodice("L01"))->useIVAAcquisto);
    EXPECT_FALSE(waitForTask(Listini::findByCodice("L02"))->useIVAAcquisto);
}

TEST_F(LookupTablesTest, OnlyTheTwoCalculatedPriceListsAreAutomatic) {
    EXPECT_TRUE(Listini::isAutoCalc("UCA"));
    EXPECT_TRUE(Listini::isAutoCalc("UPZ"));
    // The comparison is exact: neither lower case nor a trailing blank is accepted.
    EXPECT_FALSE(Listini::isAutoCalc("upz"));
    EXPECT_FALSE(Listini::isAutoCalc("UPZ "));
    EXPECT_FALSE(Listini::isAutoCalc("L01"));
}
