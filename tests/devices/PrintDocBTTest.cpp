/*
 * Prints stored documents to a recording printer channel and compares the text with expected files
 * or fragments, across row lengths and two printer dialects, ESC/POS and CPCL. The data flows from
 * the records inserted in SetUp, through fattura() or trasporto(), which store a header, its rows
 * and then the totals, to printed(), which prints by id and takes the job off the channel. The
 * tests load a layout before they make or print a document. Since printing starts from the id,
 * some tests change the stored records with SQL between making a document and printing it.
 */
#include "PrinterFixture.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/DocR.h"
#include "models/DocT.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

namespace {
// One printer setup and the text it should give. fontA and fontB are the characters that fit in a
// row in each font, and file names the expected text; it stays empty in tests that look for
// fragments instead.
struct Layout {
    int fontA;
    int fontB;
    bool cpcl;
    const char* file;
};

// A confirmed invoice 12/A with a discounted row, a return row, a row with a dated lot and a footer
// discount of 10%; a draft transport document of a customer who does not print prices on them, with an
// agent, a destination, packs, a returned pack and a gift row.
class DocumentReceipt : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        // The preference is set through static calls and not held by the fixture, so TearDown has
        // to set it back to NONE or it could reach the next test.
        PrefManager::changePrinter(PrinterType::BLUETOOTH);
        company.insert("CodiciIVA", {{"codice", "22"}, {"descrizione", "IVA 22%"}, {"percentuale", 22}});
        company.insert("CodiciIVA",
                       {{"codice", "10"}, {"descrizione", "IVA ridotta 10 per cento"}, {"percentuale", 10}});
        // Article 00003 is the one whose lot carries a date. A later test changes its lottoTipo to
        // S, and the same lot text is then printed as a serial number.
        for (const auto& [codice, lottoTipo] : {std::pair{"00001", "N"}, {"00002", "N"}, {"00003", "D"}})
            company.insert("Articoli", {{"codice", codice},
                                        {"descrizione", codice},
                                        {"codiceIVA", "22"},
                                        {"lottoTipo", lottoTipo},
                                        {"enabled", -1}});
        company.insert("TipiDoc", {{"codice", "FT"}, {"descrizione", "Fattura"}});
        company.insert("TipiDoc", {{"codice", "DT"}, {"descrizione", "Documento di trasporto"}});
        company.insert("CausaliMag",
                       {{"codice", "VEN"}, {"descrizione", "Vendita"}, {"flagCF", "C"}, {"tipoMov", "S"}});
        company.insert("ClientiFornitori", {{"fullKey", "C00001"},
                                            {"flagCF", "C"},
                                            {"codice", "00001"},
                                            {"ragSociale", "Ditta Rossi Srl"},
                                            {"ragSociale2", "Filiale Nord"},
                                            {"indirizzo", "Via Roma 1"},
                                            {"cap", "40100"},
                                            {"comune", "Bologna"},
                                            {"provincia", "BO"},
                                            {"partitaIVA", "01234567890"},
                                            {"saldoPrevExtra", 1234.5}});
        company.insert("ClientiFornitori", {{"fullKey", "C00002"},
                                            {"flagCF", "C"},
                                            {"codice", "00002"},
                                            {"ragSociale", "Bianchi Spa"},
                                            {"indirizzo", "Corso Italia 8"},
                                            {"cap", "20100"},
                                            {"comune", "Milano"},
                                            {"provincia", "MI"},
                                            {"saldoPrevExtra", 50},
                                            {"flagStampaPrezziDT", 0}});
        // The destination's fullKey is the customer's key followed by its own code: C00002 and 001
        // give C00002001. The transport document refers to it by the short code, next to the
        // customer's key.
        company.insert("DestDiverse", {{"fullKey", "C00002001"},
                                       {"fullKeyCliFor", "C00002"},
                                       {"flagCF", "C"},
                                       {"clienteFornitore", "00002"},
                                       {"codice", "001"},
                                       {"nome", "Magazzino Sud"},
                                       {"indirizzo", "Via Po 5"},
                                       {"cap", "10100"},
                                       {"comune", "Torino"},
                                       {"provincia", "TO"}});
    }

    void TearDown() override {
        PrefManager::changePrinter(PrinterType::NONE);
        PrinterFixture::TearDown();
    }

    // May be called again in the middle of a test: the stored document stays as it is and the next
    // print uses the new parameters. Flags are stored as -1 for on and 0 for off.
    void loadLayout(const Layout& layout, bool gestioneConfezioni = true) {
        loadParams({{"sede", "S1"},
                    {"puntoCassa", "P1"},
                    {"postazione", 3},
                    {"utente", 7},
                    {"decQuantita", 2},
                    {"printESCPOS_FontA", layout.fontA},
                    {"printESCPOS_FontB", layout.fontB},
                    {"printDoc_Header", "Ditta Demo"},
                    {"printDoc_Subheader", "Via Mare 2"},
                    {"printDoc_Footer", "Grazie"},
                    {"printDoc_SaldoContabile", -1},
                    {"gestioneConfezioni", gestioneConfezioni ? -1 : 0},
                    {"agenteName", "Mario Rossi"},
                    {"targa", "AB123CD"}},
                   layout.cpcl);
    }

    // The row takes its link to the document from doc.id, so the header has to be saved before the
    // first row is built.
    static DocR row(const DocT& doc, const char* articolo, const char* descrizione, double quantita,
                    double prezzo, const char* codiceIVA) {
        DocR row(doc.id);
        row.articolo = articolo;
        row.descrizione = descrizione;
        row.quantita = quantita;
        row.prezzo = prezzo;
        row.codiceIVA = codiceIVA;
        row.unitaMisura = "PZ";
        return row;
    }

    // Takes the row by value, so recalc() works on a copy and the caller's row keeps its old
    // amounts. The amounts are worked out before saving, because the stored row is what the totals
    // and the printout are built from.
    static void store(DocR row) {
        row.recalc();
        waitForTask(row.save());
    }

    // Stores the header again with its totals worked out.
    static void storeTotals(DocT& doc) {
        // recalcAll() is handed the database and not the rows, so the rows have to be stored
        // before this point; a row stored later would be missing from the totals.
        doc.recalcAll(*OVMDatabase::dbEx());
        waitForTask(doc.save());
    }

