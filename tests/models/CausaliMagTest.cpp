/*
 * Checks how CausaliMag records are read from a map, how movement letters convert to the enum and
 * back, and how the list is filtered and searched. The record tests need no database; the list
 * tests work on three rows inserted by SetUp and differ in whether the parameters are loaded.
 */
#include "models/CausaliMag.h"
#include "MasterDataFixture.h"
#include "support/WaitForTask.h"

TEST(CausaliMagRecordTest, EmptyFlagsAndUnknownLettersReadAsTheirDefaults) {
    const CausaliMag causale = CausaliMag::fromJson(
        {{"codice", "VEN"}, {"descrizione", "Vendita"}, {"flagCF", ""}, {"flagEsi", ""}, {"tipoMov", "Q"}});
    // Empty text for flagCF becomes N and for flagEsi a single blank. flagImp is not in the map at
    // all and ends up with the same blank.
    EXPECT_EQ(causale.flagCF, "N");
    EXPECT_EQ(causale.flagEsi, " ");
    EXPECT_EQ(causale.flagImp, " ");
    // Q is not a known letter, so it falls back to INVARIATO and would be written back as @, not
    // as Q.
    EXPECT_EQ(causale.tipoMov, CausaliMagTipoMov::INVARIATO);
    EXPECT_EQ(CausaliMag::tipoMovValue(causale.tipoMov), "@");
    EXPECT_EQ(toString(causale.tipoMov), "CausaliMagTipoMov.INVARIATO");
}

TEST(CausaliMagRecordTest, LettersMapBothWays) {
    const struct {
        const char* letter;
        CausaliMagTipoMov kind;
    } cases[] = {{"I", CausaliMagTipoMov::IMPEGNO},   {"O", CausaliMagTipoMov::ORDINE},
                 {"S", CausaliMagTipoMov::VENDITA},   {"C", CausaliMagTipoMov::ACQUISTO},
                 {"Y", CausaliMagTipoMov::SCARICO},   {"X", CausaliMagTipoMov::CARICO},
                 {"R", CausaliMagTipoMov::RISERVATO}, {"@", CausaliMagTipoMov::INVARIATO}};
    for (const auto& c : cases) {
        EXPECT_EQ(CausaliMag::tipoMovIndex(c.letter), c.kind) << c.letter;
        EXPECT_EQ(CausaliMag::tipoMovValue(c.kind), c.letter);
    }
    EXPECT_EQ(CausaliMag::tipoMovIndex(QString()), CausaliMagTipoMov::INVARIATO);
}

namespace {
class CausaliMagListTest : public MasterDataFixture {
protected:
    void SetUp() override {
        company.insert("CausaliMag",
                       {{"codice", "VEN"}, {"descrizione", "Vendita"}, {"flagCF", "C"}, {"tipoMov", "S"}});
        company.insert("CausaliMag",
                       {{"codice", "ACQ"}, {"descrizione", "Acquisto"}, {"flagCF", "F"}, {"tipoMov", "C"}});
        company.insert("CausaliMag", {{"codice", "RES"}, {"descrizione", "Reso vendita"}, {"flagCF", "C"}});
    }

    QStringList list(const QString& search, const QVariantMap& filters) {
        return codes(waitForTask(CausaliMag::findModels(search, filters)));
    }
};
} // namespace

TEST_F(CausaliMagListTest, FilteredByPartyKindAndSearchedByCodeOrDescription) {
    loadParams();
    // The rows were inserted as VEN, ACQ, RES, so this also checks the sorting.
    EXPECT_EQ(list("", {}), QStringList({"ACQ", "RES", "VEN"}));
    EXPECT_EQ(list("", {{"flagCF", "C"}}), QStringList({"RES", "VEN"}));
    EXPECT_EQ(list("ACQ", {{"flagCF", "C"}}), QStringList());
    // The search ignores case and matches inside the description: vend finds both Vendita and Reso
    // vendita.
    EXPECT_EQ(list("vend", {{"flagCF", "C"}}), QStringList({"RES", "VEN"}));
    // An empty flagCF does not restrict the list. RES is found through its description, not its
    // code.
    EXPECT_EQ(list("VEN", {{"flagCF", ""}}), QStringList({"RES", "VEN"}));
}

TEST_F(CausaliMagListTest, NothingWithoutParametersAndFoundByCode) {
    // The three rows exist, but the list stays empty until parameters are loaded. The lookup by
    // code below works without them.
    EXPECT_TRUE(list("", {}).isEmpty());
    const auto found = waitForTask(CausaliMag::findByCodice("ACQ"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->tipoMov, CausaliMagTipoMov::ACQUISTO);
    EXPECT_EQ(found->flagCF, "F");
    EXPECT_FALSE(waitForTask(CausaliMag::findByCodice("")));
    EXPECT_FALSE(waitForTask(CausaliMag::findByCodice("ZZZ")));
}
