/*
 * The tests take one document row through its changes, such as article, VAT code, discount, price
 * list, lot and quantity, and check the price and total that follow. Setup stores a header on list
 * L1 and prices article 00001 at 10 with a first discount of 5; row() builds the row from both.
 * Many changes take the header as an argument, because its list, party and gross flag affect the
 * result, so a test can alter it in memory without saving. Changes that look up data are tasks and
 * must be awaited before the row is read.
 */
#include "DocFixture.h"
#include "core/NumUtils.h"
#include "core/UserMessage.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/Articoli.h"
#include "models/ListiniPrezzi.h"
#include "models/Lotti.h"
#include "support/WaitForTask.h"

namespace {
class DocRTest : public DocFixture {
protected:
    // The base setup comes first, since it creates the article and list used here. The reference
    // price has seven decimals to make the cut visible, and the purchase VAT code 10 differs from
    // the sales code 22 so that a switch between them shows. Storing the header gives it the id
    // that rows need.
    void SetUp() override {
        DocFixture::SetUp();
        addListino("ACQ", "Acquisti", true);
        addPrezzo("00001", "L1", 10, {{"sconto1", 5}, {"prezzoRif", 8.1234567}});
        company.db().execute(
            "UPDATE Articoli SET codiceIVAAcquisto = '10', unitaMisura = 'PZ' WHERE codice = '00001'");
        doc = documento();
        doc.listino = "L1";
        store(doc);
    }

    // Uses the header as it stands at the call, so a test must change doc first.
    DocR row(const QString& articolo = "00001") {
        const auto found = waitForTask(Articoli::findByCodice(articolo));
        EXPECT_TRUE(found.has_value());
        return waitForTask(DocR::withArticolo(doc, *found));
    }

