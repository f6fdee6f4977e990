/*
 * Prints the inventory, the account statement and the cash-in receipt from fixed sample data and
 * compares the result with expected text. A paper test loads a layout, starts the print through
 * RecordPrints or IncassiPagamenti::printRicevuta, and takes the job from the fixture as text. A
 * PDF test reads the HTML of the page class, or the text of the file that the print opened.
 * Inventory and statement get their rows and printer as arguments, while the receipt finds its
 * record by id in the company database and follows the printer of the preferences. The layout is
 * loaded before each print because row length and company name come from it.
 */
#include "PrinterFixture.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/CustomerVariants.h"
#include "core/Globals.h"
#include "core/OVDateTime.h"
#include "core/PrefManager.h"
#include "devices/PrinterPDFEstrattoConto.h"
#include "devices/PrinterPDFInventario.h"
#include "models/Articoli.h"
#include "models/ClientiFornitori.h"
#include "models/IncassiPagamenti.h"
#include "models/RecordPrints.h"
#include "models/Scadenze.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

namespace {
const QString reportErroreStampa = "Si è verificato un errore durante la stampa";

// Runs pdftotext with "-" as the output file, so the text arrives on standard output, and asks for
// UTF-8 so that the degree sign of "n°" survives the comparison. If the tool cannot be started the
// result is empty and the contains checks of the caller fail.
QString reportPdfText(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// One pass of a layout loop: fontA is the row length given to loadLayout, cpcl chooses the printer
// language for both the layout and takeJob, and file names the expected text and is also shown
// when the comparison fails.
struct ReportLayout {
    int fontA;
    bool cpcl;
    const char* file;
};

// The inventory, account statement and cash-in receipt on the receipt printer and as PDF pages, printed
// at 10:30 of 15 March 2024 for "Ditta Demo Srl" with quantities of no decimals and totals of two.
class ReportPrintout : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        // The headings print the current time, as in "del 15/03/2024 10:30", so the clock has to
        // stand still for the expected texts to match.
        Clock::setNowForTests(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        PrefManager::changePrinter(PrinterType::BLUETOOTH);
        // The receipt looks its party up here by flagCF and code: C with 00001 gives "Ditta Rossi
        // Srl" and F with 00002 gives "Fornitore Verdi". A code without a row, such as 99999,
        // prints an empty name. The fullKey is the flag followed by the code.
        company.insert(
            "ClientiFornitori",
            {{"fullKey", "C00001"}, {"flagCF", "C"}, {"codice", "00001"}, {"ragSociale", "Ditta Rossi Srl"}});
        company.insert(
            "ClientiFornitori",
            {{"fullKey", "F00002"}, {"flagCF", "F"}, {"codice", "00002"}, {"ragSociale", "Fornitore Verdi"}});
    }

    // The globals outlive the fixture. If showExtra stayed on, a later test would print esistenza
    // where it expects esistenzaFisc.
    void TearDown() override {
        globals().showExtra = false;
        PrinterFixture::TearDown();
    }

    // An expected page of tests/devices/expected, written one element a line; the page has no line breaks.
    static QString expectedPage(const QString& name) { return expectedText(name).remove(QLatin1Char('\n')); }

    // Loads the parameters that the printouts read. A later call in the same test replaces the
    // layout, which is how the loops go through several row lengths with the same data.
    void loadLayout(int fontA, bool cpcl = false, const QVariantMap& extra = {}) {
        QVariantMap columns = {{"aziendaName", "Ditta Demo Srl   "},
                               {"decQuantita", 0},
                               {"decTotali", 2},
                               {"printESCPOS_FontA", fontA},
                               {"printESCPOS_FontB", 64}};
        // Inserting a map over another overwrites equal keys, so a test can pass its own
        // aziendaName in place of the default one.
        columns.insert(extra);
        loadParams(columns, cpcl);
    }

    // Builds an article with its two stock figures: esistenzaFisc is printed normally and
    // esistenza when showExtra is on. The second stays 0 unless given, so a test can tell which
    // figure was used.
    static Articoli articolo(const QString& codice, const QString& descrizione, double esistenzaFisc,
                             double esistenza = 0) {
        Articoli articolo(codice);
        articolo.descrizione = descrizione;
        articolo.esistenzaFisc = esistenzaFisc;
        articolo.esistenza = esistenza;
        return articolo;
    }

    // Two stocks of 0.4 that print as 0 and add up to 1 with the third; a size and colour; a code of 9.
    static QList<Articoli> inventario() {
        Articoli maglia = articolo("00003", "Maglia cotone   ", 1234.4);
        maglia.taglia = "XL";
        maglia.colore = "ROSSO";
        // The total is rounded after adding: 0.4 + 0.4 + 1234.4 = 1235.2 gives 1235 without
        // decimals, while the rounded rows 0, 0 and 1234 would give 1234. The first description
        // has 33 characters, one more than a whole row of the narrowest paper, so it has to be cut
        // there.
        return {articolo("00001", "Vite M6 zincata a testa esagonale", 0.4, 5),
                articolo("ABCDEFGHI", "Dado M6", 0.4), maglia};
    }

    // Builds an instalment without an amount; the caller sets residuo. The series may be padded as
    // in "A         ", which prints as "12/A", or empty. A missing due date is passed as nullopt.
    static Scadenze scadenza(const QString& tipoDoc, double numeroDoc, const QString& serieDoc,
                             std::optional<OVDateTime> dataDoc, std::optional<OVDateTime> dataScad) {
        Scadenze row(false, "S1", 1, "00001", "C", false, Scadenze::tipoRata);
        row.tipoDoc = tipoDoc;
        row.numeroDoc = numeroDoc;
        row.serieDoc = serieDoc;
        row.dataDoc = dataDoc;
        row.dataScad = dataScad;
        return row;
    }

    // Two amounts of 0.004 that print as 0,00 and add up to 0,01 with the third; one without due date.
    static QList<Scadenze> estrattoConto() {
        Scadenze fattura =
            scadenza("FT", 12, "A         ", OVDateTime::local(2024, 1, 15), OVDateTime::local(2024, 2, 15));
        // The amounts are added before rounding: 0.004 + 0.004 + 1234.5 = 1234.508 prints as
        // 1.234,51, whereas adding the printed 0,00, 0,00 and 1.234,50 would lose the last cent.
        fattura.residuo = 0.004;
        Scadenze senzaScadenza = scadenza("FT", 13, "", OVDateTime::local(2024, 2, 1), std::nullopt);
        senzaScadenza.residuo = 0.004;
        Scadenze nota =
            scadenza("NC", 1234, "", OVDateTime::local(2024, 3, 10), OVDateTime::local(2024, 4, 10));
        nota.residuo = 1234.5;
        return {fattura, senzaScadenza, nota};
    }

    // The statement gets its party from the caller, so this one is built in memory with just the
    // name and does not depend on the rows that SetUp stores.
    static std::optional<ClientiFornitori> rossi() {
        ClientiFornitori party;
        party.ragSociale = "Ditta Rossi Srl";
        return party;
    }

    // A cash-in of 100 on register 1 and 20 on register 3 that settled two instalments, stored with the
    // negative amounts of settlement rows, beside a row of the other kind that must not print.
    qint64 incasso(const QString& flagCF, const QString& codice, bool isDDT) {
        const qint64 id = company.insert("IncassiPagamenti", {{"flagCF", flagCF},
                                                              {"clienteFornitore", codice},
                                                              {"importoCassa1", 100},
                                                              {"importoCassa3", 20},
                                                              {"isDDT", isDDT ? -1 : 0}});
        // The document mode of the cash-in decides which kind of settlement row belongs to it. The
        // other kind is stored under the same serial, so only the filter on tipo can keep it off
        // the receipt.
        const QString settled = isDDT ? Scadenze::tipoSaldoDDT : Scadenze::tipoSaldo;
        const QString other = isDDT ? Scadenze::tipoSaldo : Scadenze::tipoSaldoDDT;
        // The second instalment is stored before the first, yet the receipt lists document 12
        // before 13, so the printed order cannot come from the order of insertion. The amounts 20
        // and 100 match the two register amounts, and the empty due date is stored as null.
        settlement(id, 2, settled, "FT", 13, "", "2024-02-01 00:00:00", {}, -20);
        settlement(id, 1, settled, "FT", 12, "A", "2024-01-15 00:00:00", "2024-02-15", -100);
        settlement(id, 3, other, "NC", 99, "", "2024-01-20 00:00:00", "2024-01-20", -5);
        return id;
    }

    // Stores one row tied to the cash-in by the serial made from its id. The party is fixed to C
    // and 00001 even when the cash-in belongs to supplier 00002; that receipt still lists the
    // rows, so they are not matched by party.
    void settlement(qint64 id, int numero, const QString& tipo, const QString& tipoDoc, double numeroDoc,
                    const QString& serieDoc, const QString& dataDoc, const QVariant& dataScad,
                    double importo) {
        company.insert("Scadenze", {{"local", -1},
                                    {"serialeScad", Scadenze::serialOf(id)},
                                    {"numeroScad", numero},
                                    {"flagCF", "C"},
                                    {"clienteFornitore", "00001"},
                                    {"tipo", tipo},
                                    {"tipoDoc", tipoDoc},
                                    {"numeroDoc", numeroDoc},
                                    {"serieDoc", serieDoc},
                                    {"dataDoc", dataDoc},
                                    {"dataScad", dataScad},
                                    {"importo", importo}});
    }

    // Passes on the printer of the preferences, which SetUp makes the Bluetooth one. The cpcl
    // argument must be the one given to loadLayout, since it tells takeJob which printer language
    // to expect.
    QString printedInventario(bool cpcl = false) {
        ScriptedViewContext context;
        waitForTask(RecordPrints::inventario(context, PrefManager::printer(), inventario()));
        return takeJob(cpcl);
    }

    QString printedEstrattoConto(bool cpcl = false) {
        ScriptedViewContext context;
        waitForTask(RecordPrints::estrattoConto(context, PrefManager::printer(), estrattoConto(), rossi()));
        return takeJob(cpcl);
    }

    // Unlike the other two prints, this one takes no printer and answers whether it succeeded. The
    // check is an EXPECT, so a failed print still goes on to the text comparison and shows what
    // was printed.
    QString printedRicevuta(qint64 id, bool cpcl = false) {
        ScriptedViewContext context;
        EXPECT_TRUE(waitForTask(IncassiPagamenti::printRicevuta(context, id)));
        return takeJob(cpcl);
    }
};
} // namespace

