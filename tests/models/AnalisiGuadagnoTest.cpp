/*
 * Checks the profit analysis of a document: the value and cost of its rows, and the margin (profit
 * over value) and markup (profit over cost) drawn from them. The fixture sets up purchase costs in
 * the "UCA" price list. A test stores the document, then its rows, which refer to it by id, and
 * recalculates the totals before asking for the analysis. The last test fills the objects by hand
 * and needs no stored rows.
 */
#include "models/AnalisiGuadagno.h"
#include "DocFixture.h"
#include "support/WaitForTask.h"

namespace {
class AnalisiGuadagnoTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        addListino("UCA", "Ultimo costo");
        addArticolo("00003");
        // 00001 costs 2.5 net (3.05 with VAT); 00003 costs 10 less 50%; 00002 has no purchase cost.
        addPrezzo("00001", "UCA", 2.5);
        addPrezzo("00003", "UCA", 10, {{"sconto1", 50}});
    }
};

TEST_F(AnalisiGuadagnoTest, NetDocumentComparesTaxableAmountWithNetCosts) {
    DocT doc = documento();
    store(doc);
    storeRow(doc, "00001", 4, "22", 10);
    storeRow(doc, "00002", 7, "10", 1);
    DocR reso(doc.id);
    reso.articolo = "00001";
    reso.descrizione = "Reso";
    reso.codiceIVA = "22";
    reso.prezzo = 4;
    // Price and quantity stay positive; flagReso alone makes the row count as -12 of value and
    // -7.5 of cost.
    reso.quantita = 3;
    reso.flagReso = true;
    storeRow(reso);
    storeRow(doc, "00003", 8, "22", 2);
    recalc(doc);

    const AnalisiGuadagno analisi = waitForTask(AnalisiGuadagno::createAnalisiGuadagno(doc));
    // 4 x 10 + 7 x 1 - 4 x 3 + 8 x 2 = 51, without VAT.
    EXPECT_DOUBLE_EQ(*analisi.valore, 51);
    ASSERT_EQ(analisi.items.size(), 4);
    // Newest row first.
    EXPECT_EQ(analisi.items[0].descrizione, "Riga 00003");
    EXPECT_DOUBLE_EQ(analisi.items[0].costo, 10);
    EXPECT_DOUBLE_EQ(*analisi.items[0].valore, 16);
    // A return takes back value and cost alike.
    EXPECT_EQ(analisi.items[1].descrizione, "Reso");
    EXPECT_DOUBLE_EQ(analisi.items[1].costo, -7.5);
    EXPECT_DOUBLE_EQ(*analisi.items[1].valore, -12);
    // Both parts are negative, so the margin stays positive: (-12 + 7.5) / -12 = 37.5%.
    EXPECT_DOUBLE_EQ(analisi.items[1].margine(), 37.5);
    // No purchase cost: cost 0.
    EXPECT_DOUBLE_EQ(analisi.items[2].costo, 0);
    EXPECT_DOUBLE_EQ(analisi.items[2].margine(), 100);
    // Markup over a zero cost has no quotient, so a fixed limit stands in for it.
    EXPECT_DOUBLE_EQ(analisi.items[2].ricarico(), 9999.99999);
    EXPECT_DOUBLE_EQ(analisi.items[3].costo, 25);
    // 10 + 0 - 7.5 + 25, the return lowering the total.
    EXPECT_DOUBLE_EQ(analisi.costo, 27.5);
}

TEST_F(AnalisiGuadagnoTest, GrossDocumentComparesTotalWithGrossCosts) {
    DocT doc = documento(true);
    store(doc);
    storeRow(doc, "00001", 12.2, "22", 10);
    recalc(doc);
    const AnalisiGuadagno analisi = waitForTask(AnalisiGuadagno::createAnalisiGuadagno(doc));
    EXPECT_DOUBLE_EQ(*analisi.valore, 122);
    // The cost is raised by VAT to match the gross prices: 2.5 x 1.22 x 10.
    EXPECT_DOUBLE_EQ(analisi.costo, 30.5);
}

TEST_F(AnalisiGuadagnoTest, DocumentWithoutRows) {
    DocT doc = documento();
    store(doc);
    const AnalisiGuadagno analisi = waitForTask(AnalisiGuadagno::createAnalisiGuadagno(doc));
    EXPECT_TRUE(analisi.items.isEmpty());
    EXPECT_DOUBLE_EQ(analisi.costo, 0);
}

TEST_F(AnalisiGuadagnoTest, Figures) {
    // A value of 100 on a cost of 60 earns 40: 40% of the value and 66.66667% of the cost, rounded
    // to five decimals. A missing value counts as 0. With no value but a cost, the markup is the
    // negative limit, which two-decimal formatting rounds to -10.000; with both at zero, each
    // figure is 0.
    const struct {
        std::optional<double> valore;
        double costo;
        double margine, ricarico;
        const char *fmtMargine, *fmtRicarico, *fmtRicavo;
    } cases[] = {{100, 60, 40, 66.66667, "40", "66,67", "€ 40,00"},
                 {0, 10, -100, -9999.99999, "-100", "-10.000", "€ -10,00"},
                 {std::nullopt, 10, -100, -9999.99999, "-100", "-10.000", "€ -10,00"},
                 {0, 0, 0, 0, "0", "0", "€ 0,00"}};
    for (const auto& c : cases) {
        AnalisiGuadagno analisi;
        analisi.valore = c.valore;
        analisi.costo = c.costo;
        EXPECT_DOUBLE_EQ(analisi.totaleMargine(), c.margine) << c.costo;
        EXPECT_DOUBLE_EQ(analisi.totaleRicarico(), c.ricarico) << c.costo;
        EXPECT_EQ(analisi.formattedMargine(), c.fmtMargine) << c.costo;
        EXPECT_EQ(analisi.formattedRicarico(), c.fmtRicarico) << c.costo;
        EXPECT_EQ(analisi.formattedRicavo(), c.fmtRicavo) << c.costo;
    }
    AnalisiGuadagnoItem item;
    item.costo = 60;
    item.valore = 100;
    EXPECT_EQ(item.formattedCosto(), "€ 60,00");
    EXPECT_EQ(item.formattedValore(), "€ 100,00");
}
} // namespace
