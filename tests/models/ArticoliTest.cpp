/*
 * Covers the article record on its own: its conversion to and from maps, the texts and prices
 * derived from it, the changes that look up a code, and the finders that read it from the
 * database. SetUp stores the lookup rows shared by the tests, and full supplies a filled record
 * for those about encoding, texts and copies. Tests that depend on company parameters load them
 * themselves, since one of them needs the state before loading.
 */
#include "models/Articoli.h"
#include "ArticoliFixture.h"
#include "core/Globals.h"
#include "core/JsonTypeError.h"
#include "core/UserMessage.h"
#include "data/SqliteConnection.h"
#include "support/WaitForTask.h"

namespace {
class ArticoliTest : public ArticoliFixture {
protected:
    void SetUp() override {
        addIva("22", 22);
        addIva("10", 10);
        company.insert("Marche", {{"codice", "M1"}, {"descrizione", "Marca uno"}});
        company.insert("Stagioni", {{"codice", "E24"}, {"descrizione", "Estate"}});
        // Tied to both a group and a subgroup, so G1 with another subgroup does not lead to this
        // category.
        company.insert(
            "Categorie",
            {{"codice", "CAT1"}, {"descrizione", "Frutta"}, {"gruppoMerc", "G1"}, {"sottogruppoMerc", "S1"}});
        // A supplier and a customer share the number 00007. An article stores the number without
        // the letter, so its supplier lookup has to pick the F party, the one given a name here.
        addParty("F00007", {{"ragSociale", "Fornitore sette"}});
        addParty("C00007");
    }

    // An article with every field away from its default.
    static Articoli full() {
        Articoli a("00042");
        a.deleted = false;
        a.enabled = true;
        a.descrizione = "Penna";
        a.codStrutturato = "PEN-1";
        a.unitaMisura = "PZ";
        a.unitaMisura2 = "CF";
        a.fattoreConv = 12;
        a.flagConf = true;
        a.unitaMisuraConf = "BX";
        a.pzXConf = 6;
        a.fasciaSconto = "FA";
        a.fornitore = "00007";
        a.marca = "M1";
        a.categoria = "CAT1";
        a.categoriaDescrizione = "Frutta";
        a.stagione = "E24";
        a.gruppoMerc = "G1";
        a.sottogruppoMerc = "S1";
        a.anno = 2023;
        a.posizione = "A1";
        a.attributo1 = "x";
        a.attributo2 = "y";
        a.attributo3 = "z";
        a.haveImages = true;
        a.imagesCount = 3;
        a.inventario = "S";
        a.lottoTipo = "L";
        a.lottoAuto = true;
        a.esistenza = 5;
        a.esistenzaFisc = 4;
        a.disponibilita = 3;
        a.disponibilitaFisc = 2;
        a.ordinato = 7;
        a.impegnato = 1;
        a.barcodeDef = "800";
        a.taglia = "M";
        a.colore = "Rosso";
        a.lottoRiordino = 2;
        a.informativa = "info";
        a.codiceIVA = "22";
        a.percentualeIVA = 22;
        a.codiceIVADescrizione = "IVA 22";
        a.codiceIVAAcquisto = "10";
        a.percentualeIVAAcquisto = 10;
        a.codiceIVADescrizioneAcquisto = "IVA 10";
        a.imageId = 9;
        a.tipoArt = "K";
        a.flagDBA = true;
        a.idPreOrdine = 11;
        a.qtaPreOrdine = 2.5;
        a.ContrCF_QtaMin = 10;
        // Marks the price as a contract price. The minimum quantity above takes effect together
        // with it, and the copy test relies on both.
        a.listTipo = "C";
        a.listPrezzo = 8;
        a.listSconto1 = 10;
        a.listSconto2 = 5;
        a.listSconto3 = 1;
        a.listScontoValore = 0.5;
        a.listQtaPrendi = 3;
        a.listQtaPaghi = 2;
        a.listPrezzoRif = 6.5;
        a.listOrigUPZ = true;
        a.listOrigPrezzo = 9;
        a.listOrigSconto1 = 2;
        a.listOrigSconto2 = 3;
        a.listOrigSconto3 = 4;
        a.listOrigPrezzoRif = 7;
        return a;
    }
};
} // namespace

