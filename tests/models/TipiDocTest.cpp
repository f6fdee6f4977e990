/*
 * Checks which document types are offered and in what order, how their rows and usage counts are
 * read, and which series a type gets for a branch and workstation. The fixture seeds one customer
 * and one supplier warehouse reason; tests then add types with tipo(), raise counters with used()
 * and compare the codes that offered() returns. A derived fixture stores series rows at different
 * levels of detail, and the parameterised cases ask for pairs that fall through to each of them.
 * The final test covers lookups inside an open transaction, after its rollback and after the
 * database is closed.
 */
#include "models/TipiDoc.h"
#include "MasterDataFixture.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/TipiDocSerie.h"
#include "support/WaitForTask.h"

namespace {
class TipiDocTest : public MasterDataFixture {
protected:
    void SetUp() override {
        company.insert("CausaliMag", {{"codice", "V01"}, {"descrizione", "Vendita"}, {"flagCF", "C"}});
        company.insert("CausaliMag", {{"codice", "A01"}, {"descrizione", "Acquisto"}, {"flagCF", "F"}});
    }
    // Merges columns last, so a test can override the defaults as well as add fields: passing
    // enabled 0 replaces the -1 set here.
    void tipo(const QString& codice, const QString& descrizione, const QVariantMap& columns = {}) {
        QVariantMap row = {{"codice", codice}, {"descrizione", descrizione}, {"enabled", -1}};
        row.insert(columns);
        company.insert("TipiDoc", row);
    }
    // ASSERT_TRUE needs a function returning void and leaves just this helper on failure, so the
    // calling test carries on to its own checks.
    void used(const QString& codice, int times) {
        for (int i = 0; i < times; ++i)
            ASSERT_TRUE(waitForTask(TipiDoc::incrementUsed(codice)));
    }
    static QStringList offered(const QVariantMap& filters = {}) {
        return codes(waitForTask(TipiDoc::findModels(filters)));
    }
};
} // namespace

TEST_F(TipiDocTest, MostChosenTypesComeFirstThenTheOthersByDescription) {
    loadParams();
    tipo("FT", "Fattura");
    tipo("DT", "Ddt");
    tipo("SC", "Scontrino");
    tipo("BC", "Bolla");
    used("SC", 1);
    used("FT", 3);

    // FT with three uses precedes SC with one; the two types without a counter follow by
    // description, Bolla before Ddt, and not in the order they were inserted.
    EXPECT_EQ(offered(), QStringList({"FT", "SC", "BC", "DT"}));
}

TEST_F(TipiDocTest, UsageCountStartsAtOneAndGrows) {
    // No TipiDoc row is inserted for FT here, so the counter has to work without one.
    used("FT", 1);
    EXPECT_EQ(company.rows("TipiDocUsed").first().value("used"), 1);
    used("FT", 2);
    EXPECT_EQ(company.rows("TipiDocUsed").first().value("used"), 3);
    EXPECT_EQ(company.count("TipiDocUsed"), 1);

    // A blank code reports false and must not leave a counter row behind.
    EXPECT_FALSE(waitForTask(TipiDoc::incrementUsed(" ")));
    EXPECT_EQ(company.count("TipiDocUsed"), 1);
}

TEST_F(TipiDocTest, DisabledTypesAreNeverOffered) {
    loadParams();
    tipo("FT", "Fattura", {{"enabled", 0}});
    tipo("DT", "Ddt");
    // Five uses would put FT at the head of the list if its count outweighed the enabled flag.
    used("FT", 5);

    EXPECT_EQ(offered(), QStringList({"DT"}));
}

TEST_F(TipiDocTest, PartyKindFilterFollowsTheWarehouseReason) {
    loadParams();
    tipo("FT", "Fattura", {{"causaleMag", "V01"}});
    tipo("FA", "Fattura acquisto", {{"causaleMag", "A01"}});
    // XX has no reason and YY names one that isn't in CausaliMag. Neither has a party kind to
    // match, so both drop out under C and F, yet both count among the four types when the kind is
    // blank.
    tipo("XX", "Senza causale");
    tipo("YY", "Causale mancante", {{"causaleMag", "Z99"}});

    EXPECT_EQ(offered({{"flagCF", "C"}}), QStringList({"FT"}));
    EXPECT_EQ(offered({{"flagCF", "F"}}), QStringList({"FA"}));
    EXPECT_EQ(offered({{"flagCF", " "}}).size(), 4) << "a blank kind does not filter";
}

TEST_F(TipiDocTest, ExtraFilterKeepsOnlyFiscalTypes) {
    loadParams();
    tipo("FT", "Fattura");
    tipo("NF", "Nota extra", {{"flagExtra", -1}});

    // FT never sets flagExtra, so a filter value of 0 also has to match the column's default.
    // Leaving the key out applies no filter, which differs from passing 0.
    EXPECT_EQ(offered({{"flagExtra", 0}}), QStringList({"FT"}));
    EXPECT_EQ(offered(), QStringList({"FT", "NF"}));
}