    DocT doc;
};

TEST_F(DocRTest, RowForAnArticleTakesItsDataVatCodeAndPrice) {
    const DocR r = row();
    EXPECT_EQ(r.idDoc, doc.id);
    EXPECT_EQ(r.listino, "L1");
    EXPECT_EQ(r.descrizione, "Articolo 00001");
    EXPECT_EQ(r.unitaMisura, "PZ");
    EXPECT_EQ(r.codiceIVA, "22");
    EXPECT_DOUBLE_EQ(*r.percentualeIVA, 22);
    EXPECT_DOUBLE_EQ(r.prezzo, 10);
    EXPECT_DOUBLE_EQ(r.sconto1, 5);
    // 10 less 5 percent is 9.5, and with a quantity of one the total is the same.
    EXPECT_DOUBLE_EQ(r.prezzoScontato, 9.5);
    EXPECT_DOUBLE_EQ(r.totaleRiga.value_or(0), 9.5);
    // Cut to the net-price decimals, never rounded up.
    EXPECT_DOUBLE_EQ(r.prezzoRif, 8.123);
    // Empty for a price from the list; a contract sets "C".
    EXPECT_EQ(r.tipoPrezzo, "");
}

TEST_F(DocRTest, GrossDocumentAddsTheVatOfTheRow) {
    doc.flagLordo = true;
    const DocR r = row();
    // 10 plus 22 percent is 12.2. The reference price is raised as well: 8.1234567 times 1.22 is
    // about 9.9106, which three decimals cut to 9.910.
    EXPECT_DOUBLE_EQ(r.prezzo, 12.2);
    EXPECT_DOUBLE_EQ(r.prezzoRif, 9.91);

    DocR senzaIva(doc.id);
    senzaIva.articolo = "00001";
    senzaIva.listino = "L1";
    // With no rate on the row there is nothing to add, so the gross document keeps the list price
    // of 10. The price calculation does not fetch the rate from the article.
    senzaIva.percentualeIVA.reset();
    waitForTask(senzaIva.recalcPrezzo(doc));
    EXPECT_DOUBLE_EQ(senzaIva.prezzo, 10);
}

TEST_F(DocRTest, DocumentVatCodeWinsOverTheArticle) {
    doc.codiceIVA = "10";
    EXPECT_EQ(row().codiceIVA, "10");
}

TEST_F(DocRTest, UnknownArticleIsRefused) {
    DocR r(doc.id);
    try {
        waitForTask(r.changeArticolo(doc, "ZZ"));
        FAIL() << "accepted";
    } catch (const UserMessage& error) {
        EXPECT_EQ(error.text(), "Articolo non valido");
    }
    r.articolo = "00001";
    // Choosing the article already on the row returns false, which tells the caller that nothing
    // changed.
    EXPECT_FALSE(waitForTask(r.changeArticolo(doc, "00001")));
}

TEST_F(DocRTest, UnknownVatCodeLeavesTheRowAsItWas) {
    DocR r = row();
    try {
        // The code is looked up before the row is touched, so after the exception both code and
        // rate are the old ones.
        waitForTask(r.changeCodiceIVA("XX"));
        FAIL() << "accepted";
    } catch (const UserMessage& error) {
        EXPECT_EQ(error.text(), "Codice IVA non valido");
    }
    EXPECT_EQ(r.codiceIVA, "22");
    EXPECT_DOUBLE_EQ(*r.percentualeIVA, 22);
    // False for the same code, true for a real change, which also brings the new description.
    EXPECT_FALSE(waitForTask(r.changeCodiceIVA("22")));
    EXPECT_TRUE(waitForTask(r.changeCodiceIVA("10")));
    EXPECT_EQ(r.codiceIVADescrizione, "IVA 10");
}

TEST_F(DocRTest, DiscountSlots) {
    // Filled slots must follow each other from the first. Clearing slot 1 therefore clears 20 and
    // 5 as well, and a 10 in slot 2 is dropped while slot 1 is empty. Values beyond 100 are
    // limited, and a full discount moves to slot 1 and empties the rest, whichever slot it was
    // typed in; -100 and -150 end the same way. A slot outside 1 to 3 changes no discount.
    const struct {
        std::array<double, 3> before;
        int slot;
        double value;
        std::array<double, 3> after;
    } cases[] = {{{0, 0, 0}, 1, 150, {100, 0, 0}},   {{10, 20, 5}, 1, 0, {0, 0, 0}},
                 {{10, 0, 0}, 2, -100, {100, 0, 0}}, {{10, 5, 0}, 3, 100, {100, 0, 0}},
                 {{10, 5, 0}, 3, 2, {10, 5, 2}},     {{0, 0, 0}, 2, 10, {0, 0, 0}},
                 {{10, 5, 2}, 4, 50, {10, 5, 2}},    {{10, 5, 2}, 2, -150, {100, 0, 0}}};
    for (const auto& c : cases) {
        DocR r(1);
        r.prezzo = 100;
        r.sconto1 = c.before[0];
        r.sconto2 = c.before[1];
        r.sconto3 = c.before[2];
        r.changeSconto(c.slot, c.value, true, QStringLiteral("M"));
        const std::array<double, 3> after = {r.sconto1, r.sconto2, r.sconto3};
        EXPECT_EQ(after, c.after) << c.slot << " " << c.value;
        // Holds for every case, even slot 4: the "M" marks the price as manual also when no
        // discount changes.
        EXPECT_TRUE(r.prezzoManuale());
        EXPECT_DOUBLE_EQ(r.prezzoScontato, NumUtils::scontaEx({after[0], after[1], after[2]}, 100, 5));
    }
}

TEST_F(DocRTest, PriceListRowGivesPriceAndDiscounts) {
    DocR r = row();
    // Set to the contract mark first, to show that choosing a list row clears it.
    r.tipoPrezzo = "C";
    ListiniPrezzi prezzo;
    prezzo.listino = "L1";
    prezzo.prezzo = 20;
    prezzo.prezzoLordo = 24.4;
    prezzo.sconto1 = 10;
    prezzo.sconto2 = 5;
    prezzo.sconto3 = 2;
    waitForTask(r.changeListino(doc, prezzo));
    EXPECT_DOUBLE_EQ(r.prezzo, 20);
    EXPECT_EQ((std::array<double, 3>{r.sconto1, r.sconto2, r.sconto3}), (std::array<double, 3>{10, 5, 2}));
    EXPECT_EQ(r.tipoPrezzo, "");
    // The discounts apply one after the other: 20 becomes 18, then 17.1, then 16.758, rounded to
    // 16.76. Adding them up to 17 percent would give 16.60.
    EXPECT_DOUBLE_EQ(r.totaleRiga.value_or(0), 16.76);

    // The first discount is now empty, so the 10 and the 2 behind it are dropped too. The gross
    // header makes the price 24.4, which is the gross price of the list row.
    prezzo.sconto1 = 0;
    prezzo.sconto2 = 10;
    doc.flagLordo = true;
    waitForTask(r.changeListino(doc, prezzo));
    EXPECT_DOUBLE_EQ(r.prezzo, 24.4);
    EXPECT_EQ((std::array<double, 3>{r.sconto1, r.sconto2, r.sconto3}), (std::array<double, 3>{0, 0, 0}));
}

TEST_F(DocRTest, PurchaseListChangesTheVatCodeToThePurchaseOne) {
    DocR r = row();
    ListiniPrezzi prezzo;
    prezzo.listino = "ACQ";
    prezzo.prezzo = 6;
    // ACQ was added as a purchase list, so the row takes the article's purchase code. Going back
    // to L1 below restores the sales code, which shows that the code is chosen anew at each
    // change.
    waitForTask(r.changeListino(doc, prezzo));
    EXPECT_EQ(r.listino, "ACQ");
    EXPECT_EQ(r.codiceIVA, "10");
    prezzo.listino = "L1";
    waitForTask(r.changeListino(doc, prezzo));
    EXPECT_EQ(r.codiceIVA, "22");
}

TEST_F(DocRTest, LotsAndSerialNumbers) {
    // Lot handling is switched on here, and the row is marked as serial below. A serial number
    // stands for one piece, which conflicts with the quantity of 3 set next.
    loadDocParams({}, {{"gestioneLotti", -1}});
    doc.flagEsi = "S";
    DocR r = row();
    r.articoloLottoTipo = "S";
    waitForTask(r.changeQuantita(doc, 3));
    ASSERT_DOUBLE_EQ(r.quantita, 3);

    // Only spaces count as no lot, so the serial rule does not start and the quantity stays at 3.
    waitForTask(r.changeLottoManuale(doc, "   "));
    EXPECT_DOUBLE_EQ(r.quantita, 3);
    EXPECT_EQ(r.lotto, "");

    Lotti lotto;
    lotto.articolo = "00001";
    lotto.codice = QString(35, 'L');
    lotto.scadenza = OVDateTime::local(2025, 1, 31);
    waitForTask(r.changeLotto(doc, lotto));
    // A lot chosen from the archive is cut to 30 characters, while one typed by hand, further
    // down, keeps all 35.
    EXPECT_EQ(r.lotto, QString(30, 'L'));
    EXPECT_EQ(r.lottoScadenza, lotto.scadenza);
    // The serial rule has finished when the change returns: a save now stores one piece and its total.
    EXPECT_DOUBLE_EQ(r.quantita, 1);
    storeRow(r);
    const QVariantMap stored = company.rows("DocR").first();
    EXPECT_DOUBLE_EQ(stored["quantita"].toDouble(), 1);
    EXPECT_DOUBLE_EQ(stored["totaleRiga"].toDouble(), 9.5);
    // The expiry is stored as a date without a time.
    EXPECT_EQ(stored["lottoScadenza"].toString(), "2025-01-31");

    waitForTask(r.changeLottoManuale(doc, QString(35, 'M')));
    EXPECT_EQ(r.lotto, QString(35, 'M'));
    // A typed lot has no known expiry, so the date of the earlier lot must not remain.
    EXPECT_FALSE(r.lottoScadenza.has_value());

    // With this party on the header the same lot is not taken, and the text typed before is
    // cleared too.
    doc.clienteFornitoreKey = "F00001";
    waitForTask(r.changeLotto(doc, lotto));
    EXPECT_EQ(r.lotto, "");
}

TEST_F(DocRTest, QuantityChangeWithoutContractKeepsPriceAndDiscounts) {
    DocR r = row();
    r.changePrezzo(7, true, QStringLiteral("M"));
    r.changeSconto(1, 20);
    waitForTask(r.changeQuantita(doc, 4));
    EXPECT_DOUBLE_EQ(r.prezzo, 7);
    EXPECT_DOUBLE_EQ(r.sconto1, 20);
    // The manual price is kept and the list price of 10 is not read again: 7 less 20 percent is
    // 5.6, times 4 is 22.4.
    EXPECT_DOUBLE_EQ(r.totaleRiga.value_or(0), 22.4);
}

TEST_F(DocRTest, QuantityChangeTakesAContractPriceWithAMinimumQuantity) {
    addContratto({{"codiceArticolo", "00001"}, {"prezzo", 8}, {"qtaMin", 10}});
    DocR r = row();
    waitForTask(r.changeQuantita(doc, 12));
    EXPECT_EQ(r.tipoPrezzo, "C");
    EXPECT_DOUBLE_EQ(r.prezzo, 8);
    // 12 times 8, without the list discount: with the 5 percent it would be 91.2.
    EXPECT_DOUBLE_EQ(r.totaleRiga.value_or(0), 96);
}

TEST_F(DocRTest, PacksAndReturnFlag) {
    DocR r = row();
    r.flagConf = true;
    r.pzXConf = 6;
    r.articoloUnitaMisuraConfezione = "CF";
    waitForTask(r.changeQuantitaConf(doc, 2));
    // Two packs of 6 pieces set the quantity to 12.
    EXPECT_DOUBLE_EQ(r.quantita, 12);
    // The return flag changes the sign only in the texts. 12 times 9.5 is shown as -114,00, while
    // the quantity field stays positive, so code that reads it must look at the flag as well.
    r.changeFlagReso(true);
    EXPECT_EQ(r.formattedQuantitaUM(), "-12 PZ");
    EXPECT_EQ(r.formattedTotale(), "€ -114,00");
    EXPECT_EQ(r.formattedQuantitaConf(), "-2 CF");
    EXPECT_DOUBLE_EQ(r.quantita, 12);
}

TEST_F(DocRTest, StoredEncodingAndReading) {
    DocR r(doc.id);
    // Zero is no usable factor for packs or conversion and is written as 1, which leaves a
    // quantity unchanged.
    r.pzXConf = 0;
    r.fattoreConv = 0;
    r.tipoPrezzo = QString();
    r.totaleRiga.reset();
    const QVariantMap map = r.toMap();
    EXPECT_DOUBLE_EQ(map["pzXConf"].toDouble(), 1);
    EXPECT_DOUBLE_EQ(map["fattoreConv"].toDouble(), 1);
    EXPECT_EQ(map["tipoPrezzo"].toString(), "");
    // The row has never been saved, so its map holds no id.
    EXPECT_FALSE(map.contains("id"));

    const DocR read = DocR::fromJson({{"idDoc", 4},
                                      {"pzXConf", 0},
                                      {"qtaConf", 3},
                                      {"flagConf", 0},
                                      {"unitaMisura", "KG"},
                                      {"flagReso", -1}});
    EXPECT_EQ(read.idDoc, 4);
    EXPECT_DOUBLE_EQ(read.pzXConf, 1);
    // The pack quantity of 3 is ignored because flagConf is off.
    EXPECT_DOUBLE_EQ(read.qtaConf, 0);
    // The article's unit falls back to the row's own unit, and to PZ when that is missing too.
    EXPECT_EQ(read.articoloUnitaMisura1, "KG");
    EXPECT_TRUE(read.flagReso);
    EXPECT_EQ(DocR::fromJson({}).articoloUnitaMisura1, "PZ");
}

TEST_F(DocRTest, FormattedTexts) {
    DocR r(1);
    r.articoloUnitaMisura1 = "pz";
    r.articoloUnitaMisura2 = "kg";
    // Below one kilogram the text switches to grams: 0.25 becomes 250. From one up it is rounded
    // to whole units, so 2.5 gives 3.
    r.fattoreConv = 0.25;
    EXPECT_EQ(r.formattedUMInfo(), "250 GR");
    r.fattoreConv = 2.5;
    EXPECT_EQ(r.formattedUMInfo(), "3 KG");
    // A factor below one in another unit is turned round: half a litre per piece is shown as 2
    // pieces.
    r.fattoreConv = 0.5;
    r.articoloUnitaMisura2 = "LT";
    EXPECT_EQ(r.formattedUMInfo(), "2 PZ");
    EXPECT_TRUE(r.haveFattoreConv());

    r.pzXConf = 6;
    EXPECT_EQ(r.formattedPezziXConf(), "6 PZ");
    r.qtaConf = 0;
    EXPECT_EQ(r.formattedQuantitaConf(), "");
    r.prezzo = 12.5;
    r.sconto1 = 10;
    r.recalc();
    // The price before the row discount, with three decimals; after the 10 percent it would be
    // 11,250.
    EXPECT_EQ(r.formattedPrezzoNetto(), "€ 12,500");
    EXPECT_EQ(r.formattedSconto1(), "10%");
    EXPECT_EQ(r.formattedSconto2(), "");
    EXPECT_TRUE(r.haveSconti());
}

TEST_F(DocRTest, MinimumMarginRule) {
    DocR r = row();
    r.changeSconto(1, 30);
    // The price is down to 7, below the reference price of 8.123, but without the right set there
    // is no minimum to keep.
    EXPECT_TRUE(r.checkMargineMin());
    loadDocParams({{"documenti_marginemin", 10}});
    EXPECT_FALSE(r.checkMargineMin());
    // At 9.5 the margin over 8.123 is more than the 10 percent asked for.
    r.changeSconto(1, 5);
    EXPECT_TRUE(r.checkMargineMin());
    // Without a reference price no margin can be worked out, so even a 90 percent discount passes.
    r.prezzoRif = 0;
    r.changeSconto(1, 90);
    EXPECT_TRUE(r.checkMargineMin());
}
} // namespace

namespace {
TEST_F(DocRTest, RowKeepsItsOwnPriceListWhileTheDocumentHasNone) {
    // The list then comes from the row, which still gives the price and the discount of L1.
    doc.listino = QString();
    DocR r(doc.id);
    r.articolo = "00001";
    r.listino = "L1";
    waitForTask(r.recalcPrezzo(doc));
    EXPECT_DOUBLE_EQ(r.prezzo, 10);
    EXPECT_DOUBLE_EQ(r.sconto1, 5);
}
} // namespace