TEST_F(ArticoliTest, RecordSurvivesEachEncoding) {
    const Articoli article = full();
    // The two flags choose the encoding: the database row, the server's form or a full copy.
    // Reading must use the same flags as writing.
    for (const auto& [forApi, forClone] : {std::pair{false, false}, {true, false}, {false, true}}) {
        const QVariantMap map = article.toMap(forApi, forClone);
        // Compares maps instead of records: a field that fromJson forgets falls back to its
        // default and then differs, because full sets other values.
        EXPECT_EQ(Articoli::fromJson(map, forApi, forClone).toMap(forApi, forClone), map)
            << "api " << forApi << " clone " << forClone;
    }
    // The round trip cannot notice a field that is missing from both directions. The fixed count
    // does, so it has to be changed along with the columns of the row.
    EXPECT_EQ(article.toMap().size(), 34);
}

TEST_F(ArticoliTest, CloneCarriesThePriceStateButNotTheDocumentFlags) {
    Articoli article = full();
    // Set to true first, so that false in the copy really shows they were left behind.
    article.existInDoc = true;
    article.purchasedBefore = true;
    const Articoli copy = Articoli::fromJson(article.toMap(false, true), false, true);
    EXPECT_EQ(copy.listTipo, "C");
    EXPECT_EQ(copy.listPrezzo, 8);
    EXPECT_EQ(copy.listSconto3, 1);
    EXPECT_EQ(copy.listPrezzoRif, 6.5);
    EXPECT_EQ(copy.listQtaPrendi, 3);
    EXPECT_TRUE(copy.listOrigUPZ);
    EXPECT_FALSE(copy.listUPZ) << "a contract price is not the last price";
    EXPECT_TRUE(copy.inContratto());
    EXPECT_TRUE(copy.useContrattoCFQtaMin());
    EXPECT_FALSE(copy.existInDoc);
    EXPECT_FALSE(copy.purchasedBefore);
    EXPECT_EQ(Articoli::fromJson(article.toMap()).listPrezzo, 0) << "the row carries no price state";
}

TEST_F(ArticoliTest, RowNormalisations) {
    // A nearly empty row shows the fallback values. Both a conversion factor of 0 and a null pack
    // size are read as 1.
    const Articoli read =
        Articoli::fromJson({{"codice", "00001"}, {"fattoreConv", 0}, {"pzXConf", QVariant()}});
    EXPECT_EQ(read.lottoTipo, "N");
    EXPECT_EQ(read.tipoArt, "N");
    EXPECT_EQ(read.unitaMisuraConf, "CF");
    EXPECT_EQ(read.fattoreConv, 1);
    EXPECT_EQ(read.pzXConf, 1);
    EXPECT_EQ(read.lottoRiordino, 1);
    EXPECT_EQ(read.enabled, false) << "a row without the flag is not enabled";

    Articoli article("00001");
    article.fattoreConv = 0;
    // The flag outranks the count when a row is written: with images but no known count it stores
    // 1, and without images it stores 0 even if the count says 4.
    article.haveImages = true;
    QVariantMap row = article.toMap();
    EXPECT_EQ(row.value("fattoreConv").toDouble(), 1);
    EXPECT_EQ(row.value("imagesCount").toInt(), 1);
    // The flag was never set on this article; the row stores that as 0.
    EXPECT_EQ(row.value("enabled").toInt(), 0);
    article.haveImages = false;
    article.imagesCount = 4;
    EXPECT_EQ(article.toMap().value("imagesCount").toInt(), 0);

    const QVariantMap api = article.toMap(true);
    // The server's form carries real booleans where the row has 0 and 1.
    EXPECT_EQ(api.value("enabled"), QVariant(false));
    EXPECT_EQ(api.value("deleted"), QVariant(false));
    EXPECT_EQ(api.value("unitaMisuraConf"), "CF");
    EXPECT_TRUE(Articoli::fromJson({{"codice", "1"}}, true).enabled.value())
        << "the API reads a missing flag as true";
    EXPECT_THROW(Articoli::fromJson({{"codice", "1"}, {"haveImages", "si"}}, true), JsonTypeError);
}