TEST_F(ReportPrintout, InventoryInEveryRowLength) {
    const ReportLayout layouts[] = {{32, false, "inventario-escpos-32.txt"},
                                    {48, false, "inventario-escpos-48.txt"},
                                    {50, false, "inventario-escpos-50.txt"}};
    for (const ReportLayout& layout : layouts) {
        // The layout is loaded again on each pass because the row length is a parameter and not an
        // argument of the print. The agent is passed here because the default layout has none.
        loadLayout(layout.fontA, layout.cpcl, {{"agente", "AG1"}, {"agenteName", "Mario Rossi"}});
        EXPECT_EQ(printedInventario(layout.cpcl).toStdString(), expectedText(layout.file).toStdString())
            << layout.file;
    }
}

// A CPCL line that begins with "!" is a command: a company name, codes and descriptions that begin so
// print as text, a row keeping its width, and the layout's own commands stay as they are.
TEST_F(ReportPrintout, InventoryTextsThatBeginLikeCpclCommandsPrintAsText) {
    // The default company name is replaced by one that begins like a command and is longer than
    // the 50 characters of a row.
    loadLayout(50, true,
               {{"aziendaName", "! U1 SETMAG 2 2 Forniture Industriali Ditta Demo Srl"},
                {"agente", "AG1"},
                {"agenteName", "! U1 BEEP"}});
    ScriptedViewContext context;

    // The first article has the "!" in its code only, the second in both code and description, so
    // both columns are tried. "!X" also shows the case where no blank follows the mark.
    waitForTask(RecordPrints::inventario(
        context, PrefManager::printer(),
        {articolo("! U1 PR", "Vite M6", 5), articolo("!X", "! U1 SETBOLD 1", 1234.4)}));

    EXPECT_EQ(takeJob(true).toStdString(), expectedText("inventario-comandi-cpcl-50.txt").toStdString());
}

