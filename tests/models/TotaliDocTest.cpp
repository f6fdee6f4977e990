/*
 * Checks how document rows, discounts and expenses turn into a VAT summary and document totals.
 * Each parameterised case stores a header and its rows, compares the summary computed from them,
 * then recalculates, stores and reads the totals back from the database. The remaining tests cover
 * row arithmetic, pack quantities, rows whose article or VAT code has been deleted, rows held in
 * memory and the joined columns of the row query. Order matters throughout: rows are built with
 * the document's id, and totals are refreshed when recalc() is called.
 */
#include "models/TotaliDoc.h"
#include "DocFixture.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"

#include <functional>

namespace {
// Input for one document row. The defaults let {"22", 100} stand for one piece at 100, not
// returned and without discounts.
struct Riga {
    QString codiceIVA;
    double prezzo;
    double quantita = 1;
    bool reso = false;
    std::array<double, 3> sconti = {0, 0, 0};
};

// One expected line of the VAT summary: code, taxable amount and tax.
struct Linea {
    QString codiceIVA;
    double imponibile;
    double imposta;
};

// The cases fill this struct by position, so moving or inserting a member silently shifts the
// expected numbers, several of which are neighbouring doubles. The header callback changes the
// document before it is first stored.
struct TotaliCase {
    std::string name;
    bool lordo;
    QList<Riga> righe;
    std::function<void(DocT&)> header;
    QList<Linea> riepilogo;
    double imponibile;
    double imposta;
    double totaleDoc;
    double totaleQta;
    double residuo;
};

void PrintTo(const TotaliCase& c, std::ostream* os) {
    *os << c.name;
}

// Stands in for the header callback in cases that keep the fixture's header. The callback is
// called unconditionally, so an empty std::function would throw.
void none(DocT&) {}

class TotaliDocTest : public DocFixture, public ::testing::WithParamInterface<TotaliCase> {};

TEST_P(TotaliDocTest, TotalsAndVatSummaryOfTheStoredRows) {
    const TotaliCase& c = GetParam();
    DocT doc = documento(c.lordo);
    c.header(doc);
    // The document is stored before the rows are made, since each row takes doc.id.
    store(doc);
    for (const Riga& riga : c.righe) {
        DocR row(doc.id);
        row.articolo = "00001";
        row.codiceIVA = riga.codiceIVA;
        row.prezzo = riga.prezzo;
        row.quantita = riga.quantita;
        row.flagReso = riga.reso;
        row.sconto1 = riga.sconti[0];
        row.sconto2 = riga.sconti[1];
        row.sconto3 = riga.sconti[2];
        storeRow(row);
    }

    auto db = OVMDatabase::dbEx();
    const QList<RiepilogoIVA> linee = TotaliDoc(*db).riepiloghiIVA(doc);
    // Stops the test on a different line count, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(linee.size(), c.riepilogo.size());
    for (int i = 0; i < linee.size(); ++i) {
        EXPECT_EQ(linee[i].codiceIVA, c.riepilogo[i].codiceIVA) << i;
        EXPECT_DOUBLE_EQ(linee[i].imponibile, c.riepilogo[i].imponibile) << i;
        EXPECT_DOUBLE_EQ(linee[i].imposta, c.riepilogo[i].imposta) << i;
    }

    // The summary above is computed without this step; the totals are recalculated into doc and
    // must be stored again before the row read back can show them.
    recalc(doc);
    store(doc);
    const QVariantMap stored = company.rows("DocT").first();
    EXPECT_DOUBLE_EQ(stored["imponibile"].toDouble(), c.imponibile);
    EXPECT_DOUBLE_EQ(stored["imposta"].toDouble(), c.imposta);
    EXPECT_DOUBLE_EQ(stored["totaleDoc"].toDouble(), c.totaleDoc);
    EXPECT_DOUBLE_EQ(stored["totaleQta"].toDouble(), c.totaleQta);
    EXPECT_DOUBLE_EQ(stored["residuo"].toDouble(), c.residuo);
    // Each row counts here, including returns and rows whose VAT code is empty or unknown.
    EXPECT_EQ(stored["cnt"].toInt(), c.righe.size());
}

// In gross documents the tax is taken out after the footer discount: 122 less 10% is 109.8, which
// splits into 90 and 19.8. Return rows subtract both amount and quantity: 2 × 100 − 50 gives 150
// taxable, 33 tax and a quantity of 1. Code NI contributes its tax of 22 but no taxable amount.
// Rows with an empty or unknown code still add to the quantity, hence 3 pieces against a total of
// 122 from a single row.
INSTANTIATE_TEST_SUITE_P(
    Cases, TotaliDocTest,
    ::testing::Values(
        TotaliCase{"NetFooterDiscount",
                   false,
                   {{"22", 100}},
                   [](DocT& d) { d.scontoPiede = 10; },
                   {{"22", 90, 19.8}},
                   90,
                   19.8,
                   109.8,
                   1,
                   109.8},
        TotaliCase{"GrossFooterDiscount",
                   true,
                   {{"22", 122}},
                   [](DocT& d) { d.scontoPiede = 10; },
                   {{"22", 90, 19.8}},
                   90,
                   19.8,
                   109.8,
                   1,
                   109.8},
        TotaliCase{"GrossNoDiscount", true, {{"22", 122}}, none, {{"22", 100, 22}}, 100, 22, 122, 1, 122},
        TotaliCase{"GrossZeroRateWithFooterDiscount",
                   true,
                   {{"00", 50}},
                   [](DocT& d) { d.scontoPiede = 10; },
                   {{"00", 45, 0}},
                   45,
                   0,
                   45,
                   1,
                   45},
        TotaliCase{"NetReturnRowSubtracts",
                   false,
                   {{"22", 100, 2}, {"22", 50, 1, true}},
                   none,
                   {{"22", 150, 33}},
                   150,
                   33,
                   183,
                   1,
                   183},
        TotaliCase{"ReturnAgainstOneRowOfHundred",
                   false,
                   {{"22", 100}, {"22", 50, 1, true}},
                   none,
                   {{"22", 50, 11}},
                   50,
                   11,
                   61,
                   0,
                   61},
        TotaliCase{"ExpenseIgnoresFooterDiscount",
                   false,
                   {{"22", 100}},
                   [](DocT& d) {
                       // The footer discount halves the goods to 50; the expense of 2 is added in
                       // full, giving 52 taxable and 11.44 tax at 22%.
                       d.scontoPiede = 50;
                       d.speseIncasso = 2;
                       d.ivaSpeseI = "22";
                   },
                   {{"22", 52, 11.44}},
                   52,
                   11.44,
                   63.44,
                   1,
                   63.44},
        TotaliCase{
            "NonTaxableCodeAddsVatOnly", false, {{"NI", 100}}, none, {{"NI", 0, 22}}, 0, 22, 22, 1, 22},
        // Rows are read newest first: the 10% row comes first; the transport expense joins the 22% line.
        TotaliCase{"CodesInOrderOfNewestRowsThenExpenses",
                   false,
                   {{"22", 100}, {"10", 50}},
                   [](DocT& d) {
                       // Transport raises the 22% line from 100 to 110, with 24.2 tax. The other
                       // expense opens a line of its own under 00 and adds 20 without tax, so the
                       // sums are 180 and 29.2.
                       d.speseTrasporto = 10;
                       d.ivaSpeseT = "22";
                       d.speseVarie = 20;
                       d.ivaSpeseV = "00";
                   },
                   {{"10", 50, 5}, {"22", 110, 24.2}, {"00", 20, 0}},
                   180,
                   29.2,
                   209.2,
                   2,
                   209.2},
        TotaliCase{"MissingOrEmptyCodeAndZeroExpenseAddNothing",
                   false,
                   {{"22", 100}, {"", 40}, {"XX", 30}},
                   [](DocT& d) { d.ivaSpeseI = "22"; },
                   {{"22", 100, 22}},
                   100,
                   22,
                   122,
                   3,
                   122},
        TotaliCase{"DepositAndWriteOff",
                   false,
                   {{"22", 100}, {"22", 0, 5}},
                   [](DocT& d) {
                       // Deposit and write-off leave the document total alone and reduce just the
                       // residual: 109.8 − 30 − 5 = 74.8. The second row has price 0 and quantity
                       // 5, so it raises the quantity to 6 without changing any amount.
                       d.scontoPiede = 10;
                       d.acconto = 30;
                       d.abbuono = 5;
                   },
                   {{"22", 90, 19.8}},
                   90,
                   19.8,
                   109.8,
                   6,
                   74.8},
        TotaliCase{"RowDiscountsInCascade",
                   false,
                   {{"22", 100, 1, false, {10, 0, 5}}},
                   none,
                   {{"22", 85.5, 18.81}},
                   85.5,
                   18.81,
                   104.31,
                   1,
                   104.31}),
    [](const ::testing::TestParamInfo<TotaliCase>& info) { return info.param.name; });

class TotaliDocRowsTest : public DocFixture {};

TEST_F(TotaliDocRowsTest, PacksSetTheQuantityOfEveryRecalculation) {
    DocT doc = documento();
    store(doc);
    DocR row(doc.id);
    row.articolo = "00001";
    row.codiceIVA = "22";
    row.prezzo = 2;
    // With flagConf set, packs times pieces per pack replace the quantity given below: 3 × 6 = 18
    // instead of 1, and 18 × 2 = 36 taxable.
    row.flagConf = true;
    row.qtaConf = 3;
    row.pzXConf = 6;
    row.quantita = 1;
    storeRow(row);
    recalc(doc);
    EXPECT_DOUBLE_EQ(doc.totaleQta, 18);
    EXPECT_DOUBLE_EQ(doc.imponibile, 36);

    // Zero packs must not wipe the quantity: recalc() keeps the 4 entered by hand even though
    // flagConf is still set.
    row.qtaConf = 0;
    row.quantita = 4;
    row.recalc();
    EXPECT_DOUBLE_EQ(row.quantita, 4);
}

TEST_F(TotaliDocRowsTest, RowArithmetic) {
    // Discounts are percentages applied one after the other: 100 less 10% is 90, less 5% is 85.5,
    // not 85. A negative one is a surcharge. The discounted price is rounded to five decimals and
    // the row total to two: 9.99 less 33.333% gives 6.66003, and three pieces give 19.98.
    const struct {
        double prezzo, s1, s2, s3, quantita, scontato, totale;
    } cases[] = {{100, 10, 0, 5, 1, 85.5, 85.5},
                 {100, -10, 0, 0, 1, 110, 110},
                 {100, 100, 0, 0, 3, 0, 0},
                 {9.99, 33.333, 0, 0, 3, 6.66003, 19.98},
                 {1.23456789, 0, 0, 0, 1, 1.23457, 1.23}};
    for (const auto& c : cases) {
        DocR row(1);
        row.prezzo = c.prezzo;
        row.sconto1 = c.s1;
        row.sconto2 = c.s2;
        row.sconto3 = c.s3;
        row.quantita = c.quantita;
        row.recalc();
        EXPECT_NEAR(row.prezzoScontato, c.scontato, 1e-9) << c.prezzo << " " << c.s1;
        // The total is optional; -1 matches none of the expected totals, so a missing value fails
        // the check instead of passing as 0.
        EXPECT_DOUBLE_EQ(row.totaleRiga.value_or(-1), c.totale) << c.prezzo << " " << c.s1;
    }
}

TEST_F(TotaliDocRowsTest, DocumentWhoseArticleWasRemovedKeepsItsRowAndTotals) {
    DocT doc = documento();
    store(doc);
    storeRow(doc, "00001", 100, "22");
    storeRow(doc, "00002", 50, "10");
    recalc(doc);
    const double totale = doc.totaleDoc;
    // 100 + 22 + 50 + 5. The test stops here if the starting total is wrong, as the later
    // comparison would prove nothing.
    ASSERT_DOUBLE_EQ(totale, 177);

    // A data update that no longer has the article.
    company.db().execute("DELETE FROM Articoli WHERE codice = '00002'");

    auto db = OVMDatabase::dbEx();
    const QList<DocR> rows = DocR::findModels(*db, doc.id);
    ASSERT_EQ(rows.size(), 2);
    // The row stored last comes first in the default order.
    EXPECT_EQ(rows[0].articolo, "00002");
    // The article's columns read as null once it is gone, while the VAT rate is still found
    // through the row's own code.
    EXPECT_TRUE(rows[0].articoloLottoTipo.isNull());
    EXPECT_FALSE(rows[0].haveLotto());
    EXPECT_DOUBLE_EQ(rows[0].percentualeIVA.value_or(-1), 10);
    DocT again = reread(doc);
    recalc(again);
    EXPECT_DOUBLE_EQ(again.totaleDoc, totale);
    EXPECT_EQ(again.cnt, 2);
}

TEST_F(TotaliDocRowsTest, RowWhoseVatCodeWasRemovedIsListedButLeftOutOfTheTotals) {
    DocT doc = documento();
    store(doc);
    storeRow(doc, "00001", 100, "22");
    storeRow(doc, "00002", 50, "10");
    company.db().execute("DELETE FROM CodiciIVA WHERE codice = '10'");

    // Passing false returns the rows in the order they were stored, so the 10% row is now the
    // second.
    const QList<DocR> rows = DocR::findModels(*OVMDatabase::dbEx(), doc.id, false);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].codiceIVA, "10");
    // A missing VAT code reads as rate 0, not as an absent value; the -1 fallback tells the two
    // apart.
    EXPECT_DOUBLE_EQ(rows[1].percentualeIVA.value_or(-1), 0);
    EXPECT_EQ(rows[1].codiceIVADescrizione, "");
    recalc(doc);
    // Just the first row contributes, 100 + 22, although the count below still includes both.
    EXPECT_DOUBLE_EQ(doc.totaleDoc, 122);
    EXPECT_EQ(doc.cnt, 2);
}