TEST_F(ArticoliTest, DerivedTexts) {
    Articoli article = full();
    EXPECT_EQ(article.descrizioneEx(), "Penna M Rosso");
    article.colore = QString();
    // Size and colour are added as a pair: with the colour gone, the size "M" is left out too.
    EXPECT_EQ(article.descrizioneEx(), "Penna");
    article.pzXConf = 1;
    EXPECT_EQ(article.formattedConfezione(), "Pezzo singolo");
    article.flagConf = false;
    // Without the pack flag there is no text at all, whatever the pack size.
    EXPECT_EQ(article.formattedConfezione(), "");

    globals().showExtra = false;
    // showExtra selects the figure: off gives esistenzaFisc, which is 4, and on gives esistenza,
    // which is 5.
    EXPECT_EQ(article.formattedEsistenza(), "4");
    EXPECT_EQ(article.dispContabileShow(), 3);
    EXPECT_EQ(article.formattedDispContabile(true), "3 PZ");
    globals().showExtra = true;
    EXPECT_EQ(article.formattedEsistenza(), "5");
    EXPECT_EQ(article.disponibilitaShow(), 3);
    // The setting is global, so it must not stay on for other tests.
    globals().showExtra = false;

    article.listPrezzo = 10;
    article.listSconto1 = 10;
    article.listSconto2 = 10;
    article.listSconto3 = 0;
    // Discounts apply one after the other: 10 less 10% is 9, and 9 less 10% is 8.1, not the 8 that
    // a single 20% would give.
    EXPECT_EQ(article.listPrezzoSc(), 8.1);
    // Adds the 22% VAT: 8.1 times 1.22 is 9.882, shown with two decimals.
    EXPECT_EQ(article.formattedPrezzoScL(), "€ 9,88");
    article.listPrezzo = 0;
    // A price of 0 means no price, so the text is empty instead of showing a zero amount.
    EXPECT_EQ(article.formattedPrezzoScN(), "");
    EXPECT_FALSE(article.havePrice());

    article.lottoTipo = "N";
    // lottoAuto is still true from full, but lot type "N" overrides it.
    EXPECT_FALSE(article.isLottoAuto());
    EXPECT_EQ(article.codiceIVAEx(true), "10");
    article.codiceIVAAcquisto = "";
    // Without a purchase VAT code of its own the article falls back to the sales code.
    EXPECT_EQ(article.codiceIVAEx(true), "22");
    EXPECT_EQ(article.imageMain(), "MAIN:00042-small");
    // For a code starting with "@" the type is the letter after it; an ordinary code gives "A".
    EXPECT_EQ(Articoli("@C12").elementTypeForList(), "C");
    EXPECT_EQ(Articoli("00012").elementTypeForList(), "A");
}

TEST_F(ArticoliTest, ChangeOperationsFollowTheLookupRules) {
    Articoli article("00001");
    EXPECT_TRUE(waitForTask(article.changeCodiceIVA("10")));
    EXPECT_EQ(article.percentualeIVA, 10);
    EXPECT_FALSE(waitForTask(article.changeCodiceIVA("")));
    EXPECT_FALSE(waitForTask(article.changeCodiceIVA("99")));
    EXPECT_EQ(article.codiceIVA, "10") << "an empty or unknown code keeps the VAT code";

    EXPECT_TRUE(waitForTask(article.changeCodiceIVAAcquisto("22")));
    // An empty purchase code is cleared, unlike the sales code above, which keeps its last valid
    // value. Both calls return false, so the result alone does not tell whether the field changed.
    EXPECT_FALSE(waitForTask(article.changeCodiceIVAAcquisto("")));
    EXPECT_TRUE(article.codiceIVAAcquisto.isNull());
    EXPECT_EQ(article.percentualeIVAAcquisto, 0);

    EXPECT_TRUE(waitForTask(article.changeFornitore("00007")));
    EXPECT_EQ(article.fornitoreDescrizione, "Fornitore sette");
    // An unknown supplier clears the code and its description, so the name of the previous one
    // cannot linger.
    EXPECT_FALSE(waitForTask(article.changeFornitore("00008")));
    EXPECT_TRUE(article.fornitore.isNull());
    EXPECT_EQ(article.fornitoreDescrizione, "");

    EXPECT_TRUE(waitForTask(article.changeMarca("M1")));
    EXPECT_EQ(article.marcaDescrizione, "Marca uno");
    EXPECT_TRUE(waitForTask(article.changeStagione("E24")));
    EXPECT_TRUE(waitForTask(article.changeCategoria("CAT1")));
    // A category brings its group and subgroup along, and a failed lookup below takes them away
    // again.
    EXPECT_EQ(article.gruppoMerc, "G1");
    EXPECT_EQ(article.sottogruppoMerc, "S1");
    EXPECT_FALSE(waitForTask(article.changeCategoria("NONE")));
    EXPECT_TRUE(article.gruppoMerc.isNull());
    EXPECT_EQ(article.categoriaDescrizione, "");
}