// With the switch on, esistenza replaces esistenzaFisc and is not added to it. The three articles
// hold 5, 0 and 0, so the total is 5; a sum of both figures would be 5 + 1235.2 and print as 1240.
// The row fills 32 characters: 21 of description, 10 blanks and the digit.
TEST_F(ReportPrintout, InventoryShowsOffTheBooksStockOnlyWithTheSwitchOn) {
    loadLayout(32);
    EXPECT_TRUE(printedInventario().contains("{1B}a0Vite M6 zincata a tes          0\n"));
    globals().showExtra = true;
    const QString printed = printedInventario();
    EXPECT_TRUE(printed.contains("{1B}a0Vite M6 zincata a tes          5\n"));
    EXPECT_TRUE(printed.contains("{1B}a2Totale 5\n"));
}

TEST_F(ReportPrintout, InventoryOfTheCodeCustomerHasTheCodeColumnOnNarrowPaper) {
    // The temporary QSettings is destroyed at the end of this statement, which writes the key to
    // the file. Only then is CustomerVariants reset, so that it does not keep an answer from
    // before the change.
    QSettings(AppPaths::preferencesFile(), QSettings::IniFormat)
        .setValue("deployment/customerCodesOndraq", "100000");
    CustomerVariants::resetForTests();
    loadLayout(32);
    const QString printed = printedInventario();
    // The code column takes 7 characters from the description, which shrinks from 21 to 14:
    // "00001" and two blanks, then "Vite M6 zincat", 10 blanks and the quantity again make 32.
    EXPECT_TRUE(printed.contains("{1B}a0Codice Descrizione      Giacenza\n"));
    EXPECT_TRUE(printed.contains("{1B}a000001  Vite M6 zincat          0\n"));
}

