/*
 * Inserts Banche rows straight into the company database and reads them back through the model,
 * checking the search list and the lookup by code.
 */
#include "models/Banche.h"
#include "MasterDataFixture.h"
#include "support/WaitForTask.h"

namespace {
class BancheTest : public MasterDataFixture {};
} // namespace

TEST_F(BancheTest, WithdrawnBanksAreNeverListed) {
    loadParams();
    company.insert("Banche", {{"codice", "00001"}, {"descrizione", "Banca Uno"}, {"deleted", -1}});
    company.insert("Banche", {{"codice", "00002"}, {"descrizione", "Banca Due"}, {"deleted", 0}});
    // A null deleted flag counts as not withdrawn, the same as 0, so 00003 is listed beside 00002.
    company.insert("Banche", {{"codice", "00003"}, {"descrizione", "Banca Tre"}, {"deleted", QVariant()}});

    // Only 00001 contains a 1, and it is withdrawn, so the right answer is empty.
    EXPECT_EQ(codes(waitForTask(Banche::findModels("1"))), QStringList()) << "by code";
    EXPECT_EQ(codes(waitForTask(Banche::findModels("uno"))), QStringList()) << "by description";
    EXPECT_EQ(codes(waitForTask(Banche::findModels(""))), QStringList({"00002", "00003"}));
    EXPECT_EQ(codes(waitForTask(Banche::findModels("banca"))), QStringList({"00002", "00003"}));
}

TEST_F(BancheTest, ABankKeepsItsCashAccount) {
    company.insert("Banche",
                   {{"codice", "00001"}, {"descrizione", "Banca"}, {"cassa", "C01"}, {"iban", "IT00"}});
    // With no cassa column the field must still compare equal to empty text.
    company.insert("Banche", {{"codice", "00002"}, {"descrizione", "Senza cassa"}});

    EXPECT_EQ(waitForTask(Banche::findByCodice("00001"))->cassa, "C01");
    EXPECT_EQ(waitForTask(Banche::findByCodice("00002"))->cassa, "");
}