TEST_F(ArticoliTest, CategoryFollowsTheGoodsGroup) {
    Articoli article("00001");
    // The opposite direction to changeCategoria: here group and subgroup are given and the
    // category is looked up from them.
    article.gruppoMerc = "G1";
    article.sottogruppoMerc = "S1";
    waitForTask(article.recalcCategoria());
    EXPECT_EQ(article.categoria, "CAT1");
    EXPECT_EQ(article.categoriaDescrizione, "Frutta");
    ASSERT_EQ(company.rows("CategorieLink").size(), 1);
    // The category found is also stored as a link row, marked as default with -1.
    EXPECT_EQ(company.rows("CategorieLink")[0].value("defaultCat").toInt(), -1);

    article.sottogruppoMerc = "S2";
    waitForTask(article.recalcCategoria());
    EXPECT_TRUE(article.categoria.isNull());
    EXPECT_TRUE(article.categoriaDescrizione.isNull());
    // No category matches G1 with S2. The article loses its category, and the miss is recorded in
    // a table of its own.
    EXPECT_EQ(company.count("CategorieLinkEmpty"), 1);
}

TEST_F(ArticoliTest, FindersPadTheCodeAndReadTheJoinedRow) {
    // The default warehouse decides which balance is joined: 7 from "01", not the 99 from "02" nor
    // a sum of both.
    loadParamsWithRights({}, {{"magazzinoDef", "01"}});
    addArticolo("00012", {{"enabled", 0},
                          {"umConf", "BX"},
                          {"marca", "M1"},
                          {"fornitore", "00007"},
                          {"codiceIVAAcquisto", "10"},
                          {"lottoRiordino", 5}});
    addArticolo("123456");
    addArticolo("00013", {{"codiceIVA", "XX"}});
    company.insert("SaldiMag",
                   {{"articolo", "00012"}, {"magazzino", "01"}, {"esistenza", 7}, {"esistenzaFisc", 6}});
    company.insert("SaldiMag", {{"articolo", "00012"}, {"magazzino", "02"}, {"esistenza", 99}});
    company.insert("CategorieLink", {{"codiceArt", "00012"}, {"codiceCat", "CAT1"}, {"defaultCat", -1}});

    // Blanks are trimmed and the code is padded with zeros to five digits, so " 12 " finds 00012.
    // The six-digit code further down is used as it is.
    const auto found = waitForTask(Articoli::findByCodice(" 12 "));
    ASSERT_TRUE(found) << "a disabled article is found by code";
    EXPECT_EQ(found->codice, "00012");
    EXPECT_EQ(found->unitaMisuraConf, "BX");
    EXPECT_EQ(found->lottoRiordino, 5) << "kept for a later upload";
    EXPECT_EQ(found->esistenza, 7);
    EXPECT_EQ(found->marcaDescrizione, "Marca uno");
    EXPECT_EQ(found->fornitoreDescrizione, "Fornitore sette");
    EXPECT_EQ(found->percentualeIVA, 22);
    EXPECT_EQ(found->percentualeIVAAcquisto, 10);
    EXPECT_EQ(found->categoria, "CAT1");
    EXPECT_TRUE(waitForTask(Articoli::findByCodice("123456")));
    EXPECT_FALSE(waitForTask(Articoli::findByCodice("13"))) << "its VAT code is missing";
    EXPECT_FALSE(waitForTask(Articoli::findByCodice("")));

    addParty("C00009", {{"codiceIVA", "10"}});
    const auto cliente = waitForTask(ClientiFornitori::findByFullKey("C00009"));
    // The article has VAT code 22 and the customer 10; for this customer the finder returns 10.
    const auto perCliente = waitForTask(Articoli::findByCodiceEx("12", marzo15(), QString(), cliente));
    ASSERT_TRUE(perCliente);
    EXPECT_EQ(perCliente->codiceIVA, "10") << "the party's VAT code applies";
}

