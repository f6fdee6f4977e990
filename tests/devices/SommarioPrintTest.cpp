/*
 * Prints the daily summary on each kind of main printer and confirms the day with and without
 * printers. SetUp stores five open movements, and Sommario::printSommario or Sommario::confirm
 * then acts on them according to the printer preferences. Two fake Epson printers, one as main and
 * one as receipt printer, record the requests and give scripted answers, while the view context
 * collects toasts, dialogs and confirmations. A confirmed day is recognised by the gruppo of its
 * rows, which is 0 until the confirmation succeeds.
 */
#include "PrinterFixture.h"
#include "core/Clock.h"
#include "core/PrefManager.h"
#include "data/SqliteConnection.h"
#include "devices/PrinterPDFSommario.h"
#include "models/Sommario.h"
#include "support/FakeEpsonPrinter.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <QFile>
#include <QProcess>

namespace {
using Answer = FakeEpsonPrinter::Answer;

// Puts the text into the attribute as it is, without escaping, so callers pass text that is
// already valid in XML.
QString printNormal(int font, const QString& text) {
    return QStringLiteral("<printNormal Font=\"%1\" Text=\"%2\"/>").arg(font).arg(text);
}

QString spaces(int count) {
    return QString(count, QLatin1Char(' '));
}

// The summary of the fixture's open day as the Epson service must receive it, 46 characters a line.
QString expectedSummary() {
    const QString dashes = printNormal(1, QString(46, QLatin1Char('-')));
    // Headings are centred by blanks on the left only, half of the free space rounded down: the
    // title has 21 characters, (46 - 21) / 2 = 12.5, so 12 blanks. The company name is centred
    // without its trailing blanks, (46 - 12) / 2 = 17.
    QString body = printNormal(4, spaces(12) + "PROSPETTO GIORNALIERO") +
                   printNormal(2, spaces(17) + "Bar Centrale") +
                   printNormal(1, spaces(13) + "del 15/03/2024 18:05");
    body += dashes + printNormal(2, spaces(15) + "Totale documenti") + dashes;
    // A label, the blanks and the amount fill the line exactly: 13 + 27 + 6 = 46 here.
    body += printNormal(1, "Docum. emessi" + spaces(27) + "120,50") +
            printNormal(1, "Docum. ricevuti" + spaces(27) + "0,00");
    body += dashes + printNormal(2, spaces(15) + "Entrate e uscite") + dashes;
    // The cash-ins of the registers and the write-offs count together, 50 + 30 + 0.5 = 80.50, and
    // the payment keeps its minus sign.
    body +=
        printNormal(1, "Incassi" + spaces(34) + "80,50") + printNormal(1, "Pagamenti" + spaces(32) + "-0,50");
    body += dashes + printNormal(2, spaces(15) + "Dettaglio casse") + dashes;
    // The registers follow in the order of their numbers: -1 is the write-offs, then 1, 3 and 9.
    // Register 9 has no name, so its label is empty and 41 blanks stand before the amount.
    body += printNormal(1, "Abbuoni" + spaces(35) + "0,50") +
            printNormal(1, "Contanti" + spaces(33) + "50,00") +
            printNormal(1, "Carta" + spaces(36) + "30,00") + printNormal(1, spaces(41) + "-0,50");
    body += printNormal(1, "") + printNormal(1, "Powered by www.esempio.it") + printNormal(1, "");
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
           "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><beginNonFiscal/>" +
           body + "<endNonFiscal/></s:Body></s:Envelope>";
}

const QString expectedClosing = "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
                                "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                                "<printerFiscalReport><printXZReport operator=\"1\"/></printerFiscalReport>"
                                "</s:Body></s:Envelope>";

// An open day of 120,50 issued, cash-ins on registers 1, 3 and the write-offs, and a payment on a
// register without a name; the main printer's Epson and the receipt printer answer on their own ports.
class SommarioPrint : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        loadParams({{"aziendaName", "Bar Centrale   "},
                    {"printESCPOS_FontA", 32},
                    {"cassa1Name", "Contanti"},
                    {"cassa3Name", "Carta"},
                    {"sede", "S1"},
                    {"puntoCassa", "P1"},
                    {"postazione", 3},
                    {"utente", 7}});
        // The document row has register 0 and does not show up among the registers; it counts only
        // in the total of documents issued.
        addRow("C", 120.5, 0);
        addRow("I", 50, 1);
        addRow("I", 30, 3);
        addRow("I", 0.5, -1);
        addRow("P", -0.5, 9);
        Clock::setNowForTests(QDateTime(QDate(2024, 3, 15), QTime(18, 5)));
        // Both addresses are set, but the printer types are left to the tests, since the types
        // decide which printer is used.
        PrefManager::changePrinterIP(mainPrinter.host());
        PrefManager::changePrinterScontriniIP(receiptPrinter.host());
    }

    // The clock and the preferences are static and outlive the fixture, so a fixed time or a
    // chosen printer would carry over into later tests.
    void TearDown() override {
        Clock::setNowForTests(std::nullopt);
        PrefManager::changePrinter(PrinterType::NONE);
        PrefManager::changePrinterScontrini(PrinterScontriniType::NONE);
        PrinterFixture::TearDown();
    }

    // Stores a movement of the open day: gruppo 0 means that no shift has been stamped on it yet.
    void addRow(const char* tipo, double importo, int cassa) {
        company.insert("Sommario", {{"dataOra", "2024-03-15 09:00:00"},
                                    {"tipo", tipo},
                                    {"importo", importo},
                                    {"descrizione", "Riga"},
                                    {"cassa", cassa},
                                    {"gruppo", 0},
                                    {"flagExtra", 0}});
    }

    // Reads the stamps of the stored rows. The tests compare them with five equal values, one for
    // each row that SetUp adds.
    QList<qint64> gruppi() {
        QList<qint64> values;
        for (const QVariantMap& row : company.rows("Sommario"))
            values << row["gruppo"].toLongLong();
        return values;
    }

    QStringList toasts() const { return toastTexts(context); }

    FakeEpsonPrinter mainPrinter;
    FakeEpsonPrinter receiptPrinter;
    ScriptedViewContext context;
};