// An empty list is still printed: the column heading stands between its two rules and the total
// follows directly. The total is "0" without decimals because decQuantita is 0.
TEST_F(ReportPrintout, EmptyInventoryPrintsHeadingAndZeroTotalWithoutAgent) {
    loadLayout(32);
    ScriptedViewContext context;
    waitForTask(RecordPrints::inventario(context, PrinterType::BLUETOOTH, {}));
    const QString printed = takeJob(false);
    EXPECT_FALSE(printed.contains("Mario Rossi"));
    EXPECT_TRUE(printed.contains("{1B}a1del 15/03/2024 10:30\n"
                                 "{1B}a0{1B}!{00}--------------------------------\n"
                                 "{1B}a0Descrizione             Giacenza\n"
                                 "{1B}a0{1B}!{00}--------------------------------\n"
                                 "{1B}!{08}{1B}a2Totale 0\n"));
}

TEST_F(ReportPrintout, StatementInEveryRowLength) {
    const ReportLayout layouts[] = {{32, false, "estratto-conto-escpos-32.txt"},
                                    {48, false, "estratto-conto-escpos-48.txt"},
                                    {50, false, "estratto-conto-escpos-50.txt"}};
    for (const ReportLayout& layout : layouts) {
        // The footer belongs to the PDF page. It is set here so that the comparison of the whole
        // job covers a layout that has one.
        loadLayout(layout.fontA, layout.cpcl, {{"printEstrattoConto_Footer", "Non stampato su carta"}});
        EXPECT_EQ(printedEstrattoConto(layout.cpcl).toStdString(), expectedText(layout.file).toStdString())
            << layout.file;
    }
}

// Without a party the bold line under "Spett.le" stays, but empty, so the rest of the layout keeps
// its place. The total takes its two decimals from decTotali and reads 0,00.
TEST_F(ReportPrintout, StatementWithoutPartyOrRowsPrintsEmptyNameAndZeroTotal) {
    loadLayout(32);
    ScriptedViewContext context;
    waitForTask(RecordPrints::estrattoConto(context, PrinterType::BLUETOOTH, {}, std::nullopt));
    EXPECT_TRUE(takeJob(false).contains("{1B}a0Spett.le\n"
                                        "{1B}!{08}{1B}a0\n"
                                        "{1B}a0{1B}!{00}--------------------------------\n"
                                        "{1B}!{08}{1B}a1Riepilogo delle scadenze\n"
                                        "{1B}!{00}{1B}a0{1B}!{00}--------------------------------\n"
                                        "{1B}!{08}{1B}a2Totale 0,00\n"));
}

TEST_F(ReportPrintout, CashInReceiptInEveryRowLengthAndDialect) {
    const ReportLayout layouts[] = {{32, false, "ricevuta-incasso-escpos-32.txt"},
                                    {48, false, "ricevuta-incasso-escpos-48.txt"},
                                    {50, false, "ricevuta-incasso-escpos-50.txt"},
                                    {32, true, "ricevuta-incasso-cpcl-32.txt"}};
    loadLayout(32);
    // The cash-in is stored once and printed four times, so each layout shows the same record and
    // differs only in row length and printer language.
    const qint64 id = incasso("C", "00001", false);
    for (const ReportLayout& layout : layouts) {
        loadLayout(layout.fontA, layout.cpcl);
        EXPECT_EQ(printedRicevuta(id, layout.cpcl).toStdString(), expectedText(layout.file).toStdString())
            << layout.file;
    }
}

