/*
 * Checks that VAT codes read back from the database with their rate and flags, and that
 * readRepartoCassa returns the department of a code. N1 is stored without description, rate or
 * department, to show what the missing columns turn into.
 */
#include "models/CodiciIVA.h"
#include "MasterDataFixture.h"
#include "support/WaitForTask.h"

namespace {
class CodiciIVATest : public MasterDataFixture {};
} // namespace

TEST_F(CodiciIVATest, VatCodeKeepsItsRateAndRegisterDepartment) {
    company.insert("CodiciIVA",
                   {{"codice", "22"}, {"descrizione", "Iva 22%"}, {"percentuale", 22}, {"repCassa", "1"}});
    company.insert("CodiciIVA", {{"codice", "N1"}, {"noImponibile", -1}});

    const CodiciIVA iva22 = *waitForTask(CodiciIVA::findByCodice("22"));
    EXPECT_EQ(iva22.percentuale, 22);
    EXPECT_FALSE(iva22.noImponibile);
    const CodiciIVA n1 = *waitForTask(CodiciIVA::findByCodice("N1"));
    EXPECT_TRUE(n1.noImponibile);
    EXPECT_TRUE(n1.descrizione.isNull());
    EXPECT_EQ(n1.percentuale, 0);

    EXPECT_EQ(waitForTask(CodiciIVA::readRepartoCassa("22")), "1");
    // Null stands both for a code without a department and for an unknown code.
    EXPECT_TRUE(waitForTask(CodiciIVA::readRepartoCassa("N1")).isNull());
    EXPECT_TRUE(waitForTask(CodiciIVA::readRepartoCassa("99")).isNull());
}
