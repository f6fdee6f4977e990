/*
 * Checks the HTML body that PrinterPDFDocModel1 builds from a party, a document, its rows and its
 * VAT summary. The fixture stores two destinations and offers builders for two opposite documents,
 * so that between them they reach most optional blocks of the page. Two tests compare the whole
 * body character by character; the others change one input, such as a customer code or a
 * destination, and look only at the fragment it affects. Parameters must be loaded before a body
 * is built, because headings, decimals and switches come from them.
 */
#include "devices/PrinterPDFDocModel1.h"

#include "DocFixture.h"
#include "core/AppPaths.h"
#include "core/CustomerVariants.h"
#include "support/WaitForTask.h"

#include <QSettings>
#include <stdexcept>

namespace {
// The two pages of a document: a net invoice and a gross transport document with packages.
class PrinterPDFDocModel1Test : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        CustomerVariants::resetForTests();
        // D1 has a postcode and D2 has none, which gives both forms of the address line: "10100 -
        // Torino (TO)" and plain "Milano (MI)". Both belong to C00001, the key that party() uses.
        company.insert("DestDiverse", {{"fullKey", "C00001D1"},
                                       {"fullKeyCliFor", "C00001"},
                                       {"flagCF", "C"},
                                       {"clienteFornitore", "00001"},
                                       {"codice", "D1"},
                                       {"nome", "Magazzino Nord"},
                                       {"indirizzo", "Via Po 3"},
                                       {"cap", "10100"},
                                       {"comune", "Torino"},
                                       {"provincia", "TO"}});
        company.insert("DestDiverse", {{"fullKey", "C00001D2"},
                                       {"fullKeyCliFor", "C00001"},
                                       {"flagCF", "C"},
                                       {"clienteFornitore", "00001"},
                                       {"codice", "D2"},
                                       {"nome", "Cantiere"},
                                       {"indirizzo", "Via Dante 2"},
                                       {"comune", "Milano"},
                                       {"provincia", "MI"}});
    }
    void TearDown() override { CustomerVariants::resetForTests(); }

    static void setting(const QString& key, const QString& value) {
        // The temporary QSettings saves its file when it is destroyed at the end of this
        // statement, so the value is there for whatever is read next.
        QSettings(AppPaths::preferencesFile(), QSettings::IniFormat).setValue("deployment/" + key, value);
    }

    // Takes the printout by value, so it stays alive until the task has finished. An exception
    // raised while the page is built comes out of this call, which the last test relies on.
    static QString body(PrinterPDFDocModel1 printout) { return waitForTask(printout.htmlBody()); }

    // The "&" in the heading is there to be escaped. The decimals differ on purpose, so a price
    // and a total cannot be confused: a net price of 12.5 prints as "12,500" and a total of 112.5
    // as "112,50". Quantities drop their trailing zeros, so 10 prints as "10" despite two
    // decimals.
    void loadFatturaParams() {
        loadDocParams({}, {{"printDoc_Header", "Ditta Rossi & Figli"},
                           {"printDoc_Subheader", "Via Emilia 10"},
                           {"printDoc_Footer", "Grazie"},
                           {"agenteName", "Mario Bianchi"},
                           {"targa", "AB123CD"},
                           {"decQuantita", 2},
                           {"decPrezziNetti", 3},
                           {"decTotali", 2}});
    }

    // Leaves the second name and the VAT number unset; the page then omits their lines instead of
    // printing them empty.
    static ClientiFornitori party(const QString& ragSociale) {
        ClientiFornitori party("C00001");
        party.ragSociale = ragSociale;
        party.indirizzo = "Via Roma 1";
        party.cap = "40100";
        party.comune = "Bologna";
        party.provincia = "BO";
        return party;
    }

    // Adds the two optional lines, the second name and the VAT number; the latter is printed with
    // the country code joined in front, without a gap.
    static ClientiFornitori barSport() {
        ClientiFornitori bar = party("Bar Sport");
        bar.ragSociale2 = "di Neri Luca";
        bar.nazioneIVA = "IT";
        bar.partitaIVA = "01234567890";
        return bar;
    }

    // The row total is given by the caller, not worked out from quantity, price and discount, so a
    // new row needs figures that agree with each other. Returns are given positive too: the
    // printout puts the minus sign.
    static DocR riga(const QString& descrizione, double quantita, const QString& unitaMisura, double prezzo,
                     double totaleRiga, const QString& codiceIVA = "22") {
        DocR row;
        row.descrizione = descrizione;
        row.quantita = quantita;
        row.unitaMisura = unitaMisura;
        row.prezzo = prezzo;
        row.totaleRiga = totaleRiga;
        row.codiceIVA = codiceIVA;
        return row;
    }

    // Works on a copy and returns it, so it can wrap riga() directly. The callers keep packages
    // times pieces equal to the quantity: 3 x 12 = 36 and 2 x 5 = 10.
    static DocR inConfezioni(DocR row, double qtaConf, double pzXConf, const QString& unitaMisuraConfezione) {
        row.flagConf = true;
        row.qtaConf = qtaConf;
        row.pzXConf = pzXConf;
        row.articoloUnitaMisuraConfezione = unitaMisuraConfezione;
        return row;
    }

    // Not marked as confirmed, so the page shows the draft title and the same words in place of
    // the number 12. The amounts agree with each other: 102.5 + 23.75 = 126.25, and 126.25 - 50 =
    // 76.25 is left to pay.
    static DocT fattura() {
        DocT doc = documento();
        doc.tipoDocDescrizione = "Fattura";
        doc.serieDoc = "A         ";
        doc.numeroDoc = 12;
        doc.agente = "AG1";
        doc.imponibile = 102.5;
        doc.imposta = 23.75;
        doc.totaleDoc = 126.25;
        doc.acconto = 50;
        doc.residuo = 76.25;
        return doc;
    }

    // 10 x 12.5 less 10% makes 112.5. The return is stored as 2 and 10 and printed as "-2 NR" and
    // "-10,00", which leads to the taxable amount of 112.5 - 10 = 102.5. The angle brackets check
    // the escaping of descriptions, and the note gets a table row of its own.
    static QList<DocR> fatturaRows() {
        DocR vite = riga("Vite M6 <inox>", 10, "PZ", 12.5, 112.5);
        vite.sconto1 = 10;
        vite.note = "Consegna al piano";
        DocR reso = riga("Reso cassa", 2, "NR", 5, 10, "10");
        reso.flagReso = true;
        return {vite, reso};
    }

    // Tax follows the rows, 22% of 112.5 = 24.75 and 10% of -10 = -1, together the 23.75 of the
    // document. "ZZ" is a code with no description or rate to show: its line is still printed,
    // with 0 as the percentage and an empty name.
    static QList<RiepilogoIVA> fatturaIVA() { return {{"22", 112.5, 24.75}, {"10", -10, -1}, {"ZZ", 0, 0}}; }

    void loadTrasportoParams(const QVariantMap& more = {}) {
        QVariantMap columns = {
            {"gestioneConfezioni", -1}, {"printDoc_SaldoContabile", -1}, {"decPrezziLordi", 2}};
        // Inserted after the defaults, so a column given by a test replaces the default of the
        // same name.
        columns.insert(more);
        loadDocParams({}, columns);
    }

    // The balance is printed below the totals as "1.234,50", with a thousands separator.
    static ClientiFornitori dittaC00001() {
        ClientiFornitori ditta = party("Ditta C00001");
        ditta.saldoPrevExtra = 1234.5;
        return ditta;
    }

    // The confirmed counterpart of fattura(): no draft title, and the number is printed as "7/B",
    // the padding of the series trimmed. It names both destinations. The allowance of 1.5 is
    // listed under the total but not taken from it, which stays 50 + 11 = 61.
    static DocT trasporto(const QString& tipoDoc = "DT") {
        DocT doc = documento(true);
        doc.tipoDoc = tipoDoc;
        doc.tipoDocDescrizione = "Documento di trasporto";
        doc.flagConfermato = true;
        doc.serieDoc = "B         ";
        doc.numeroDoc = 7;
        doc.destDiversa = "D1";
        doc.destMerce = "D2";
        doc.imponibile = 50;
        doc.imposta = 11;
        doc.totaleDoc = 61;
        doc.abbuono = 1.5;
        return doc;
    }

    // One row for each special case: a 100% discount prints "Om." in place of a percentage, a
    // return turns packages, quantity and total negative but not the pieces per package, and a row
    // without packages leaves those two cells empty. The rows add up to 0 - 61 + 50 = -11 while
    // the page shows 50, since its totals are taken from the document and the VAT list.
    static QList<DocR> trasportoRows() {
        DocR piastrella = inConfezioni(riga("Piastrella", 36, "PZ", 1.25, 0), 3, 12, "CT");
        piastrella.sconto1 = 100;
        DocR collante = inConfezioni(riga("Collante", 10, "KG", 6.1, 61), 2, 5, "SC");
        collante.flagReso = true;
        collante.note = "Lotto 42";
        return {piastrella, collante, riga("Trasporto", 1, "NR", 50, 50)};
    }

    QString trasportoBody(const QString& tipoDoc = "DT") {
        return body(
            PrinterPDFDocModel1(dittaC00001(), trasporto(tipoDoc), trasportoRows(), {{"22", 50, 11}}));
    }
};
} // namespace