// The supplier flag changes the title to a payment, and isDDT selects the other kind of rows. The
// stored -100 and -20 print as positive amounts. The description is cut at 21 characters, in the
// middle of the year, to leave room for the amount within 32.
TEST_F(ReportPrintout, PaymentInTransportDocumentModeListsItsOwnKindOfRows) {
    loadLayout(32);
    const QString printed = printedRicevuta(incasso("F", "00002", true));
    EXPECT_TRUE(printed.contains("{1B}!9RICEVUTA DI PAGAMENTO\n"));
    EXPECT_TRUE(printed.contains("{1B}!{08}{1B}a0Fornitore Verdi\n"));
    EXPECT_TRUE(printed.contains("{1B}!{00}{1B}a0FT n 12/A del 15/01/2     100,00\n"
                                 "{1B}a0FT n 13 del 01/02/202      20,00\n"
                                 "{1B}a0{1B}!{00}---"));
}

TEST_F(ReportPrintout, CashInWithoutPartyOrRowsPrintsTheAmountAndAnEmptySummary) {
    loadLayout(32);
    // The party code has no row and no settlements are stored. The write-off and register 2 are
    // added before rounding: 0.004 + 0.004 = 0.008 prints as 0,01, while each one alone would
    // print as 0,00.
    const qint64 id = company.insert("IncassiPagamenti", {{"flagCF", "C"},
                                                          {"clienteFornitore", "99999"},
                                                          {"importoCassaAbbuoni", 0.004},
                                                          {"importoCassa2", 0.004}});
    EXPECT_TRUE(printedRicevuta(id).contains("{1B}!{08}{1B}a0\n"
                                             "{1B}a0{1B}!{00}--------------------------------\n"
                                             "{1B}!{00}{1B}a1Importo {1B}!{08}0,01\n"
                                             "{1B}!{08}{1B}a1Riepilogo delle scadenze\n"
                                             "{1B}!{00}{1B}a0{1B}!{00}---"));
}

TEST_F(ReportPrintout, TheCashInReceiptPrintsOnlyOnTheBluetoothPrinter) {
    loadLayout(32);
    const qint64 id = incasso("C", "00001", false);
    ScriptedViewContext context;
    for (PrinterType printer :
         {PrinterType::NONE, PrinterType::EPSON_ETHERNET, PrinterType::PDF, PrinterType::PRINTHAND}) {
        // The receipt follows the stored preference, so the printer has to be changed there. With
        // another printer the call still answers true: having nothing to print is not a failure,
        // and neither a busy dialog nor a toast appears.
        ASSERT_TRUE(PrefManager::changePrinter(printer));
        EXPECT_TRUE(waitForTask(IncassiPagamenti::printRicevuta(context, id)));
    }
    EXPECT_TRUE(channel->calls.isEmpty());
    EXPECT_TRUE(context.busyDialogs.empty());
    EXPECT_TRUE(context.toasts.empty());
}

// Here the printer is an argument and the preference stays on Bluetooth. That nothing reaches the
// channel shows that the argument decides.
TEST_F(ReportPrintout, WithoutAMainPrinterThatMakesThemNoInventoryOrStatementIsPrinted) {
    loadLayout(32);
    ScriptedViewContext context;
    for (PrinterType printer : {PrinterType::NONE, PrinterType::EPSON_ETHERNET}) {
        waitForTask(RecordPrints::inventario(context, printer, inventario()));
        waitForTask(RecordPrints::estrattoConto(context, printer, estrattoConto(), rossi()));
    }
    EXPECT_TRUE(channel->calls.isEmpty());
    EXPECT_TRUE(context.busyDialogs.empty());
    EXPECT_TRUE(context.toasts.empty());
}

// A printer that is chosen but cannot be reached gives false and one toast, unlike a printer that
// does not make receipts, which gives true in silence.
TEST_F(ReportPrintout, ReceiptThatCannotReachThePrinterAnswersFalse) {
    loadLayout(32);
    const qint64 id = incasso("C", "00001", false);
    channel->throwOnConnect = true;
    ScriptedViewContext context;
    EXPECT_FALSE(waitForTask(IncassiPagamenti::printRicevuta(context, id)));
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Impossibile connettersi al dispositivo di stampa");
}