TEST_F(ArticoliTest, FinderWithAContractCarriesItsMinimumQuantity) {
    loadParamsWithRights({});
    addArticolo("00012");
    addContratto({{"codiceArticolo", "00012"}, {"sconto1", 5}, {"qtaMin", 10}});
    const auto found = waitForTask(Articoli::findByCodiceEx("12", marzo15()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->ContrCF_QtaMin, 10);
    EXPECT_TRUE(found->useContrattoCFQtaMin());
    // The plain finder ignores contracts, so the same article comes back without a minimum
    // quantity.
    EXPECT_EQ(waitForTask(Articoli::findByCodice("12"))->ContrCF_QtaMin, 0);
}

TEST_F(ArticoliTest, FinderMarksTheArticleAgainstItsDocument) {
    loadParamsWithRights({});
    addArticolo("00012");
    company.insert("DocT", {{"id", 1}, {"clienteFornitoreKey", "C00007"}});
    company.insert("DocT", {{"id", 2}, {"clienteFornitoreKey", "C00007"}});
    // The article stands in document 1 alone, while both documents belong to the same customer.
    company.insert("DocR", {{"idDoc", 1}, {"articolo", "00012"}});
    const DocRif primo{1, "C00007", marzo15(), "", "", false};
    const DocRif secondo{2, "C00007", marzo15(), "", "", false};

    const auto inPrimo = waitForTask(Articoli::findByCodiceEx("12", std::nullopt, QString(), {}, primo));
    const auto inSecondo = waitForTask(Articoli::findByCodiceEx("12", std::nullopt, QString(), {}, secondo));

    EXPECT_TRUE(inPrimo->existInDoc);
    // The document being edited does not count as an earlier purchase. Seen from document 2, the
    // same row does.
    EXPECT_FALSE(inPrimo->purchasedBefore);
    EXPECT_FALSE(inSecondo->existInDoc);
    EXPECT_TRUE(inSecondo->purchasedBefore);
}

TEST_F(ArticoliTest, NewArticleAndCopies) {
    // Has to come before the parameters are loaded: without them there is no default VAT code to
    // start from, and the call throws.
    EXPECT_THROW(waitForTask(Articoli::createNew()), UserMessage);
    loadParamsWithRights({}, {{"articoliIVADef", "22"}});
    Articoli nuovo = waitForTask(Articoli::createNew("800123"));
    EXPECT_TRUE(nuovo.isNuovo);
    // The code stays empty in a new article; the text passed to createNew becomes the barcode.
    EXPECT_EQ(nuovo.codice, "");
    EXPECT_EQ(nuovo.barcodeDef, "800123");
    EXPECT_EQ(nuovo.unitaMisura, "PZ");
    EXPECT_EQ(nuovo.codiceIVADescrizione, "IVA 22");
    EXPECT_TRUE(nuovo.enabled.value());

    nuovo.descrizione = "Nuovo";
    // A copy of an article not yet stored remains new and keeps unsaved edits, so clone works from
    // the object and not from a database row.
    const Articoli copiaNuovo = waitForTask(nuovo.clone());
    EXPECT_TRUE(copiaNuovo.isNuovo);
    EXPECT_EQ(copiaNuovo.descrizione, "Nuovo");

    Articoli stored = full();
    // Emptied on purpose: the name in the copy then proves that clone looks descriptions up again,
    // while the price state is carried over.
    stored.fornitoreDescrizione = QString();
    const Articoli copia = waitForTask(stored.clone());
    EXPECT_FALSE(copia.isNuovo);
    EXPECT_EQ(copia.codice, "00042");
    EXPECT_EQ(copia.fornitoreDescrizione, "Fornitore sette") << "descriptions are read again";
    EXPECT_EQ(copia.listPrezzo, 8);
}