TEST_F(PrinterPDFDocModel1Test, ANetDraftInvoiceWithAgentNoteAndReturnRow) {
    loadFatturaParams();
    setting("makerWebAddress", "www.esempio.it");

    // The adjacent literals join into one string without line breaks, so an attribute or a space
    // changed in the layout fails the test. With no packages the product table has six columns,
    // and the note row fills the last five with empty cells.
    const QString expected =
        "<h1 style=\"text-align: center\">Ditta Rossi &amp; Figli</h1>"
        "<h3 style=\"text-align: center\">Via Emilia 10</h3>"
        "<h2 style=\"text-align: center\">*** BOZZA ***</h2>"
        "<hr><p>Spett.le</p><p><b>Bar Sport</b></p><p><b>di Neri Luca</b></p>"
        "<p>Via Roma 1\n40100 - Bologna (BO)</p><p>P.IVA: IT01234567890</p>"
        "<br><table width=\"100%\" class=\"content\"><tr><th width=\"60%\">Tipo Documento</th>"
        "<th width=\"30%\">Numero / Serie</th><th>Data</th></tr>"
        "<tr><td>Fattura</td><td>*** BOZZA ***</td><td>15/03/2024</td></tr></table>"
        "<table width=\"100%\"><tr><th width=\"70%\">Agente</th><th width=\"30%\">Targa</th></tr>"
        "<tr><td>Mario Bianchi</td><td>AB123CD</td></tr></table>"
        "<table width=\"100%\"><tr><th>Prodotto</th><th width=\"12%\" class=\"text-right\">Q.tà</th>"
        "<th width=\"12%\" class=\"text-right\">Prezzo</th><th width=\"10%\" class=\"text-right\">Sc.</th>"
        "<th width=\"15%\" class=\"text-right\">Totale</th><th width=\"5%\">C.I.</th></tr>"
        "<tr><td>Vite M6 &lt;inox&gt;</td><td class=\"text-right\">10 PZ</td><td "
        "class=\"text-right\">12,500</td>"
        "<td class=\"text-right\">10%</td><td class=\"text-right\">112,50</td><td>22</td></tr>"
        "<tr><td>Consegna al piano</td><td></td><td></td><td></td><td></td><td></td></tr>"
        "<tr><td>Reso cassa</td><td class=\"text-right\">-2 NR</td><td class=\"text-right\">5,000</td>"
        "<td class=\"text-right\"></td><td class=\"text-right\">-10,00</td><td>10</td></tr>"
        "</table><br>"
        "<table width=\"100%\" class=\"no-border\"><tr class=\"no-border\">"
        "<td width=\"69%\" valign=\"top\" class=\"no-border\">"
        "<table width=\"100%\"><tr><th width=\"10%\">C.I.</th><th width=\"10%\" class=\"text-right\">%</th>"
        "<th width=\"40%\">Aliquota IVA</th><th width=\"20%\" class=\"text-right\">Imponibile</th>"
        "<th width=\"20%\" class=\"text-right\">Imposta</th></tr>"
        "<tr><td>22</td><td class=\"text-right\">22</td><td>IVA 22</td><td class=\"text-right\">112,50</td>"
        "<td class=\"text-right\">24,75</td></tr>"
        "<tr><td>10</td><td class=\"text-right\">10</td><td>IVA 10</td><td class=\"text-right\">-10,00</td>"
        "<td class=\"text-right\">-1,00</td></tr>"
        "<tr><td>ZZ</td><td class=\"text-right\">0</td><td></td><td class=\"text-right\">0,00</td>"
        "<td class=\"text-right\">0,00</td></tr>"
        "<tr><td></td><td></td><td></td><td class=\"text-right\"><b>102,50</b></td>"
        "<td class=\"text-right\"><b>23,75</b></td></tr></table>"
        "</td><td width=\"2%\" class=\"no-border\"></td><td width=\"29%\" valign=\"top\" class=\"no-border\">"
        "<table width=\"100%\" class=\"no-border\"><tr>"
        "<td width=\"50%\" class=\"text-right\"><b><font size=\"2\">Totale</font></b></td>"
        "<td width=\"50%\" class=\"text-right\"><b><font size=\"2\">126,25</font></b></td></tr>"
        "<tr><td width=\"50%\" class=\"text-right\">Acconto</td><td width=\"50%\" "
        "class=\"text-right\">50,00</td></tr>"
        "<tr><td width=\"50%\" class=\"text-right\">Residuo</td><td width=\"50%\" "
        "class=\"text-right\">76,25</td></tr>"
        "</table></td></tr></table>"
        "<div style=\"height: 30px\"></div>"
        "<table width=\"100%\" class=\"no-border\"><tr class=\"no-border\">"
        "<td width=\"40%\" valign=\"top\" class=\"no-border\"><hr><p class=\"text-center\">firma del "
        "vettore</p></td>"
        "<td width=\"20%\" class=\"no-border\"></td>"
        "<td width=\"40%\" valign=\"top\" class=\"no-border\"><hr>"
        "<p class=\"text-center\">firma del destinatario</p></td></tr></table>"
        "<br><br><h3 style=\"text-align: center\">Grazie</h3>"
        "<h4 style=\"text-align: center\">powered by <b>www.esempio.it</b></h4>";

    EXPECT_EQ(body(PrinterPDFDocModel1(barSport(), fattura(), fatturaRows(), fatturaIVA())), expected);
}

