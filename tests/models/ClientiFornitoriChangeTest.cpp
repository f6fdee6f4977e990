/*
 * Checks how a ClientiFornitori record keeps its codes and their descriptions in step with the
 * lookup tables. The change methods read a table and set code and description together; reading
 * volatile data, cloning and creating a new party are then checked for the same result, with
 * unknown codes cleared. SetUp fills the six lookup tables but loads no parameters, so the tests
 * of createNew that expect a party call loadParams first.
 */
#include "models/ClientiFornitori.h"

#include "MasterDataFixture.h"
#include "core/AppErrors.h"
#include "data/SqliteConnection.h"
#include "support/WaitForTask.h"

#include <functional>

namespace {
class ClientiFornitoriChangeTest : public MasterDataFixture {
protected:
    void SetUp() override {
        for (const char* table : {"Zone_CF", "Categorie_CF", "Listini", "Banche", "Pagamenti", "CodiciIVA"}) {
            // The table name is part of the description, so a lookup in the wrong table gives a
            // visibly wrong text even though the codes are the same everywhere.
            company.insert(table, {{"codice", "A1"}, {"descrizione", QString(table) + " A1"}});
            company.insert(table, {{"codice", "B2"}, {"descrizione", QString(table) + " B2"}});
        }
    }
    // Changes the table behind the record's back, which makes it visible whether a later change
    // call reads the table again or keeps the old text.
    void rename(const QString& table, const QString& codice, const QString& descrizione) {
        company.db().execute("UPDATE " + table + " SET descrizione = ? WHERE codice = ?",
                             {descrizione, codice});
    }
};

// One row describes a coded field: its lookup table, the method that changes it, and pointers to
// the two members that the method must keep in step. This lets one test run the same steps on all
// the fields.
struct Coded {
    const char* table;
    std::function<QCoro::Task<bool>(ClientiFornitori&, QString, bool)> change;
    QString ClientiFornitori::*code;
    QString ClientiFornitori::*descrizione;
};

// The VAT code is not in this list because changeCodiceIVA has no force argument; it has its own
// test.
const std::vector<Coded> codedFields = {
    {"Zone_CF", [](ClientiFornitori& r, QString c, bool f) { return r.changeZona(c, f); },
     &ClientiFornitori::zona, &ClientiFornitori::zonaDescrizione},
    {"Categorie_CF", [](ClientiFornitori& r, QString c, bool f) { return r.changeCategoria(c, f); },
     &ClientiFornitori::categoria, &ClientiFornitori::categoriaDescrizione},
    {"Listini", [](ClientiFornitori& r, QString c, bool f) { return r.changeListino(c, f); },
     &ClientiFornitori::listino, &ClientiFornitori::listinoDescrizione},
    {"Banche", [](ClientiFornitori& r, QString c, bool f) { return r.changeBanca(c, f); },
     &ClientiFornitori::banca, &ClientiFornitori::bancaDescrizione},
    {"Pagamenti", [](ClientiFornitori& r, QString c, bool f) { return r.changePagamento(c, f); },
     &ClientiFornitori::pagamento, &ClientiFornitori::pagamentoDescrizione},
};
} // namespace

TEST_F(ClientiFornitoriChangeTest, EachCodedFieldFollowsTheLookupRule) {
    for (const Coded& field : codedFields) {
        SCOPED_TRACE(field.table);
        ClientiFornitori record("C00001");

        EXPECT_TRUE(waitForTask(field.change(record, "A1", false)));
        EXPECT_EQ(record.*field.code, "A1");
        EXPECT_EQ(record.*field.descrizione, QString(field.table) + " A1");

        rename(field.table, "A1", "Nuova");
        EXPECT_FALSE(waitForTask(field.change(record, "A1", false))); // same code: nothing is read
        EXPECT_EQ(record.*field.descrizione, QString(field.table) + " A1");
        // With force the same code is looked up again, and the new description arrives.
        EXPECT_TRUE(waitForTask(field.change(record, "A1", true)));
        EXPECT_EQ(record.*field.descrizione, "Nuova");

        // The result is false both for an unchanged code and for one that is not found, so the
        // fields have to be checked too: here the code becomes null and the description empty.
        EXPECT_FALSE(waitForTask(field.change(record, "ZZ", false)));
        EXPECT_TRUE((record.*field.code).isNull());
        EXPECT_EQ(record.*field.descrizione, "");

        // Puts a valid code back first, so that the blank on the next line has something to clear.
        EXPECT_TRUE(waitForTask(field.change(record, "B2", false)));
        EXPECT_FALSE(waitForTask(field.change(record, " ", false)));
        EXPECT_TRUE((record.*field.code).isNull());
        EXPECT_EQ(record.*field.descrizione, "");
    }
}

TEST_F(ClientiFornitoriChangeTest, VatCodeChangeHasNoForce) {
    ClientiFornitori record("C00001");
    EXPECT_TRUE(waitForTask(record.changeCodiceIVA("A1")));
    EXPECT_EQ(record.codiceIVADescrizione, "CodiciIVA A1");
    EXPECT_FALSE(waitForTask(record.changeCodiceIVA("A1")));
    // False again, but for another reason than the line above: XX is unknown, and the code is
    // cleared instead of kept.
    EXPECT_FALSE(waitForTask(record.changeCodiceIVA("XX")));
    EXPECT_TRUE(record.codiceIVA.isNull());
}

