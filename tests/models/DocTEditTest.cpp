/*
 * Exercises the change methods of a document header, where setting one code brings in
 * descriptions, further codes and amounts from related tables. The fixture prepares one fully
 * equipped customer, a bare supplier, payments, a bank and destinations, and the tests compare the
 * header's fields after each choice. Results depend on the loaded parameters, so some tests reload
 * them halfway to take away the default price list. The last two tests post a first row and check
 * that header and row are stored together or not at all.
 */
#include "DocFixture.h"
#include "data/SqliteConnection.h"
#include "support/TaskOutcome.h"
#include "support/WaitForTask.h"

namespace {
// A customer with its list, payment, bank, VAT code and favourite destination; the expense VAT codes of the
// parameters differ for customers and suppliers.
class DocTEditTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        params(true);
        addListino("L2", "Listino base");
        // The blanks around the payment and bank names are deliberate: the tests expect the copied
        // descriptions without them. RB1 carries a charge of 2.5 and needs a bank, whereas CON has
        // neither, so moving between them shows what gets dropped.
        company.insert("Pagamenti",
                       {{"codice", "RB1"}, {"descrizione", " Riba 30 gg "}, {"tipo", "RB"}, {"spese", 2.5}});
        company.insert("Pagamenti", {{"codice", "CON"}, {"descrizione", "Contanti"}, {"tipo", "CO"}});
        company.insert("Banche", {{"codice", "B0001"}, {"descrizione", " Banca Uno "}, {"cassa", "C1"}});
        addParty("C00002", {{"ragSociale", "Bianchi Srl"},
                            {"codStrutturato", "CL-2"},
                            {"indirizzo", "Via Po 3"},
                            {"listino", "L1"},
                            {"pagamento", "RB1"},
                            {"banca", "B0001"},
                            {"codiceIVA", "10"}});
        addParty("F00003", {{"ragSociale", "Fornitore Tre"}});
        destinazione("C00002", "D1", "  Filiale Nord ",
                     {{"isFavourite", -1},
                      {"indirizzo", "Via Nord 1"},
                      {"cap", "20100"},
                      {"comune", "Milano"},
                      {"provincia", "MI"}});
        destinazione("C00002", "D2", "Deposito", {});
        company.insert("CausaliMag", {{"codice", "ACQ"},
                                      {"descrizione", "Acquisto"},
                                      {"flagCF", "F"},
                                      {"tipoMov", "C"},
                                      {"flagEsi", "+"},
                                      {"flagOrd", "-"}});
    }

    void params(bool withDefaultList, const QVariantMap& rights = {}) {
        // Customers get 22, 22 and 00, suppliers 10 in all three, so the resulting codes tell
        // which set was used. Without listinoDef there is no list to fall back on.
        QVariantMap columns = {{"ivaSpeseI_C", "22"}, {"ivaSpeseT_C", "22"}, {"ivaSpeseV_C", "00"},
                               {"ivaSpeseI_F", "10"}, {"ivaSpeseT_F", "10"}, {"ivaSpeseV_F", "10"}};
        if (withDefaultList)
            columns.insert("listinoDef", "L2");
        loadDocParams(rights, columns);
    }

    void destinazione(const QString& party, const QString& codice, const QString& nome,
                      const QVariantMap& columns) {
        QVariantMap row = columns;
        // The party key is one kind letter plus the code: "C00002" splits into "C" and "00002",
        // and destination D1 gets the full key "C00002D1". Inserting these over the given columns
        // lets the key columns win if both name the same one.
        row.insert({{"fullKey", party + codice},
                    {"fullKeyCliFor", party},
                    {"flagCF", party.left(1)},
                    {"clienteFornitore", party.mid(1)},
                    {"codice", codice},
                    {"nome", nome}});
        company.insert("DestDiverse", row);
    }

    // A customer document without a party yet.
    static DocT nuovo(const QString& kind = "C") {
        DocT doc = documento();
        // The kind letter followed by five blanks keeps the six-character shape of a key such as
        // "C00002". The kind stays known, and changeClienteFornitore needs it to complete the code
        // it receives.
        doc.clienteFornitoreKey = kind + "     ";
        return doc;
    }
};