TEST_F(PrinterPDFDocModel1Test, AGrossTransportDocumentWithPackagesDestinationsAndBalance) {
    // No heading, footer or agent is given here, so the page opens straight with the party and
    // ends with the signatures.
    loadTrasportoParams();

    // Packages add two columns, so the note row now has seven empty cells after its text. The
    // pieces per package are expected in "PZ" even for "Collante", whose quantity is in "KG".
    const QString expected =
        "<hr><p>Spett.le</p><p><b>Ditta C00001</b></p><p>Via Roma 1\n40100 - Bologna (BO)</p>"
        "<hr><p>Destinazione</p><p><b>Magazzino Nord</b></p><p>Via Po 3\n10100 - Torino (TO)</p>"
        "<hr><p>Luogo di consegna</p><p><b>Cantiere</b></p><p>Via Dante 2\nMilano (MI)</p>"
        "<br><table width=\"100%\" class=\"content\"><tr><th width=\"60%\">Tipo Documento</th>"
        "<th width=\"30%\">Numero / Serie</th><th>Data</th></tr>"
        "<tr><td>Documento di trasporto</td><td>7/B</td><td>15/03/2024</td></tr></table>"
        "<table width=\"100%\"><tr><th>Prodotto</th><th width=\"8%\" class=\"text-right\">CF</th>"
        "<th width=\"8%\" class=\"text-right\">PxC</th><th width=\"10%\" class=\"text-right\">Q.tà</th>"
        "<th width=\"12%\" class=\"text-right\">Prezzo</th><th width=\"10%\" class=\"text-right\">Sc.</th>"
        "<th width=\"15%\" class=\"text-right\">Totale</th><th width=\"5%\">C.I.</th></tr>"
        "<tr><td>Piastrella</td><td class=\"text-right\">3 CT</td><td class=\"text-right\">12 PZ</td>"
        "<td class=\"text-right\">36 PZ</td><td class=\"text-right\">1,25</td><td "
        "class=\"text-right\">Om.</td>"
        "<td class=\"text-right\">0,00</td><td>22</td></tr>"
        "<tr><td>Collante</td><td class=\"text-right\">-2 SC</td><td class=\"text-right\">5 PZ</td>"
        "<td class=\"text-right\">-10 KG</td><td class=\"text-right\">6,10</td><td class=\"text-right\"></td>"
        "<td class=\"text-right\">-61,00</td><td>22</td></tr>"
        "<tr><td>Lotto 42</td><td></td><td></td><td></td><td></td><td></td><td></td><td></td></tr>"
        "<tr><td>Trasporto</td><td class=\"text-right\"></td><td class=\"text-right\"></td>"
        "<td class=\"text-right\">1 NR</td><td class=\"text-right\">50,00</td><td class=\"text-right\"></td>"
        "<td class=\"text-right\">50,00</td><td>22</td></tr>"
        "</table><br>"
        "<table width=\"100%\" class=\"no-border\"><tr class=\"no-border\">"
        "<td width=\"69%\" valign=\"top\" class=\"no-border\">"
        "<table width=\"100%\"><tr><th width=\"10%\">C.I.</th><th width=\"10%\" class=\"text-right\">%</th>"
        "<th width=\"40%\">Aliquota IVA</th><th width=\"20%\" class=\"text-right\">Imponibile</th>"
        "<th width=\"20%\" class=\"text-right\">Imposta</th></tr>"
        "<tr><td>22</td><td class=\"text-right\">22</td><td>IVA 22</td><td class=\"text-right\">50,00</td>"
        "<td class=\"text-right\">11,00</td></tr>"
        "<tr><td></td><td></td><td></td><td class=\"text-right\"><b>50,00</b></td>"
        "<td class=\"text-right\"><b>11,00</b></td></tr></table>"
        "</td><td width=\"2%\" class=\"no-border\"></td><td width=\"29%\" valign=\"top\" class=\"no-border\">"
        "<table width=\"100%\" class=\"no-border\"><tr>"
        "<td width=\"50%\" class=\"text-right\"><b><font size=\"2\">Totale</font></b></td>"
        "<td width=\"50%\" class=\"text-right\"><b><font size=\"2\">61,00</font></b></td></tr>"
        "<tr><td width=\"50%\" class=\"text-right\">Abbuono</td><td width=\"50%\" "
        "class=\"text-right\">1,50</td></tr>"
        "</table></td></tr></table>"
        "<h3><table width=\"50%\" align=\"right\"><tr class=\"no-border\">"
        "<td width=\"50%\" class=\"no-border\"><p>Saldo Totale</p></td>"
        "<td width=\"50%\" class=\"no-border\"><p class=\"text-right\"><b><font "
        "size=\"2\">1.234,50</font></b></p>"
        "</td></tr></table></h3><div style=\"height: 75px\"></div>"
        "<table width=\"100%\" class=\"no-border\"><tr class=\"no-border\">"
        "<td width=\"40%\" valign=\"top\" class=\"no-border\"><hr><p class=\"text-center\">firma del "
        "vettore</p></td>"
        "<td width=\"20%\" class=\"no-border\"></td>"
        "<td width=\"40%\" valign=\"top\" class=\"no-border\"><hr>"
        "<p class=\"text-center\">firma del destinatario</p></td></tr></table>";

    EXPECT_EQ(trasportoBody(), expected);
}

