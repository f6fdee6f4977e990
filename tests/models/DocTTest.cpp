/*
 * Pins down the document header itself: its defaults, its conversion to and from database rows and
 * API maps, its texts, the flags derived from its fields and the footer amounts. Most tests start
 * from the fixture's documento() and either look at the header in memory or store it and read it
 * again. The same toMap and fromJson serve two formats, chosen by their flag: the database one
 * writes booleans as -1 or 0, the API one uses JSON booleans and UTC dates. Answers that depend on
 * modules or parameters change after loadDocParams.
 */
#include "DocFixture.h"
#include "core/JsonTypeError.h"
#include "support/WaitForTask.h"

#include <limits>

namespace {
class DocTTest : public DocFixture {};

TEST_F(DocTTest, NewHeaderTakesTheDeviceDefaults) {
    const DocT doc;
    // An id of -1 means that the header has not been stored yet.
    EXPECT_EQ(doc.id, -1);
    EXPECT_EQ(doc.sede, "S1");
    EXPECT_EQ(doc.puntoCassa, "P1");
    EXPECT_EQ(doc.postazione, 3);
    EXPECT_EQ(doc.utente, 7);
    // An empty series is ten blanks and an empty class two, the same widths that toMap pads to, so
    // a new header and a reread one compare equal on these fields.
    EXPECT_EQ(doc.serieDoc, QString(10, ' '));
    EXPECT_EQ(doc.keyProg, "  ");
    EXPECT_EQ(doc.spedizione, "M");
    EXPECT_EQ(doc.flagEsi, " ");
    EXPECT_EQ(doc.turno, 1);
    EXPECT_TRUE(doc.dataDoc.has_value());
    EXPECT_EQ(doc.pageSubtitle(), "Documento vuoto");
}

TEST_F(DocTTest, DatabaseRowPadsSeriesAndClassAndWritesTheQueryColumns) {
    DocT doc = documento();
    doc.serieDoc = "A";
    doc.keyProg = "F";
    doc.numeroDoc = 12;
    doc.cnt = 4;
    doc.dataConsegna = OVDateTime::local(2024, 3, 20, 9, 0);
    doc.flagConfermato = true;

    const QVariantMap row = doc.toMap();
    // The id is left out by default so that an insert lets the database assign it. The second
    // argument of toMap puts it in.
    EXPECT_FALSE(row.contains("id"));
    EXPECT_EQ(doc.toMap(false, true).value("id").toLongLong(), -1);

    // The row as it is: the save would count the rows again.
    doc.id = company.insert("DocT", row);
    ASSERT_GT(doc.id, 0);
    const QVariantMap stored = company.rows("DocT").first();
    EXPECT_EQ(stored["serieDoc"].toString(), "A         ");
    EXPECT_EQ(stored["keyProg"].toString(), "F ");
    // The party key is also split into two columns: C00001 gives the kind C and the code 00001. In
    // the same way giorno and yearDoc are derived from dataDoc.
    EXPECT_EQ(stored["flagCF"].toString(), "C");
    EXPECT_EQ(stored["clienteFornitore"].toString(), "00001");
    EXPECT_EQ(stored["giorno"].toString(), "2024-03-15");
    EXPECT_EQ(stored["yearDoc"].toInt(), 2024);
    EXPECT_EQ(stored["dataDoc"].toString(), "2024-03-15 10:30:00");
    // Only the day of the delivery date is stored. The 09:00 set above is lost, and the date reads
    // back as midnight.
    EXPECT_EQ(stored["dataConsegna"].toString(), "2024-03-20");
    EXPECT_EQ(stored["flagConfermato"].toInt(), -1);
    EXPECT_EQ(stored["flagLordo"].toInt(), 0);
    EXPECT_EQ(stored["cnt"].toInt(), 4);
    // Codes that were not set are written as NULL, not as blank text.
    EXPECT_TRUE(stored["listino"].isNull());
    EXPECT_TRUE(stored["codiceIVA"].isNull());

    const DocT back = reread(doc);
    // The column holds 4, but the document has no rows, so the header read back counts 0.
    EXPECT_EQ(back.cnt, 0);
    EXPECT_EQ(back.descrizioneSerieNumero(), "12/A");
    // The descriptions below are not columns of the inserted header; they come from the records of
    // its type, cause and party when it is read.
    EXPECT_EQ(back.tipoDocDescrizione, "Fattura");
    EXPECT_EQ(back.causaleMagDescrizione, "Vendita");
    EXPECT_EQ(back.causaleMagTipoMov, "S");
    EXPECT_TRUE(back.isScarico());
    EXPECT_TRUE(back.flagPrimanota);
    EXPECT_EQ(back.clienteFornitoreDescrizione, "Ditta C00001");
    EXPECT_EQ(back.formattedIndirizzo(), "Via Roma 1\n40100 - Bologna (BO)");
    EXPECT_TRUE(back.flagConfermato);
    EXPECT_EQ(back.dataConsegna, OVDateTime::local(2024, 3, 20));
}

TEST_F(DocTTest, EmptyFieldsReadAsTheirDefaults) {
    // Null, blank or zero input falls back to the field's default instead of being kept, and a
    // number sent as text is converted. The result is the same as for a key that is absent, as
    // keyProg shows.
    const DocT doc = DocT::fromJson({{"id", QVariant()},
                                     {"spedizione", " "},
                                     {"flagEsi", ""},
                                     {"turno", 0},
                                     {"destMerce", "  "},
                                     {"postazione", "12"},
                                     {"flagLordo", 1},
                                     {"causaleMagTipoMov", "Q"}});
    EXPECT_EQ(doc.id, -1);
    EXPECT_EQ(doc.spedizione, "M");
    EXPECT_EQ(doc.flagEsi, " ");
    EXPECT_EQ(doc.turno, 1);
    EXPECT_TRUE(doc.destMerce.isNull());
    EXPECT_EQ(doc.keyProg, "  ");
    EXPECT_EQ(doc.postazione, 12);
    // Only -1 is true in a database row.
    EXPECT_FALSE(doc.flagLordo);
    // A movement type that is not recognised becomes "@".
    EXPECT_EQ(doc.causaleMagTipoMov, "@");
    // Without a party key both parts still have their full width, one blank and five.
    EXPECT_EQ(doc.flagCF(), " ");
    EXPECT_EQ(doc.clienteFornitore(), "     ");

    // A value of the wrong kind is an error and does not fall back to a default, unlike an empty
    // one.
    EXPECT_THROW(DocT::fromJson({{"tipoDoc", QVariantList{1}}}), JsonTypeError);
}

TEST_F(DocTTest, ApiMapCarriesJsonBooleansAndUtcDates) {
    DocT doc = documento(true);
    const QVariantMap api = doc.toMap(true);
    EXPECT_EQ(api["flagLordo"], QVariant(true));
    EXPECT_TRUE(api["dataDoc"].toString().endsWith("Z"));

    // The flag must match the one given to toMap, because the two formats write booleans and dates
    // differently.
    const DocT read = DocT::fromJson(api, true);
    EXPECT_TRUE(read.flagLordo);
    EXPECT_EQ(read.dataDoc, doc.dataDoc->toUtc());
}

TEST_F(DocTTest, CloneCopiesEveryFieldButTheRowCount) {
    DocT doc = documento();
    store(doc);
    DocT source = reread(doc);
    source.creatingNew = true;
    // The two counts differ on purpose, 9 and 2, to show that copyFrom leaves the target's own
    // count alone. cnt is then removed from both maps before they are compared.
    source.cnt = 9;
    DocT copy;
    copy.cnt = 2;
    copy.copyFrom(source);
    // Comparing whole maps, id included, also catches a field that is written by toMap but
    // forgotten in copyFrom, provided its value here differs from the default.
    QVariantMap expected = source.toMap(false, true);
    QVariantMap actual = copy.toMap(false, true);
    expected.remove("cnt");
    actual.remove("cnt");
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(copy.cnt, 2);
    EXPECT_TRUE(copy.creatingNew);
}

// A header whose party does not exist is reported like an unknown id, so callers of findById
// cannot tell the two apart.
TEST_F(DocTTest, HeaderWithoutItsPartyIsNotFound) {
    DocT doc = documento();
    doc.clienteFornitoreKey = "C00099";
    store(doc);
    EXPECT_FALSE(waitForTask(DocT::findById(doc.id)).has_value());
    EXPECT_FALSE(waitForTask(DocT::findById(12345)).has_value());
}

TEST_F(DocTTest, DescriptionTexts) {
    // The series loses its padding and the number its fraction, so 12.7 shows as 12. A number of 0
    // gives an empty text whatever the series, and the last argument drops the "n°" prefix.
    EXPECT_EQ(DocT::descrizioneSerieNumeroDoc("A         ", 12), "n° 12/A");
    EXPECT_EQ(DocT::descrizioneSerieNumeroDoc("A         ", 12.7, true), "12/A");
    EXPECT_EQ(DocT::descrizioneSerieNumeroDoc("          ", 12), "n° 12");
    EXPECT_EQ(DocT::descrizioneSerieNumeroDoc("A", 0), "");

    // Numbers from the server beyond a 64-bit integer are written whole; an infinite one is no number.
    EXPECT_EQ(DocT::descrizioneSerieNumeroDoc("A", 1e19), "n° 10000000000000000000/A");
    // This is 2^63, one more than the largest signed 64-bit integer, so a plain cast to qint64
    // would be undefined.
    EXPECT_EQ(DocT::descrizioneSerieNumeroDoc("", 9223372036854775808.0, true), "9223372036854775808");
    EXPECT_EQ(DocT::descrizioneSerieNumeroDoc("A", std::numeric_limits<double>::infinity()), "");

    const auto feb3 = OVDateTime::local(2025, 2, 3);
    EXPECT_EQ(DocT::descrizioneDoc("FT", feb3, 0, "", "FT"), "FT  del 03/02/2025");
    EXPECT_EQ(DocT::descrizioneDoc("FT", feb3, 12, "A", "Fattura"), "Fattura n° 12/A del 03/02/2025");
    EXPECT_EQ(DocT::descrizioneDoc("FT", std::nullopt, 12, "A"), "FT n° 12/A");
    EXPECT_EQ(DocT::descrizioneDoc(QString(), std::nullopt, 5, ""), "n° 5");
    const auto dic31 = OVDateTime::local(2024, 12, 31);
    // ZC and IN have fixed texts that ignore the number. The last argument adds the day, which for
    // these types is otherwise left out.
    EXPECT_EQ(DocT::descrizioneDoc("ZC", dic31, 1, "", QString(), true), "Apertura Saldi al 31/12/2024");
    EXPECT_EQ(DocT::descrizioneDoc("ZC", dic31, 1, ""), "Apertura Saldi");
    EXPECT_EQ(DocT::descrizioneDoc("IN", dic31, 1, "", QString(), true), "Incasso da Cliente del 31/12/2024");

    DocT doc = documento();
    doc.numeroDoc = 12;
    doc.serieDoc = "A";
    doc.tipoDocDescrizione = "Fattura";
    // descrizione starts with the type code and toString with the type's description. With true,
    // descrizioneSerieNumero shows the draft text, since this header is not confirmed.
    EXPECT_EQ(doc.descrizione(), "FT n° 12/A del 15/03/2024");
    EXPECT_EQ(doc.toString(), "Fattura n° 12/A del 15/03/2024");
    EXPECT_EQ(doc.descrizioneSerieNumero(true), "*** BOZZA ***");
    doc.cnt = 1;
    EXPECT_EQ(doc.pageSubtitle(), "Un prodotto");
    doc.cnt = 3;
    EXPECT_EQ(doc.pageSubtitle(), "3 prodotti");
}

TEST_F(DocTTest, DerivedFlags) {
    DocT doc = documento();
    EXPECT_TRUE(doc.useCliente());
    EXPECT_FALSE(doc.canLotti());
    // One condition changes at a time: flagEsi "S" is not enough alone, the gestioneLotti
    // parameter completes it, and a supplier as party takes it away again.
    doc.flagEsi = "S";
    EXPECT_FALSE(doc.canLotti());
    loadDocParams({}, {{"gestioneLotti", -1}});
    EXPECT_TRUE(doc.canLotti());
    doc.clienteFornitoreKey = "F00001";
    EXPECT_FALSE(doc.canLotti());
    EXPECT_TRUE(doc.useFornitore());
    doc.clienteFornitoreCodStrutturato = "KX-12";
    EXPECT_FALSE(doc.clienteFornitoreIsPellavo());

    EXPECT_FALSE(doc.canIncassoPagamento());
    // The flag on the header is not enough: the incassi setting loaded next is needed too.
    doc.flagPrimanota = true;
    EXPECT_FALSE(doc.canIncassoPagamento());
    loadDocParams({{"incassi", true}});
    EXPECT_TRUE(doc.canIncassoPagamento());
    doc.tipoDoc = "SC";
    EXPECT_TRUE(doc.isScontrino());
    EXPECT_FALSE(doc.canPrintBozza());
}

// An invoice prints its prices without asking the party. A DT follows the party's
// flagStampaPrezziDT, and a party that does not exist counts as not wanting them.
TEST_F(DocTTest, PricesArePrintedOnTransportDocumentsOnlyForPartiesThatWantThem) {
    DocT doc = documento();
    EXPECT_TRUE(waitForTask(doc.printPrices()));
    doc.tipoDoc = "DT";
    EXPECT_FALSE(waitForTask(doc.printPrices()));
    company.db().execute("UPDATE ClientiFornitori SET flagStampaPrezziDT = -1 WHERE fullKey = 'C00001'");
    EXPECT_TRUE(waitForTask(doc.printPrices()));
    ClientiFornitori other("C00002");
    // A party passed in takes the place of the header's own, so C00002 gives false although C00001
    // has the flag set.
    EXPECT_FALSE(waitForTask(doc.printPrices(other)));
    doc.clienteFornitoreKey = "C00099";
    EXPECT_FALSE(waitForTask(doc.printPrices()));
}

TEST_F(DocTTest, FooterDiscountValueAndDeposit) {
    DocT doc = documento();
    store(doc);
    storeRow(doc, "00001", 100, "22");
    // The discount is capped at 100. With 10 the net goes from 100 to 90, and 22% VAT brings the
    // total to 109.80.
    doc.changeScontoPiede(150);
    EXPECT_DOUBLE_EQ(doc.scontoPiede, 100);
    doc.changeScontoPiede(10);
    EXPECT_DOUBLE_EQ(doc.totaleDoc, 109.8);
    EXPECT_EQ(doc.formattedScontoPiede(), "10%");
    EXPECT_EQ(doc.formattedTotaleDoc(), "€ 109,80");

    // The value is the difference between the totals without and with the discount, 122 - 109.80 =
    // 12.20. The two checks after it make sure that asking for it leaves the header unchanged.
    EXPECT_DOUBLE_EQ(doc.scontoPiedeValore(), 12.2);
    EXPECT_DOUBLE_EQ(doc.scontoPiede, 10);
    EXPECT_DOUBLE_EQ(doc.totaleDoc, 109.8);

    doc.changeAcconto(20);
    EXPECT_DOUBLE_EQ(doc.residuo, 89.8);
    // A deposit cannot exceed the total, so 1000 is cut to 109.80 and the residue stops at 0
    // instead of going negative.
    doc.changeAcconto(1000);
    EXPECT_DOUBLE_EQ(doc.acconto, 109.8);
    EXPECT_DOUBLE_EQ(doc.residuo, 0);
    EXPECT_EQ(doc.formattedResiduo(), "€ 0,00");
}

TEST_F(DocTTest, AutomaticDepositCoversTheAmountDueOnlyWithCashIn) {
    DocT doc = documento();
    store(doc);
    storeRow(doc, "00001", 100, "22");
    // The total must be worked out first, because it is the amount the automatic deposit copies:
    // 100 plus 22% is 122.
    recalc(doc);
    doc.flagPrimanota = true;
    doc.recalcAutoAcconto();
    EXPECT_DOUBLE_EQ(doc.acconto, 0);

    loadDocParams({{"incassi", true}});
    doc.recalcAutoAcconto();
    EXPECT_DOUBLE_EQ(doc.acconto, 122);
    EXPECT_DOUBLE_EQ(doc.residuo, 0);
}
} // namespace