TEST_F(DocTEditTest, ChoosingThePartyCascadesToListPaymentBankVatAndDestination) {
    DocT doc = nuovo();
    doc.changeDestMerce("D2");
    ASSERT_TRUE(waitForTask(doc.changeClienteFornitore("00002")));

    EXPECT_EQ(doc.clienteFornitoreKey, "C00002");
    EXPECT_EQ(doc.clienteFornitoreDescrizione, "Bianchi Srl");
    EXPECT_EQ(doc.clienteFornitoreCodStrutturato, "CL-2");
    EXPECT_EQ(doc.clienteFornitoreIndirizzo, "Via Po 3");
    EXPECT_EQ(doc.clienteFornitoreCAP, "");
    EXPECT_EQ(doc.listino, "L1");
    EXPECT_EQ(doc.pagamento, "RB1");
    EXPECT_EQ(doc.pagamentoDescrizione, "Riba 30 gg");
    EXPECT_DOUBLE_EQ(doc.speseIncasso, 2.5);
    EXPECT_EQ(doc.banca, "B0001");
    EXPECT_EQ(doc.bancaDescrizione, "Banca Uno");
    EXPECT_EQ(doc.codiceIVA, "10");
    // The customer's parameters would give 22, 22 and 00. The VAT code 10 taken over from the
    // party replaces all three.
    EXPECT_EQ(QStringList({doc.ivaSpeseI, doc.ivaSpeseT, doc.ivaSpeseV}), QStringList({"10", "10", "10"}));
    EXPECT_EQ(doc.destDiversa, "D1");
    // The favourite destination D1 is chosen along with the party, and its name keeps its blanks
    // here, unlike the name copied by changeDestMerce in a later test.
    EXPECT_EQ(doc.destDiversaDescrizione, "  Filiale Nord ");
    EXPECT_FALSE(doc.haveDestMerce());
    // Without a separate goods destination the text falls back to "IDEM". The other one is
    // composed of name, address and a line of postcode, town and province.
    EXPECT_EQ(doc.destMerceDescrizioneEx(), "IDEM");
    EXPECT_EQ(doc.destDiversaDescrizioneEx(), "  Filiale Nord \nVia Nord 1\n20100 - Milano (MI)");
}

TEST_F(DocTEditTest, UnknownPartyClearsWhatThePartyBrought) {
    // Without a default list the price list can really become empty; with L2 configured, the
    // unknown party would fall back to it.
    params(false);
    DocT doc = nuovo();
    ASSERT_TRUE(waitForTask(doc.changeClienteFornitore("00002")));

    EXPECT_FALSE(waitForTask(doc.changeClienteFornitore("99999")));
    // A null QString also compares equal to "", so isNull is the stricter check and is used for
    // the codes that must be reset.
    EXPECT_TRUE(doc.clienteFornitoreKey.isNull());
    EXPECT_EQ(doc.clienteFornitoreDescrizione, "");
    EXPECT_EQ(doc.clienteFornitoreIndirizzo, "");
    EXPECT_TRUE(doc.destDiversa.isNull());
    EXPECT_TRUE(doc.listino.isNull());
    EXPECT_TRUE(doc.pagamento.isNull());
    EXPECT_DOUBLE_EQ(doc.speseIncasso, 0);
    EXPECT_TRUE(doc.banca.isNull());
    EXPECT_EQ(doc.ivaSpeseV, "10");
}

// The key is null, so there is no kind letter to combine with "00002". The choice is refused
// before it has effects, and not even the default list is filled in.
TEST_F(DocTEditTest, HeaderWithoutPartyKindIgnoresThePartyChoice) {
    DocT doc = documento();
    doc.clienteFornitoreKey = QString();
    EXPECT_FALSE(waitForTask(doc.changeClienteFornitore("00002")));
    EXPECT_TRUE(doc.clienteFornitoreKey.isNull());
    EXPECT_TRUE(doc.listino.isNull());
}

// The supplier has no VAT code of its own, so the three codes come from the supplier parameters.
// For the SC document the type's code 00 wins: customer parameters hold 00 in the last position
// only, so the first two values prove it.
TEST_F(DocTEditTest, ExpenseVatCodesFollowPartyKindAndDocumentVatCode) {
    DocT fornitore = nuovo("F");
    ASSERT_TRUE(waitForTask(fornitore.changeClienteFornitore("00003")));
    EXPECT_EQ(QStringList({fornitore.ivaSpeseI, fornitore.ivaSpeseT, fornitore.ivaSpeseV}),
              QStringList({"10", "10", "10"}));

    company.insert(
        "TipiDoc",
        {{"codice", "SC"}, {"descrizione", "Scontrino"}, {"codiceIVA", "00"}, {"causaleMag", "VEN"}});
    DocT scontrino = waitForTask(DocT::createNew(QStringLiteral("SC")));
    EXPECT_EQ(scontrino.codiceIVA, "00");
    EXPECT_EQ(QStringList({scontrino.ivaSpeseI, scontrino.ivaSpeseT, scontrino.ivaSpeseV}),
              QStringList({"00", "00", "00"}));
}