public:
    // Public, like trasporto(), because the tests pass its address as &DocumentReceipt::fattura. A
    // test is a class derived from this one, and C++ does not let a derived class form a pointer
    // to a protected member through the base's name.
    qint64 fattura() {
        DocT doc;
        doc.tipoDoc = "FT";
        doc.causaleMag = "VEN";
        doc.clienteFornitoreKey = "C00001";
        doc.dataDoc = OVDateTime::local(2024, 3, 15, 10, 30);
        doc.serieDoc = "A         ";
        doc.numeroDoc = 12;
        doc.scontoPiede = 10;
        waitForTask(doc.save());
        DocR vite = row(doc, "00001", "Vite M6", 10, 1.5, "22");
        // 10 x 1,50 is 15,00, and less 10% the row comes to 13,50.
        vite.sconto1 = 10;
        store(vite);
        DocR dado = row(doc, "00002", "Dado M6", 2, 2, "22");
        // A return keeps its positive quantity; the flag alone turns its 2 x 2,00 into -4,00 in
        // the totals.
        dado.flagReso = true;
        store(dado);
        DocR colla = row(doc, "00003", "Colla rapida", 1.5, 4, "10");
        colla.unitaMisura = "KG";
        colla.lotto = "L123";
        colla.lottoScadenza = OVDateTime::local(2025, 6, 30, 0, 0);
        store(colla);
        storeTotals(doc);
        // The document is marked confirmed with SQL after the last save. The doc object does not
        // learn of it, so saving doc again after this line could write the old flag back.
        company.db().execute("UPDATE DocT SET flagConfermato = -1 WHERE id = ?", {doc.id});
        // 22%: 13,50 - 4,00 less 10% = 8,55 and 1,88 of VAT; 10%: 6,00 less 10% = 5,40 and 0,54.
        EXPECT_DOUBLE_EQ(doc.imponibile, 13.95);
        EXPECT_DOUBLE_EQ(doc.imposta, 2.42);
        EXPECT_DOUBLE_EQ(doc.totaleDoc, 16.37);
        return doc.id;
    }

    qint64 trasporto() {
        DocT doc;
        doc.tipoDoc = "DT";
        doc.causaleMag = "VEN";
        doc.clienteFornitoreKey = "C00002";
        doc.destDiversa = "001";
        doc.agente = "AG1";
        doc.dataDoc = OVDateTime::local(2024, 3, 15, 10, 30);
        doc.numeroDoc = 7;
        waitForTask(doc.save());
        // The quantity is given as 0 and follows from the packs: 2 packs of 6 pieces are 12, and
        // at 1,50 they come to 18,00.
        DocR scatole = row(doc, "00001", "Vite M6", 0, 1.5, "22");
        scatole.flagConf = true;
        scatole.pzXConf = 6;
        scatole.qtaConf = 2;
        store(scatole);
        // One returned pack of 6 pieces at 2,00 takes 12,00 off, again with no quantity given.
        DocR reso = row(doc, "00002", "Dado M6", 0, 2, "22");
        reso.flagConf = true;
        reso.pzXConf = 6;
        reso.qtaConf = 1;
        reso.flagReso = true;
        store(reso);
        // A discount of 100% makes the row a gift: it is printed but adds nothing, so the taxable
        // amount stays at 6,00 and the total is 6,00 + 1,32 = 7,32.
        DocR omaggio = row(doc, "00001", "Vite M6 in omaggio", 1, 1.5, "22");
        omaggio.sconto1 = 100;
        store(omaggio);
        storeTotals(doc);
        // 22%: 18,00 - 12,00 = 6,00 and 1,32 of VAT.
        EXPECT_DOUBLE_EQ(doc.totaleDoc, 7.32);
        return doc.id;
    }