TEST_F(PrinterPDFDocModel1Test, AGoodsDestinationNeedsAFoundDestination) {
    loadTrasportoParams();
    DocT doc = trasporto();
    // No destination has this code. The goods destination D2 does exist, but it is printed only
    // beneath a destination that was found, so both blocks disappear.
    doc.destDiversa = "D9";

    const QString page = body(PrinterPDFDocModel1(dittaC00001(), doc, trasportoRows(), {}));

    EXPECT_FALSE(page.contains("Destinazione"));
    EXPECT_FALSE(page.contains("Luogo di consegna"));
}

TEST_F(PrinterPDFDocModel1Test, TheNoPricesSwitchEmptiesTheAmountsOfTransportDocumentsOnly) {
    // The switch is a list of customer codes, and it takes effect because the matricola loaded
    // next is the code stored here.
    setting("customerCodesNoPrezziDT", "123456");
    loadTrasportoParams({{"matricola", "123456"}});

    const QString dt = trasportoBody("DT");
    EXPECT_TRUE(
        dt.contains("<td>Collante</td><td class=\"text-right\">-2 SC</td><td class=\"text-right\">5 PZ</td>"
                    "<td class=\"text-right\">-10 KG</td><td class=\"text-right\"></td>"
                    "<td class=\"text-right\"></td><td class=\"text-right\"></td><td>22</td>"))
        << dt.toStdString();
    // The discount cell is emptied together with price and total, so the mark of a free row goes
    // as well.
    EXPECT_FALSE(dt.contains("Om."));
    // Only the sums under the VAT table are emptied; the amounts on the line of each rate stay.
    EXPECT_TRUE(dt.contains("<td class=\"text-right\">50,00</td><td class=\"text-right\">11,00</td></tr>"
                            "<tr><td></td><td></td><td></td><td class=\"text-right\"><b></b></td>"
                            "<td class=\"text-right\"><b></b></td></tr>"));
    // The total loses its figure, and the allowance keeps its label beside an empty cell.
    EXPECT_TRUE(dt.contains("<td width=\"50%\" class=\"text-right\"><b><font size=\"2\"></font></b></td></tr>"
                            "<tr><td width=\"50%\" class=\"text-right\">Abbuono</td>"
                            "<td width=\"50%\" class=\"text-right\"></td></tr>"));
    // The balance is not an amount of the document and stays.
    EXPECT_TRUE(dt.contains("1.234,50"));

    // Same customer, same rows, another document type: the amounts are back, so the switch depends
    // on the type as well as on the code.
    const QString ft = trasportoBody("FT");
    EXPECT_TRUE(ft.contains("<td class=\"text-right\">-61,00</td>"));
    EXPECT_TRUE(ft.contains("<b><font size=\"2\">61,00</font></b>"));
}