TEST_F(DocTEditTest, PriceListFallsBackToTheDefaultList) {
    DocT doc = nuovo();
    // The result is true when a list was newly set. The unknown ZZZ becomes L2 and gives true, L2
    // again changes nothing and gives false, and ending up without a list gives false as well.
    EXPECT_TRUE(waitForTask(doc.changeListino("ZZZ")));
    EXPECT_EQ(doc.listino, "L2");
    EXPECT_FALSE(waitForTask(doc.changeListino("L2")));

    params(false);
    EXPECT_FALSE(waitForTask(doc.changeListino("ZZZ")));
    EXPECT_TRUE(doc.listino.isNull());
}

TEST_F(DocTEditTest, PaymentWithoutBankDropsTheBankAndCashPaymentPaysTheWhole) {
    params(true, {{"incassi", true}});
    DocT doc = nuovo();
    ASSERT_TRUE(waitForTask(doc.changeClienteFornitore("00002")));
    doc.flagPrimanota = true;
    store(doc);
    storeRow(doc, "00001", 100, "22");

    // Moving from RB1 to CON drops the bank and the charge of 2.5. The total is then 100 + 22% =
    // 122, which the cash payment takes over as deposit, leaving nothing due. The party's VAT code
    // 10 does not affect a row that has its own.
    EXPECT_FALSE(waitForTask(doc.changePagamento("CON")));
    EXPECT_EQ(doc.pagamento, "CON");
    EXPECT_TRUE(doc.banca.isNull());
    EXPECT_DOUBLE_EQ(doc.speseIncasso, 0);
    EXPECT_DOUBLE_EQ(doc.acconto, 122);
    EXPECT_DOUBLE_EQ(doc.residuo, 0);
}

TEST_F(DocTEditTest, BankNeedsAPartyKindAndAKnownCode) {
    DocT doc = nuovo();
    // The header has a kind letter but no party, which is enough to accept a bank. An unknown code
    // clears the bank chosen before, and without a kind even the known code is refused.
    EXPECT_TRUE(waitForTask(doc.changeBanca("B0001")));
    EXPECT_FALSE(waitForTask(doc.changeBanca("B9999")));
    EXPECT_TRUE(doc.banca.isNull());
    EXPECT_EQ(doc.bancaDescrizione, "");

    doc.clienteFornitoreKey = QString();
    EXPECT_FALSE(waitForTask(doc.changeBanca("B0001")));
}

TEST_F(DocTEditTest, DestinationsAreCopiedAndClearedTogether) {
    DocT doc = documento();
    doc.clienteFornitoreKey = "C00002";
    waitForTask(doc.changeDestMerce("D1"));
    EXPECT_EQ(doc.destMerceDescrizione, "Filiale Nord");
    EXPECT_EQ(doc.destMerceIndirizzo, "Via Nord 1");
    // Changing the main destination leaves a goods destination already chosen alone, but clearing
    // the main one clears both.
    waitForTask(doc.changeDestDiversa("D2"));
    EXPECT_EQ(doc.destMerce, "D1");

    waitForTask(doc.changeDestDiversa(QString()));
    EXPECT_TRUE(doc.destDiversa.isNull());
    EXPECT_TRUE(doc.destMerce.isNull());
    EXPECT_EQ(doc.destMerceDescrizione, "");
}

TEST_F(DocTEditTest, ReasonOfAnotherKindDropsThePartyButKeepsItsTexts) {
    DocT doc = documento();
    doc.clienteFornitoreDescrizione = "Ditta C00001";
    EXPECT_FALSE(waitForTask(doc.changeCausaleMag("ACQ")));
    EXPECT_EQ(doc.causaleMag, "ACQ");
    // ACQ is a supplier reason, so the customer's key cannot stay: it shrinks to the new kind
    // letter and blanks, ready for a supplier to be chosen. The texts already on the document are
    // kept.
    EXPECT_EQ(doc.clienteFornitoreKey, "F     ");
    EXPECT_EQ(doc.clienteFornitoreDescrizione, "Ditta C00001");
    EXPECT_EQ(doc.causaleMagDescrizione, "Acquisto");
    EXPECT_EQ(doc.causaleMagTipoMov, "C");
    EXPECT_EQ(doc.flagEsi, "+");
    EXPECT_EQ(doc.flagOrd, "-");

    // An unknown reason is kept as a code, although the call returns false.
    EXPECT_FALSE(waitForTask(doc.changeCausaleMag("NOP")));
    EXPECT_EQ(doc.causaleMag, "NOP");
}