TEST_F(ReportPrintout, InventoryPage) {
    // The "&" in the agent's name is a character that HTML has to escape, and the whole page is
    // compared.
    loadLayout(32, false, {{"agente", "AG1"}, {"agenteName", "Mario Rossi & C."}});
    PrinterPDFInventario printout(inventario());
    EXPECT_EQ(waitForTask(printout.htmlBody()).toStdString(), expectedPage("inventario.html").toStdString());
}

// The page has the code column even with a row length of 32, where the receipt leaves it out. The
// total row keeps three cells, the first one empty, so the 0 stays under the quantities.
TEST_F(ReportPrintout, EmptyInventoryPageHoldsOnlyTheHeadingAndTotalRows) {
    loadLayout(32);
    PrinterPDFInventario printout({});
    EXPECT_TRUE(waitForTask(printout.htmlBody())
                    .contains("<h2 style=\"text-align: center;\">del 15/03/2024 10:30</h2><table><tr>"
                              "<td width=\"20%\">Codice</td><td width=\"auto\">Descrizione</td>"
                              "<td width=\"20%\" style=\"text-align: right;\">Giacenza</td></tr><tr>"
                              "<td width=\"20%\"></td><td width=\"auto\"><b>Totale</b></td>"
                              "<td width=\"20%\" style=\"text-align: right;\"><b>0</b></td></tr></table>"));
}

// On paper the document reads "FT n 12/A", on the page "FT n° 12/A". The party's name holds "&",
// "<" and ">" so that unescaped text would change the markup.
TEST_F(ReportPrintout, StatementPageKeepsTheDegreeSignAndPrintsTheFooter) {
    loadLayout(32, false, {{"printEstrattoConto_Footer", "Pagamento entro 30 giorni"}});
    ClientiFornitori party;
    party.ragSociale = "Rossi & Figli <Srl>";
    PrinterPDFEstrattoConto printout(estrattoConto(), party);
    EXPECT_EQ(waitForTask(printout.htmlBody()).toStdString(),
              expectedPage("estratto-conto.html").toStdString());
}

// A footer of blanks counts as none: the closing line follows the table directly, with no empty
// paragraph between them. A missing party leaves an empty bold name, as on paper.
TEST_F(ReportPrintout, StatementPageWithoutPartyOrFooter) {
    loadLayout(32, false, {{"printEstrattoConto_Footer", "   "}});
    PrinterPDFEstrattoConto printout({}, std::nullopt);
    const QString body = waitForTask(printout.htmlBody());
    EXPECT_TRUE(body.contains("<p>Spett.le<br><b></b></p>"));
    EXPECT_TRUE(body.contains("<b>0,00</b></td></tr></table><h4 style=\"text-align: center\">powered by"));
}

TEST_F(ReportPrintout, TheStatementPrintsAsAPdfAndTheInventoryCannotBeHandedToPrintHand) {
    loadLayout(32);
    ScriptedViewContext context;
    waitForTask(RecordPrints::estrattoConto(context, PrinterType::PDF, estrattoConto(), rossi()));
    EXPECT_TRUE(context.toasts.empty());
    ASSERT_EQ(context.openedUrls.size(), 1u);
    EXPECT_EQ(context.openedUrls[0].fileName(), "print_EstrattoConto.pdf");
    // Reads the text back from the finished file, so this covers the step from HTML to PDF that
    // the page tests leave out.
    const QString text = reportPdfText(context.openedUrls[0].toLocalFile());
    EXPECT_TRUE(text.contains("Estratto Conto")) << text.toStdString();
    EXPECT_TRUE(text.contains("FT n° 12/A del 15/01/2024")) << text.toStdString();
    EXPECT_TRUE(text.contains("1.234,51")) << text.toStdString();

    // The PDF of the inventory is written, but handing it over fails: the file exists, one error
    // toast appears and no further URL is opened. The same context is used as above, so the count
    // of opened URLs stays at the one of the statement.
    waitForTask(RecordPrints::inventario(context, PrinterType::PRINTHAND, inventario()));
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, reportErroreStampa);
    EXPECT_TRUE(QFile::exists(QDir(AppPaths::tempDir()).filePath("print_InventarioArticoli.pdf")));
    EXPECT_EQ(context.openedUrls.size(), 1u);
    EXPECT_TRUE(channel->calls.isEmpty());
}