protected:
    // The document as the printer received it, without the commands that open an ESC/POS printer.
    QString printed(qint64 id, bool cpcl) {
        ScriptedViewContext context;
        // The channel keeps what earlier prints sent. Without this a second print in the same test
        // would be read together with the first.
        channel->chunks.clear();
        // EXPECT and not ASSERT, because ASSERT returns from the function without a value and so
        // works only where the return type is void.
        EXPECT_TRUE(waitForTask(DocT::printDocumento(context, id)));
        return takeJob(cpcl);
    }

    void expectReceipts(const std::vector<Layout>& layouts, qint64 (DocumentReceipt::*make)(),
                        bool gestioneConfezioni = true) {
        // The document is made once, with the first layout's parameters in force, and then printed
        // in each layout. The receipts therefore differ by layout alone and not by document.
        loadLayout(layouts.front(), gestioneConfezioni);
        const qint64 id = (this->*make)();
        for (const Layout& layout : layouts) {
            loadLayout(layout, gestioneConfezioni);
            // Both texts are turned into std::string, which GoogleTest shows as readable text when
            // they differ. The file name tells which layout failed, and the loop goes on to the
            // others.
            EXPECT_EQ(printed(id, layout.cpcl).toStdString(), expectedText(layout.file).toStdString())
                << layout.file;
        }
    }
};
} // namespace

TEST_F(DocumentReceipt, InvoiceInEveryRowLengthAndDialect) {
    expectReceipts({{32, 42, false, "fattura-escpos-32.txt"},
                    {48, 64, false, "fattura-escpos-48.txt"},
                    {50, 52, false, "fattura-escpos-50.txt"},
                    {32, 42, true, "fattura-cpcl-32.txt"},
                    {48, 64, true, "fattura-cpcl-48.txt"},
                    {50, 52, true, "fattura-cpcl-50.txt"}},
                   &DocumentReceipt::fattura);
}

// The amounts are hidden because customer C00002 is stored with flagStampaPrezziDT 0. Its packs
// are shown because expectReceipts() turns gestioneConfezioni on by default.
TEST_F(DocumentReceipt, TransportDocumentWithPacksHidesItsAmounts) {
    expectReceipts({{48, 64, false, "trasporto-confezioni-escpos-48.txt"},
                    {32, 42, true, "trasporto-confezioni-cpcl-32.txt"}},
                   &DocumentReceipt::trasporto);
}

// Passing false turns gestioneConfezioni off, both while the document is made and while it is
// printed. trasporto() still checks for 7,32, so the total has to come out the same with the
// setting on or off.
TEST_F(DocumentReceipt, TransportDocumentWithoutPacksShowsEmptyPricesAndTheGift) {
    expectReceipts({{32, 42, false, "trasporto-prezzi-escpos-32.txt"}}, &DocumentReceipt::trasporto, false);
}

// A CPCL line that begins with "!" is a command. Names, an address and a description that begin so
// print as text, a blank further right, and the layout's own commands stay as they are.
TEST_F(DocumentReceipt, RecordTextsThatBeginLikeCpclCommandsPrintAsText) {
    const Layout layout{32, 42, true, "fattura-comandi-cpcl-32.txt"};
    loadLayout(layout);
    const qint64 id = fattura();
    // The records are changed after the document and its totals are stored, so the amounts are the
    // ordinary ones. The postcode is emptied so that it does not stand before the town, whose
    // leading blank also has to be handled.
    company.db().execute(
        "UPDATE ClientiFornitori SET ragSociale = ?, ragSociale2 = ?, indirizzo = ?, cap = '', "
        "comune = ? WHERE fullKey = 'C00001'",
        {"! U1 SETBOLD 1", "!Filiale Nord", "! U1 PRINT", " !Bologna"});
    company.db().execute("UPDATE DocR SET descrizione = ? WHERE descrizione = 'Vite M6'",
                         {"! U1 SETMAG 9 9"});

    EXPECT_EQ(printed(id, layout.cpcl).toStdString(), expectedText(layout.file).toStdString());
}

