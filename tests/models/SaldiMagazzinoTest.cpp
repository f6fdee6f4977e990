/*
 * Checks the reading of an article's stock figures for one warehouse and their copy into the
 * article. The warehouse comes from Params: the default one until currentMagazzino is set. The
 * same article has different figures in M1 and M2, so a result shows which warehouse was read.
 */
#include "models/SaldiMagazzino.h"
#include "ArticoliFixture.h"
#include "core/AppErrors.h"
#include "data/Params.h"
#include "models/Articoli.h"
#include "support/WaitForTask.h"

namespace {
class SaldiMagazzinoTest : public ArticoliFixture {
protected:
    void SetUp() override {
        addSaldo("00001", "M1", 5);
        addSaldo("00001", "M2", 9);
        loadParams({{"magazzinoDef", "M1"}});
    }

    // The four stock figures are one apart, for example 5, 4, 3 and 2, so a mix-up between their
    // columns would show in the expectations.
    void addSaldo(const QString& articolo, const QString& magazzino, double esistenza) {
        company.insert("SaldiMag", {{"articolo", articolo},
                                    {"magazzino", magazzino},
                                    {"esistenza", esistenza},
                                    {"esistenzaFisc", esistenza - 1},
                                    {"disponibilita", esistenza - 2},
                                    {"disponibilitaFisc", esistenza - 3},
                                    {"ordinato", 7},
                                    {"impegnato", 1}});
    }
};
} // namespace

TEST_F(SaldiMagazzinoTest, ReadsTheDefaultWarehouseUntilAnotherIsChosen) {
    auto saldi = waitForTask(SaldiMagazzino::findByArticoloMagazzino("00001"));
    ASSERT_TRUE(saldi);
    EXPECT_EQ(saldi->esistenza, 5);
    EXPECT_EQ(saldi->esistenzaFisc, 4);
    EXPECT_EQ(saldi->disponibilita, 3);
    EXPECT_EQ(saldi->disponibilitaFisc, 2);
    EXPECT_EQ(saldi->ordinato, 7);
    EXPECT_EQ(saldi->impegnato, 1);

    // Changes the loaded parameters in memory, without a reload. The next lookup must already use
    // M2 and find 9.
    Params::current()->currentMagazzino = "M2";
    saldi = waitForTask(SaldiMagazzino::findByArticoloMagazzino("00001"));
    ASSERT_TRUE(saldi);
    EXPECT_EQ(saldi->esistenza, 9);
}

TEST_F(SaldiMagazzinoTest, NoRowInTheCurrentWarehouseGivesNone) {
    // This article has stock in M2 while M1 is current. The answer is none, not the figures of the
    // other warehouse; the second code has no row anywhere.
    addSaldo("00002", "M2", 3);
    EXPECT_FALSE(waitForTask(SaldiMagazzino::findByArticoloMagazzino("00002")));
    EXPECT_FALSE(waitForTask(SaldiMagazzino::findByArticoloMagazzino("99999")));
}

TEST_F(SaldiMagazzinoTest, RefreshSaldiTakesTheRowOrZeroes) {
    Articoli articolo("00001");
    waitForTask(articolo.refreshSaldi());
    EXPECT_EQ(articolo.esistenza, 5);
    EXPECT_EQ(articolo.disponibilitaFisc, 2);
    EXPECT_EQ(articolo.impegnato, 1);

    Articoli senzaSaldi("00003");
    // All six figures start at 4, so the zeroes can come from the refresh alone. An article
    // without a row must not keep old figures.
    senzaSaldi.esistenza = senzaSaldi.esistenzaFisc = senzaSaldi.disponibilita = 4;
    senzaSaldi.disponibilitaFisc = senzaSaldi.ordinato = senzaSaldi.impegnato = 4;
    waitForTask(senzaSaldi.refreshSaldi());
    for (double figure : {senzaSaldi.esistenza, senzaSaldi.esistenzaFisc, senzaSaldi.disponibilita,
                          senzaSaldi.disponibilitaFisc, senzaSaldi.ordinato, senzaSaldi.impegnato})
        EXPECT_EQ(figure, 0);
}

// Stands outside the fixture so that no company database is open. The failure is an exception,
// which callers can tell apart from the empty result of a missing row.
TEST(SaldiMagazzinoNoDatabaseTest, FailsWithoutAnOpenDatabase) {
    EXPECT_THROW(waitForTask(SaldiMagazzino::findByArticoloMagazzino("00001")), DatabaseInvalidError);
}