TEST_F(ClientiFornitoriChangeTest, VolatileReadingRefreshesFiveCodesButNotTheVatCode) {
    ClientiFornitori record("C00001");
    record.codiceIVA = "A1";
    record.codiceIVADescrizione = "kept";

    // B2 exists in CodiciIVA, so the kept A1 shows that the VAT code was passed over, not that its
    // lookup failed. The unknown ZZ and the null zona both end as a null code.
    waitForTask(record.updateFromJsonVolatile({{"pagamento", "B2"},
                                               {"banca", "A1"},
                                               {"listino", "ZZ"},
                                               {"categoria", "B2"},
                                               {"zona", QVariant()},
                                               {"codiceIVA", "B2"}}));

    EXPECT_EQ(record.pagamentoDescrizione, "Pagamenti B2");
    EXPECT_EQ(record.bancaDescrizione, "Banche A1");
    EXPECT_TRUE(record.listino.isNull());
    EXPECT_EQ(record.categoriaDescrizione, "Categorie_CF B2");
    EXPECT_TRUE(record.zona.isNull());
    EXPECT_EQ(record.codiceIVA, "A1");
    EXPECT_EQ(record.codiceIVADescrizione, "kept");
}

TEST_F(ClientiFornitoriChangeTest, CloneRereadsTheDescriptionsOfItsCodes) {
    ClientiFornitori shown("C00001");
    shown.ragSociale = "Rossi Mario";
    // This code is in no Pagamenti row, so the copy must lose both it and its description. Zone A1
    // does exist, so there only the stale text is replaced.
    shown.pagamento = "GONE";
    shown.pagamentoDescrizione = "Pagamento soppresso";
    shown.zona = "A1";
    shown.zonaDescrizione = "stale";
    shown.locked = true;
    shown.lockedMessage = "Insoluti";
    shown.fido = 1500;

    const ClientiFornitori copy = waitForTask(shown.clone());

    EXPECT_EQ(copy.fullKey, "C00001");
    EXPECT_EQ(copy.ragSociale, "Rossi Mario");
    EXPECT_EQ(copy.lockedMessage, "Insoluti");
    EXPECT_EQ(copy.fido, 1500.0); // not in the clone map, yet the copy keeps the server's limit
    EXPECT_TRUE(copy.pagamento.isNull());
    EXPECT_EQ(copy.pagamentoDescrizione, "");
    EXPECT_EQ(copy.zonaDescrizione, "Zone_CF A1");
}

TEST_F(ClientiFornitoriChangeTest, NewPartyNeedsTheParameters) {
    try {
        waitForTask(ClientiFornitori::createNew("C"));
        // FAIL records the failure and returns from the test without throwing, so the catch below
        // cannot hide it.
        FAIL() << "created without parameters";
    } catch (const InvalidParamsException& e) {
        EXPECT_EQ(e.text(), "Parametri non validi");
    }
}

TEST_F(ClientiFornitoriChangeTest, NewPartyTakesTheDefaultsOfTheParameters) {
    loadParams({{"agente", "AG1"}, {"flagStampaPrezziDT", -1}, {"listinoDef", "B2"}});

    const ClientiFornitori cliente = waitForTask(ClientiFornitori::createNew("C"));
    // The key of a new party is the kind letter followed by five blanks in place of a number, and
    // codice() returns it without the letter.
    EXPECT_EQ(cliente.fullKey, "C     ");
    EXPECT_EQ(cliente.codice(), "     ");
    EXPECT_TRUE(cliente.isNew());
    EXPECT_EQ(cliente.agente, "AG1");
    EXPECT_TRUE(cliente.flagStampaPrezziDT);
    EXPECT_EQ(cliente.listino, "B2");
    EXPECT_EQ(cliente.listinoDescrizione, "Listini B2");

    const ClientiFornitori fornitore = waitForTask(ClientiFornitori::createNew("F"));
    // The default agent goes to customers only, while the print flag, stored as -1, is taken over
    // for suppliers as well.
    EXPECT_TRUE(fornitore.agente.isNull());
    EXPECT_TRUE(fornitore.flagStampaPrezziDT);

    const ClientiFornitori clone = waitForTask(cliente.clone());
    // Cloning an unsaved party must not make it look saved, and the copy must give the same map as
    // its source.
    EXPECT_TRUE(clone.isNew());
    EXPECT_EQ(clone.toMap(false, true), cliente.toMap(false, true));
}

TEST_F(ClientiFornitoriChangeTest, UnknownDefaultPriceListLeavesTheNewPartyWithout) {
    // The default list goes through the same rule as a typed code: NOPE is not in Listini, so the
    // party is still created, with a null list and no description.
    loadParams({{"listinoDef", "NOPE"}});
    const ClientiFornitori cliente = waitForTask(ClientiFornitori::createNew("C"));
    EXPECT_TRUE(cliente.listino.isNull());
    EXPECT_EQ(cliente.listinoDescrizione, "");
}