TEST_F(DocTEditTest, TypeChangeCopiesTheTypeOnlyForAnotherKnownType) {
    company.insert("TipiDoc", {{"codice", "DT"},
                               {"descrizione", "Trasporto"},
                               {"flagLordo", -1},
                               {"flagTrasporto", -1},
                               {"flagExtra", -1},
                               {"causaleMag", "VEN"}});
    DocT doc = documento();
    // Emptied so that choosing DT counts as a change; choosing DT again returns false.
    doc.tipoDoc = QString();
    doc.causaleMag = QString();
    EXPECT_TRUE(waitForTask(doc.changeTipoDoc("DT")));
    EXPECT_EQ(doc.tipoDocDescrizione, "Trasporto");
    EXPECT_TRUE(doc.flagLordo);
    EXPECT_TRUE(doc.flagTrasporto);
    EXPECT_TRUE(doc.flagExtra);
    // The type row does not set this flag, so the document gets false: flags are copied from the
    // type whether on or off.
    EXPECT_FALSE(doc.flagPrimanota);
    EXPECT_EQ(doc.causaleMagDescrizione, "Vendita");
    EXPECT_FALSE(waitForTask(doc.changeTipoDoc("DT")));
    EXPECT_FALSE(waitForTask(doc.changeTipoDoc("XX")));
    // An unknown type replaces the code but has nothing to copy, so the description of the
    // previous type remains.
    EXPECT_EQ(doc.tipoDoc, "XX");
    EXPECT_EQ(doc.tipoDocDescrizione, "Trasporto");
}

TEST_F(DocTEditTest, WriteOffIsCappedByTheAmountDue) {
    DocT doc = documento();
    store(doc);
    storeRow(doc, "00001", 100, "22");
    recalc(doc);
    // With a total of 122, a write-off of 30 leaves 92 and one of 500 is cut to 122. The cap is
    // one-sided: -10.004 is accepted as a negative amount and rounded to cents, giving -10.
    doc.changeAbbuono(30);
    EXPECT_DOUBLE_EQ(doc.residuo, 92);
    doc.changeAbbuono(500);
    EXPECT_DOUBLE_EQ(doc.abbuono, 122);
    EXPECT_DOUBLE_EQ(doc.residuo, 0);
    doc.changeAbbuono(-10.004);
    EXPECT_DOUBLE_EQ(doc.abbuono, -10);
}

TEST_F(DocTEditTest, PostingTheFirstRowStoresTheHeaderWithItsTotals) {
    DocT doc = documento();
    DocR row(std::nullopt);
    row.articolo = "00001";
    row.prezzo = 100;
    row.quantita = 2;
    row.codiceIVA = "22";
    row.recalc();

    // One call stores a header that had no id, links the row to it and recalculates: 2 x 100 + 22%
    // = 244. The row is updated in place, so the caller's object carries the new idDoc.
    EXPECT_TRUE(waitForTask(doc.postRow(row)));
    ASSERT_GT(doc.id, 0);
    EXPECT_EQ(row.idDoc, doc.id);
    EXPECT_EQ(doc.cnt, 1);
    EXPECT_DOUBLE_EQ(doc.totaleDoc, 244);
    const QVariantMap stored = company.rows("DocT").first();
    EXPECT_EQ(stored["cnt"].toInt(), 1);
    EXPECT_DOUBLE_EQ(stored["totaleDoc"].toDouble(), 244);
    EXPECT_FALSE(stored["guid"].toString().isEmpty());
}

TEST_F(DocTEditTest, FailedPostingStoresNothingAndKeepsTheHeaderNew) {
    // The trigger aborts the row, by which time the header may have been written. The id must
    // return to -1, or the next save would treat a missing header as stored; no Turni row may
    // remain either.
    company.db().execute("CREATE TRIGGER no_rows BEFORE INSERT ON DocR BEGIN SELECT RAISE(ABORT, 'no'); END");
    DocT doc = documento();
    DocR row(std::nullopt);
    row.articolo = "00001";

    EXPECT_TRUE(waitForOutcome(doc.postRow(row)).error);
    EXPECT_EQ(doc.id, -1);
    EXPECT_EQ(company.count("DocT"), 0);
    EXPECT_EQ(company.count("Turni"), 0);
}
} // namespace