TEST_F(TipiDocTest, RowReadsTheTypesFlags) {
    tipo("FT", "Fattura",
         {{"keyProg", "FV"},
          {"flagLordo", -1},
          {"codiceIVA", "22"},
          {"causaleMag", "V01"},
          {"flagTrasporto", -1}});
    // Leaves out keyProg, codiceIVA and causaleMag to show how defaults are read: keyProg comes
    // back as two spaces, while codiceIVA becomes a null string.
    tipo("PR", "Preventivo", {{"flagExtra", -1}, {"flagPrimanota", -1}});

    const TipiDoc ft = *waitForTask(TipiDoc::findByCodice("FT"));
    EXPECT_EQ(ft.keyProg, "FV");
    EXPECT_TRUE(ft.flagLordo);
    EXPECT_EQ(ft.codiceIVA, "22");
    EXPECT_EQ(ft.causaleMag, "V01");
    EXPECT_TRUE(ft.flagTrasporto);
    EXPECT_FALSE(ft.flagExtra);

    const TipiDoc pr = *waitForTask(TipiDoc::findByCodice("PR"));
    EXPECT_EQ(pr.keyProg, "  ") << "not numbered automatically";
    EXPECT_TRUE(pr.codiceIVA.isNull());
    EXPECT_TRUE(pr.flagExtra);
    EXPECT_TRUE(pr.flagPrimanota);
    EXPECT_FALSE(waitForTask(TipiDoc::findByCodice("")));
}

namespace {
// One lookup and its expected series, written without padding. The name becomes part of the test
// name, so it must be unique and hold just letters, digits or underscores.
struct SerieCase {
    const char* name;
    const char* sede;
    qint64 postazione;
    const char* serie;
};

class TipiDocSerieTest : public TipiDocTest, public ::testing::WithParamInterface<SerieCase> {
protected:
    void SetUp() override {
        // The base setup has to be called explicitly, because this override replaces it.
        TipiDocTest::SetUp();
        serie("B1", 2, "SEDE-POST");
        serie("B1", QVariant(), "SEDE");
        // A null branch or workstation leaves that side open, while the general row below uses an
        // empty string and 0 for the same purpose.
        serie(QVariant(), 2, "POST");
        serie("", 0, "TUTTE");
        // Same branch and workstation as the most specific FT row, so a lookup that ignored the
        // document type could return ALTRO.
        company.insert("TipiDocSerie",
                       {{"tipoDoc", "DT"}, {"sede", "B1"}, {"postazione", 2}, {"serie", "ALTRO"}});
    }
    void serie(const QVariant& sede, const QVariant& postazione, const QString& serie) {
        company.insert("TipiDocSerie",
                       {{"tipoDoc", "FT"}, {"sede", sede}, {"postazione", postazione}, {"serie", serie}});
    }
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// SerieCase; otherwise failures show the raw bytes of the struct.
void PrintTo(const SerieCase& c, std::ostream* os) {
    *os << c.name;
}
} // namespace

TEST_P(TipiDocSerieTest, BranchComesBeforeWorkstation) {
    const SerieCase& c = GetParam();
    const auto found = waitForTask(TipiDocSerie::findByTipoDoc("FT", c.sede, c.postazione));
    ASSERT_TRUE(found);
    // The series is read back padded to ten characters: POST arrives with six trailing spaces.
    EXPECT_EQ(found->serie, QString(c.serie).leftJustified(10));
}

INSTANTIATE_TEST_SUITE_P(Devices, TipiDocSerieTest,
                         ::testing::Values(SerieCase{"BranchAndWorkstation", "B1", 2, "SEDE-POST"},
                                           SerieCase{"BranchOnly", "B1", 3, "SEDE"},
                                           SerieCase{"WorkstationOnly", "B2", 2, "POST"},
                                           SerieCase{"Neither", "B2", 3, "TUTTE"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TipiDocTest, SeriesReadsInTheGivenTransactionAndGivesNoneWithoutRowsOrCompany) {
    const auto db = OVMDatabase::dbEx();
    {
        auto transaction = waitForTask(db->transaction());
        transaction->execute(
            "INSERT INTO TipiDocSerie (tipoDoc, sede, postazione, serie) VALUES ('FT', '', 0, 'A')");
        // The lookup receives the transaction so that it can see the uncommitted row. Branch B1
        // and workstation 1 match it through its empty branch and workstation 0.
        EXPECT_EQ(waitForTask(TipiDocSerie::findByTipoDoc("FT", "B1", 1, transaction.get()))->serie,
                  "A         ");
    }
    // The transaction went out of scope without a commit, so its row is gone and the same lookup
    // gives no value.
    EXPECT_FALSE(waitForTask(TipiDocSerie::findByTipoDoc("FT", "B1", 1))) << "rolled back";

    OVMDatabase::close();
    // With the database closed the lookup gives an empty result and does not throw.
    EXPECT_FALSE(waitForTask(TipiDocSerie::findByTipoDoc("FT", "B1", 1)));
}