TEST_F(PrinterPDFDocModel1Test, TheNoPoweredBySwitchDropsTheClosingHeading) {
    setting("makerWebAddress", "www.esempio.it");
    setting("customerCodesNoPoweredBy", "654321");
    // The maker's address is set for both customers, so a missing heading can come only from the
    // switch. The second customer, not listed in it, proves that the heading would otherwise close
    // the page.
    for (const auto& [matricola, shown] : {std::pair{"654321", false}, std::pair{"111111", true}}) {
        loadTrasportoParams({{"matricola", matricola}});
        EXPECT_EQ(trasportoBody().endsWith(
                      "<h4 style=\"text-align: center\">powered by <b>www.esempio.it</b></h4>"),
                  shown)
            << matricola;
    }
}

TEST_F(PrinterPDFDocModel1Test, ADocumentWithoutPartyOrARowWithoutTotalCannotBeLaidOut) {
    loadTrasportoParams();
    EXPECT_THROW(body(PrinterPDFDocModel1(std::nullopt, trasporto(), trasportoRows(), {})), std::exception);

    QList<DocR> rows = trasportoRows();
    // The total is an optional value. Clearing it differs from zero, which the free row has and
    // which prints as "0,00"; an absent total stops the whole page.
    rows[1].totaleRiga.reset();
    EXPECT_THROW(body(PrinterPDFDocModel1(dittaC00001(), trasporto(), rows, {})), std::exception);
}