TEST_F(SommarioPrint, OnTheBluetoothPrinter) {
    PrefManager::changePrinter(PrinterType::BLUETOOTH);

    EXPECT_TRUE(waitForTask(Sommario::printSommario(context)));
    QFile expected(QStringLiteral(EXPECTED_RECEIPTS_DIR "/sommario-escpos-32.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // The first chunks are the commands that open an ESC/POS printer.
    EXPECT_EQ(visible(channel->sentTexts().mid(4).join(QString())).toStdString(),
              QString::fromUtf8(expected.readAll()).toStdString());
}

TEST_F(SommarioPrint, OnTheEpsonPrinterAsANonFiscalDocument) {
    PrefManager::changePrinter(PrinterType::EPSON_ETHERNET);

    EXPECT_TRUE(waitForTask(Sommario::printSommario(context)));
    const auto received = mainPrinter.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().body.toStdString(), expectedSummary().toStdString());
    // Both fake printers are running, so an empty list here shows that the summary went to the
    // main one alone.
    EXPECT_TRUE(receiptPrinter.received().empty());
    ASSERT_EQ(context.busyDialogs.size(), 1u);
    EXPECT_EQ(context.busyDialogs.front()->title, "Attendere stampa riepilogo...");

    QProcess xmllint;
    xmllint.start("xmllint", {"--noout", "-"});
    xmllint.write(received.front().body);
    // The end of input tells xmllint that the document is complete; without it the tool would wait
    // for more and the ten seconds would run out. The exit code is 0 when the XML is well formed.
    xmllint.closeWriteChannel();
    ASSERT_TRUE(xmllint.waitForFinished(10000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().constData();
}

// A name of 50 characters leaves no room for centring in 46. It must arrive without blanks before
// it and without being cut.
TEST_F(SommarioPrint, ACompanyNameWiderThanTheLineIsSentWhole) {
    const QString name(50, QLatin1Char('A'));
    loadParams({{"aziendaName", name}});
    PrefManager::changePrinter(PrinterType::EPSON_ETHERNET);

    EXPECT_TRUE(waitForTask(Sommario::printSommario(context)));
    ASSERT_EQ(mainPrinter.received().size(), 1u);
    EXPECT_TRUE(QString::fromUtf8(mainPrinter.received().front().body).contains(printNormal(2, name)));
}

TEST_F(SommarioPrint, AsAPdfPage) {
    // Both values are filled in by one arg call, so a percent sign in a label could not be taken
    // for the second marker.
    const QString row =
        "<tr><td width=\"60%\">%1</td><td width=\"auto\" style=\"text-align: right;\">%2</td></tr>";
    const QString table = "<table width=\"100%\" class=\"content\">";
    const QString expected =
        "<h1 style=\"text-align: center;\">Prospetto Giornaliero</h1>"
        "<h2 style=\"text-align: center;\">Bar &amp; Caffè</h2>"
        "<h2 style=\"text-align: center;\">15/03/2024 18:05</h2>"
        "<hr><p><b>Totale Documenti</b></p><hr>" +
        table + row.arg("Documenti Emessi", "120,50") + row.arg("Documenti Ricevuti", "0,00") +
        "</table><br><hr><p><b>Entrate e Uscite</b></p><hr>" + table + row.arg("Incassi", "80,50") +
        row.arg("Pagamenti", "-0,50") + "</table><br><hr><p><b>Dettaglio Casse</b></p><hr>" + table +
        row.arg("Abbuoni", "0,50") + row.arg("Contanti", "50,00") + row.arg("Carta", "30,00") +
        row.arg("", "-0,50") +
        "</table><h4 style=\"text-align: center\">powered by <b>www.esempio.it</b></h4>";
    loadParams({{"aziendaName", "Bar & Caffè"}, {"cassa1Name", "Contanti"}, {"cassa3Name", "Carta"}});

    // The page is built from the same stored totals and compared as HTML first, including the
    // escaped "&" of the company name. The full print below then checks only that a file of the
    // right name is opened.
    PrinterPDFSommario page(waitForTask(Sommario::findTotals()), waitForTask(Sommario::findTotalsCasse()));
    EXPECT_EQ(waitForTask(page.htmlBody()).toStdString(), expected.toStdString());

    PrefManager::changePrinter(PrinterType::PDF);
    EXPECT_TRUE(waitForTask(Sommario::printSommario(context)));
    ASSERT_EQ(context.openedUrls.size(), 1u);
    EXPECT_EQ(context.openedUrls[0].fileName(), "print_Sommario.pdf");
    EXPECT_TRUE(context.toasts.empty());
}

TEST_F(SommarioPrint, EpsonRefusalsAreShownAndConfirmingAsksFirst) {
    PrefManager::changePrinter(PrinterType::EPSON_ETHERNET);
    PrefManager::changePrinterScontrini(PrinterScontriniType::EPSON_ETHERNET);
    mainPrinter.answerWith(Answer::Empty);

    // An empty answer counts as an unknown error and a body that is not XML as a failed
    // connection. Both give a toast with the same first line and the reason on the second.
    EXPECT_FALSE(waitForTask(Sommario::printSommario(context)));
    EXPECT_EQ(toasts(),
              QStringList{"Errore durante la stampa del riepilogo giornaliero\nErrore sconosciuto"});

    mainPrinter.answerWith(Answer::NotXml);
    context.toasts.clear();
    // Confirming prints the summary before it stamps the day, so a refused print ends with nullopt
    // and leaves the five rows at 0. There is one confirmation although two calls were made:
    // printing alone does not ask.
    EXPECT_EQ(waitForTask(Sommario::confirm(context)), std::nullopt);
    EXPECT_EQ(toasts(),
              QStringList{"Errore durante la stampa del riepilogo giornaliero\nConnessione fallita"});
    EXPECT_EQ(context.confirmations.size(), 1);
    EXPECT_EQ(gruppi(), QList<qint64>(5, 0));
    // With a main printer the fiscal closing is not run.
    EXPECT_TRUE(receiptPrinter.received().empty());
}

TEST_F(SommarioPrint, WithOnlyAReceiptPrinterConfirmingRunsTheFiscalClosing) {
    PrefManager::changePrinterScontrini(PrinterScontriniType::EPSON_ETHERNET);
    receiptPrinter.answerWith(Answer::ErrorCode);

    // With no main printer, confirming goes to the fiscal closing instead of the summary. The
    // printer's error code is shown on the second line of the toast, and the day stays open so
    // that it can be confirmed again.
    EXPECT_EQ(waitForTask(Sommario::confirm(context)), std::nullopt);
    EXPECT_EQ(toasts(), QStringList{"Si è verificato un errore durante l'esecuzione della chiusura fiscale\n"
                                    "EPTR_REC_EMPTY"});
    EXPECT_EQ(context.confirmations.size(), 1);
    EXPECT_EQ(gruppi(), QList<qint64>(5, 0));

    receiptPrinter.answerWith(Answer::Success);
    // Drops the request of the failed attempt, so the single request counted below is that of the
    // second one. The context is not cleared, hence two busy dialogs, one for each attempt.
    receiptPrinter.clearRequests();
    EXPECT_EQ(waitForTask(Sommario::confirm(context)), true);
    const auto received = receiptPrinter.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().body.toStdString(), expectedClosing.toStdString());
    EXPECT_TRUE(mainPrinter.received().empty());
    ASSERT_EQ(context.busyDialogs.size(), 2u);
    EXPECT_EQ(context.busyDialogs.back()->title, "Attendere chiusura fiscale...");
    EXPECT_FALSE(gruppi().contains(0));
}

// Without printers nothing can refuse, so the confirmation goes straight to the stamping. The rows
// receive the id of the shift that closes, and a second shift without an end is opened for the
// movements to come.
TEST_F(SommarioPrint, WithoutPrintersConfirmingStampsTheDayAndRollsTheShift) {
    EXPECT_EQ(waitForTask(Sommario::confirm(context)), true);

    const QList<qint64> stamped = gruppi();
    ASSERT_EQ(stamped.size(), 5);
    EXPECT_NE(stamped.first(), 0);
    // The five rows must carry the same stamp, so the day is closed as a whole and not in part.
    EXPECT_EQ(stamped, QList<qint64>(5, stamped.first()));
    const auto turni = company.rows("Turni", "id");
    ASSERT_EQ(turni.size(), 2);
    EXPECT_EQ(turni[0]["id"].toLongLong(), stamped.first());
    EXPECT_FALSE(turni[0]["fine"].isNull());
    EXPECT_TRUE(turni[1]["fine"].isNull());
    EXPECT_TRUE(mainPrinter.received().empty());
    EXPECT_TRUE(receiptPrinter.received().empty());
    EXPECT_TRUE(context.busyDialogs.empty());
}
} // namespace