// ESC @ would reset the printer, GS ! sets the character size and a line feed breaks a row's columns:
// every control character of a record prints as a blank.
TEST_F(DocumentReceipt, ControlCharactersOfTheRecordsPrintAsBlanks) {
    loadLayout({32, 42, false, ""});
    const qint64 id = fattura();
    company.db().execute(
        "UPDATE ClientiFornitori SET ragSociale = ?, ragSociale2 = ?, indirizzo = ? WHERE fullKey = 'C00001'",
        {"Ditta\x1b@Rossi Srl", "Filiale\x1d!\x11Nord", "Via\nRoma 1"});
    // The literal is split after \x1b because a hex escape takes in each hex digit that follows
    // it, and E is one. Joined, the two parts would no longer be an escape character and a letter.
    company.db().execute("UPDATE DocR SET descrizione = ? WHERE descrizione = 'Vite M6'", {"Vite\x1b"
                                                                                           "E\r\nM6"});
    company.db().execute("UPDATE DocR SET lotto = ? WHERE lotto = 'L123'", {"L1\n23"});

    const QString job = printed(id, false);

    // takeJob() shows control characters as hex codes in braces and leaves line feeds as they are.
    // The codes expected here belong to the layout; those from the records have become blanks.
    EXPECT_TRUE(job.contains("{1B}!{08}{1B}a0Ditta @Rossi Srl\n"
                             "{1B}a0Filiale ! Nord\n"
                             "{1B}!{00}{1B}a0Via Roma 1\n"
                             "40100 - Bologna (BO)\n"))
        << job.toStdString();
    EXPECT_TRUE(job.contains("{1B}!{01}{1B}a0Vite E  M6                                \n"
                             "{1B}a0             10    1,500  10%    13,50  22\n"))
        << job.toStdString();
    // The line feed inside the lot becomes one blank, so the text is 35 characters long and is
    // filled up with 7 blanks to the 42 of font B.
    EXPECT_TRUE(job.contains("{1B}a0 * Lotto: L1 23 - Scad.: 30/06/2025       \n")) << job.toStdString();
    // The layout's own codes remain in the job, so the check names sequences that could come only
    // from the records. ESC @ is also an opening command, but printed() has already left those
    // out.
    EXPECT_FALSE(job.contains("{1B}@") || job.contains("{1D}") || job.contains("{0D}")) << job.toStdString();
}

// On a narrow layout with a wide font B a lot text may stand beside the numbers of its row, but only
// when it fits there: a lot or serial number is never cut, and a longer one takes a line of its own.
TEST_F(DocumentReceipt, ALotTextStandsBesideTheNumbersOnlyWhereItFits) {
    loadLayout({32, 48, false, ""});
    const qint64 id = fattura();
    // The numbers take the last 32 of the 48 places, which leaves 16 for a lot text. The one below
    // has 34 characters, so it gets its own line, filled up with 14 blanks.
    const QString numbers = QString(16, ' ') + "  1,5    4,000          6,00  10";

    EXPECT_TRUE(printed(id, false).contains(
        "{1B}a0" + numbers + "\n{1B}a0 * Lotto: L123 - Scad.: 30/06/2025" + QString(14, ' ') + "\n"));

    // As a serial number the text loses its date and shrinks to 14 characters. That fits in the 16
    // places before the numbers, so both share one row of 48.
    company.db().execute("UPDATE Articoli SET lottoTipo = 'S' WHERE codice = '00003'");
    EXPECT_TRUE(printed(id, false).contains("{1B}a0 * Matr.: L123    1,5    4,000          6,00  10\n"));
}

// Blanks before a row's description go before its characters, in the wide layout as in the narrow one.
TEST_F(DocumentReceipt, ADescriptionsLeadingBlanksNeverPushItsTextOffTheRow) {
    loadLayout({48, 64, false, ""});
    const qint64 id = fattura();
    company.db().execute("UPDATE DocR SET descrizione = ? WHERE descrizione = 'Vite M6'",
                         {QString(40, ' ') + "Vite M6"});

    const QString job = printed(id, false);

    // The stored description has 40 blanks and 7 characters, but the numbers leave it 24 places.
    // 17 blanks are kept and the text stays whole, so the row is still 64 characters long.
    EXPECT_TRUE(
        job.contains("{1B}a0" + QString(17, ' ') + "Vite M6     10 PZ    1,500     10%    13,50  22\n"))
        << job.toStdString();
}