TEST_F(TotaliDocRowsTest, RowsHeldInMemoryAreTotalledInsteadOfTheStoredOnes) {
    DocT doc = documento();
    // Neither this document nor its row is stored, so the totals can come solely from the rows
    // handed over.
    doc.id = -2;
    DocR first(-2);
    first.codiceIVA = "22";
    first.prezzo = 10;
    first.quantita = 2;
    first.recalc();
    // These rows replace a read from the database in the next recalculation: 2 × 10 plus 22% is
    // 24.4.
    doc.applyFetchedRows({first});
    recalc(doc);
    EXPECT_EQ(doc.cnt, 1);
    EXPECT_DOUBLE_EQ(doc.totaleDoc, 24.4);
}

TEST_F(TotaliDocRowsTest, RowQueryReadsTheJoinedArticleAndVatColumns) {
    company.db().execute("UPDATE Articoli SET codStrutturato = 'KX-1', lottoTipo = 'S', unitaMisura2 = 'KG', "
                         "umConf = 'CT' WHERE codice = '00001'");
    // A rate of 21 under code 22 shows that the rate is read from CodiciIVA and isn't derived from
    // the code's text.
    company.db().execute("UPDATE CodiciIVA SET percentuale = 21, repCassa = '2' WHERE codice = '22'");
    DocT doc = documento();
    store(doc);
    storeRow(doc, "00001", 100, "22");
    const DocR row = DocR::findModels(*OVMDatabase::dbEx(), doc.id).first();
    EXPECT_EQ(row.articoloCodStrutturato, "KX-1");
    EXPECT_EQ(row.articoloLottoTipo, "S");
    EXPECT_EQ(row.articoloUnitaMisura2, "KG");
    EXPECT_EQ(row.articoloUnitaMisuraConfezione, "CT");
    EXPECT_EQ(row.codiceIVARepCassa, "2");
    EXPECT_DOUBLE_EQ(*row.percentualeIVA, 21);
    // Follows from the article's lottoTipo being S, set above.
    EXPECT_TRUE(row.haveLottoSeriale());
}
} // namespace
