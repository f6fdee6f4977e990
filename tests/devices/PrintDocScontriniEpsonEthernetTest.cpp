/*
 * Prints fiscal receipts to a fake Epson network printer and checks the XML it receives, the
 * toasts and the busy dialog. A test stores a header with scontrino(), adds rows, sets expenses or
 * payments and calls confirm(), which works out the totals and marks the document confirmed;
 * print() then sends it by id. The received body is compared as text, added up the way a printer
 * would, or parsed by xmllint. One test calls the request builder directly, and the last checks
 * the value formatting without any document.
 */
#include "devices/PrintDocScontriniEpsonEthernet.h"

#include "PrinterFixture.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "support/FakeEpsonPrinter.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace {
using Answer = FakeEpsonPrinter::Answer;

// Each pair is written with a blank in front, so the result can follow a tag name directly. The
// values are not escaped, and the order given is the order searched for, since the caller looks
// for the result as plain text.
QString attributes(std::initializer_list<std::pair<const char*, const char*>> values) {
    QString text;
    for (const auto& [name, value] : values)
        text += QStringLiteral(" %1=\"%2\"").arg(name, value);
    return text;
}

// The receipt as the Epson service must receive it.
const QString expectedReceipt = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
    "<printerFiscalReceipt>"
    "<beginFiscalReceipt operator=\"1\"/>"
    "<printRecItem description=\"Penna &quot;blu&quot; &amp; &lt;rossa&gt;\" quantity=\"1\" "
    "unitPrice=\"3,5\" department=\"01\" justification=\"1\"/>"
    "<printRecItem description=\"Quaderno A4\" quantity=\"2\" unitPrice=\"10\" department=\"01\" "
    "justification=\"1\"/>"
    "<printRecItemAdjustment description=\"Sconto\" adjustmentType=\"3\" amount=\"2\" "
    "department=\"01\" justification=\"2\"/>"
    "<printRecRefund description=\"Gomma\" quantity=\"1\" unitPrice=\"2\" department=\"12\" "
    "justification=\"1\"/>"
    "<printRecItemAdjustment description=\"Sconto\" adjustmentType=\"5\" amount=\"1\" "
    "department=\"12\" justification=\"2\"/>"
    "<printRecItem description=\"Sp. Incasso\" quantity=\"1\" unitPrice=\"2\" department=\"12\" "
    "justification=\"1\"/>"
    "<printRecItem description=\"Sp. Trasporto\" quantity=\"1\" unitPrice=\"5\" department=\"01\" "
    "justification=\"1\"/>"
    "<printRecSubtotalAdjustment operator=\"1\" description=\"Sconto su totale\" "
    "adjustmentType=\"1\" amount=\"-2,05\" justification=\"1\"/>"
    "<printRecTotal operator=\"1\" description=\"Contanti\" payment=\"20\" paymentType=\"1\" "
    "index=\"3\" justification=\"2\"/>"
    "<printRecTotal operator=\"1\" description=\"Abbuono\" payment=\"1\" paymentType=\"4\" "
    "index=\"0\" justification=\"1\"/>"
    "<printRecTotal operator=\"1\" description=\"Non riscosso\" payment=\"4,45\" "
    "paymentType=\"5\" index=\"0\" justification=\"1\"/>"
    "<endFiscalReceipt operator=\"1\"/>"
    "</printerFiscalReceipt></s:Body></s:Envelope>");

double amount(const QStringView text) {
    return text.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// What the printer adds up: items less refunds, less item discounts (given back on refunds), plus the
// subtotal adjustment.
double printedTotal(const QByteArray& xml) {
    QXmlStreamReader reader(xml);
    double total = 0;
    // readNextStartElement() also returns false at each closing tag, so atEnd() decides when the
    // document is over and the check below skips the closing tags. On malformed XML atEnd()
    // becomes true as well, so the loop still ends.
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (!reader.isStartElement())
            continue;
        const auto a = reader.attributes();
        const QStringView name = reader.name();
        // For the fixture receipt: 3,50 + 20,00 - 2,00 for the discount, - 2,00 + 1,00 for the
        // return, + 2,00 + 5,00 of expenses, and - 2,05 on the subtotal, which gives 25,45. The
        // subtotal adjustment already carries its sign and is simply added. Payments are left out,
        // since they do not change the total.
        if (name == u"printRecItem")
            total += amount(a.value("quantity")) * amount(a.value("unitPrice"));
        else if (name == u"printRecRefund")
            total -= amount(a.value("quantity")) * amount(a.value("unitPrice"));
        else if (name == u"printRecItemAdjustment")
            total += (a.value("adjustmentType") == u"5" ? 1 : -1) * amount(a.value("amount"));
        else if (name == u"printRecSubtotalAdjustment")
            total += amount(a.value("amount"));
    }
    return total;
}

// The parser's complaints; empty when the document is well formed.
QString xmllintErrors(const QByteArray& xml) {
    QProcess xmllint;
    // The dash makes xmllint read from standard input, and --noout stops it from echoing the
    // document, so what it writes to standard error is its complaints.
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    xmllint.write(xml);
    // Closing the channel marks the end of the input. Without it xmllint would go on waiting for
    // more and the check would run into the ten-second limit.
    xmllint.closeWriteChannel();
    // False both when the program could not be started and when it took too long. The text
    // returned is not empty, so a machine without xmllint fails the test instead of passing it
    // unnoticed.
    if (!xmllint.waitForFinished(10000))
        return QStringLiteral("xmllint did not run");
    const QString errors = QString::fromUtf8(xmllint.readAllStandardError());
    // A failing exit code is put into the result, so the answer is not empty even if xmllint wrote
    // no message.
    return xmllint.exitCode() == 0 ? errors
                                   : QStringLiteral("exit %1: %2").arg(xmllint.exitCode()).arg(errors);
}

// A confirmed gross receipt paid in cash at tender 63, with a discounted row of two pieces, a discounted
// return, collection and transport expenses, a 10% footer discount, a write-off and a residue.
class ReceiptOnEpson : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        // Tender 63 appears in the receipt as payment type 1 with index 3, while 4 and 5 become
        // types 4 and 5 with index 0. The expected XML depends on these numbers.
        loadParams({{"cassa1Pagamento", "CON"},
                    {"sospesiPagamento", "SOS"},
                    {"tender1", 63},
                    {"tenderAbbuoni", 4},
                    {"tenderSospesi", 5}});
        // repCassa is the department printed on each row: 1 is written as 01, 12 stays as it is,
        // and the blank one stored for code 00 falls back to 01.
        company.insert(
            "CodiciIVA",
            {{"codice", "22"}, {"descrizione", "IVA 22%"}, {"percentuale", 22}, {"repCassa", "1"}});
        company.insert(
            "CodiciIVA",
            {{"codice", "10"}, {"descrizione", "IVA 10%"}, {"percentuale", 10}, {"repCassa", "12"}});
        company.insert("CodiciIVA",
                       {{"codice", "00"}, {"descrizione", "Esente"}, {"percentuale", 0}, {"repCassa", " "}});
        company.insert("Pagamenti", {{"codice", "CON"}, {"descrizione", "Contanti"}, {"tipo", "CO"}});
        company.insert("TipiDoc", {{"codice", "SC"}, {"descrizione", "Scontrino"}});
        company.insert("CausaliMag",
                       {{"codice", "VEN"}, {"descrizione", "Vendita"}, {"flagCF", "C"}, {"tipoMov", "S"}});
        company.insert(
            "ClientiFornitori",
            {{"fullKey", "C00001"}, {"flagCF", "C"}, {"codice", "00001"}, {"ragSociale", "Banco"}});
        // Sends receipts to the fake printer, which as a member already exists when SetUp runs.
        // The setting is not part of the fixture, so TearDown switches it off again.
        PrefManager::changePrinterScontrini(PrinterScontriniType::EPSON_ETHERNET);
        PrefManager::changePrinterScontriniIP(printer.host());
    }

    void TearDown() override {
        PrefManager::changePrinterScontrini(PrinterScontriniType::NONE);
        PrinterFixture::TearDown();
    }

    // Stores one row with its amounts worked out. The document needs its id first, so scontrino()
    // has to come before, and confirm() after the last row, or the totals would miss it.
    static void addRow(const DocT& doc, const char* descrizione, double quantita, double prezzo,
                       const char* codiceIVA, double sconto1 = 0, bool reso = false) {
        DocR row(doc.id);
        row.descrizione = descrizione;
        row.quantita = quantita;
        row.prezzo = prezzo;
        row.codiceIVA = codiceIVA;
        row.sconto1 = sconto1;
        row.flagReso = reso;
        row.recalc();
        waitForTask(row.save());
    }

    DocT scontrino() {
        DocT doc;
        doc.tipoDoc = "SC";
        doc.causaleMag = "VEN";
        doc.clienteFornitoreKey = "C00001";
        doc.dataDoc = OVDateTime::local(2024, 3, 15, 10, 30);
        doc.numeroDoc = 5;
        // Prices include VAT, so the document's total is the sum of the rows and expenses after
        // discounts, with no VAT added on top.
        doc.flagLordo = true;
        doc.pagamento = "CON";
        waitForTask(doc.save());
        return doc;
    }

    // Works the totals out and stores the header confirmed; paid in full, the down payment is the total.
    void confirm(DocT& doc, bool paidInFull = false) {
        // The order matters: the down payment can copy the total only once it is worked out, and
        // the residue depends on both. Saving comes last so that the stored header holds the final
        // amounts.
        doc.recalcAll(*OVMDatabase::dbEx());
        if (paidInFull)
            doc.acconto = doc.totaleDoc;
        doc.recalcResiduo();
        waitForTask(doc.save());
        // Set with SQL after the save, so the doc object itself does not see the new flag.
        company.db().execute("UPDATE DocT SET flagConfermato = -1 WHERE id = ?", {doc.id});
    }

    qint64 fixtureReceipt() {
        DocT doc = scontrino();
        addRow(doc, "Penna \"blu\" & <rossa>", 1, 3.5, "22");
        addRow(doc, "Quaderno A4", 2, 10, "22", 10);
        // A return discounted by half: 2,00 less 50% counts as -1,00. The receipt shows it as a
        // refund of 2,00 with an adjustment of 1,00 that gives the discount back.
        addRow(doc, "Gomma", 1, 2, "10", 50, true);
        doc.speseIncasso = 2;
        doc.ivaSpeseI = "10";
        doc.speseTrasporto = 5;
        doc.ivaSpeseT = "22";
        // The discount applies to the rows and not to the expenses: 3,50 + 18,00 - 1,00 = 20,50,
        // of which 10% is the 2,05 on the receipt's subtotal.
        doc.scontoPiede = 10;
        doc.acconto = 20;
        doc.abbuono = 1;
        confirm(doc);
        // 22%: (3,50 + 18,00) less 10% + 5,00 = 24,35; 10%: -1,00 less 10% + 2,00 = 1,10.
        EXPECT_DOUBLE_EQ(doc.totaleDoc, 25.45);
        // The residue is what the down payment and the write-off leave open: 25,45 - 20,00 - 1,00
        // = 4,45. The receipt prints these three amounts as separate payments.
        EXPECT_DOUBLE_EQ(doc.residuo, 4.45);
        return doc.id;
    }

    bool print(qint64 id) { return waitForTask(DocT::printDocumento(context, id)); }

    QStringList toasts() const { return toastTexts(context); }

    // GoogleTest builds a new fixture for each test, so received requests, chosen answers and
    // toasts do not carry over from one test to the next.
    FakeEpsonPrinter printer;
    ScriptedViewContext context;
};

TEST_F(ReceiptOnEpson, TheReceiptReachesThePrinterAndAddsUpToTheDocumentsTotal) {
    const qint64 id = fixtureReceipt();

    EXPECT_TRUE(print(id));
    const auto received = printer.received();
    // ASSERT stops the test here if nothing arrived, because calling front() on an empty list
    // would be undefined.
    ASSERT_EQ(received.size(), 1u);
    const QByteArray body = received.front().body;
    EXPECT_EQ(body.toStdString(), expectedReceipt.toStdString());
    EXPECT_EQ(xmllintErrors(body), QString());
    // The amounts are added as doubles, and values such as 2,05 have no exact binary form, hence
    // the small tolerance.
    EXPECT_NEAR(printedTotal(body), 25.45, 1e-9);
    EXPECT_EQ(received.front().header("content-type"), "text/xml");
    ASSERT_EQ(context.busyDialogs.size(), 1u);
    EXPECT_EQ(context.busyDialogs.front()->title, "Attendere stampa scontrino...");
    EXPECT_FALSE(context.busyDialogs.front()->open);
    EXPECT_TRUE(context.toasts.empty());
}

// 3 x 9,99 at 15% is 25,4745 before rounding; the document's row total is 25,47, and so must the
// receipt's row be: a discount of 4,50 on the 29,97 the printer works out, not 4,496.
TEST_F(ReceiptOnEpson, EachDiscountedRowComesToTheDocumentsRoundedRowTotal) {
    DocT doc = scontrino();
    addRow(doc, "Articolo A", 3, 9.99, "22", 15);
    addRow(doc, "Articolo B", 2, 9.75, "22");
    // Paid in full, so the down payment equals 25,47 + 19,50 = 44,97, nothing is left open and the
    // expected receipt has a single payment line.
    confirm(doc, true);
    ASSERT_DOUBLE_EQ(doc.totaleDoc, 44.97);

    EXPECT_TRUE(print(doc.id));

    const auto received = printer.received();
    ASSERT_EQ(received.size(), 1u);
    const QByteArray body = received.front().body;
    EXPECT_EQ(body.toStdString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
              "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
              "<printerFiscalReceipt>"
              "<beginFiscalReceipt operator=\"1\"/>"
              "<printRecItem description=\"Articolo A\" quantity=\"3\" unitPrice=\"9,99\" department=\"01\" "
              "justification=\"1\"/>"
              "<printRecItemAdjustment description=\"Sconto\" adjustmentType=\"3\" amount=\"4,5\" "
              "department=\"01\" justification=\"2\"/>"
              "<printRecItem description=\"Articolo B\" quantity=\"2\" unitPrice=\"9,75\" department=\"01\" "
              "justification=\"1\"/>"
              "<printRecTotal operator=\"1\" description=\"Contanti\" payment=\"44,97\" paymentType=\"1\" "
              "index=\"3\" justification=\"2\"/>"
              "<endFiscalReceipt operator=\"1\"/>"
              "</printerFiscalReceipt></s:Body></s:Envelope>");
    EXPECT_NEAR(printedTotal(body), 44.97, 1e-9);
}

// A description can hold any character the server stores; XML cannot carry control characters, and the
// printer would print a line feed.
TEST_F(ReceiptOnEpson, ControlCharactersOfADescriptionReachThePrinterAsBlanks) {
    DocT doc = scontrino();
    // The literal is broken after \x1b because the E that follows is a hex digit and would be read
    // as part of the escape.
    addRow(doc,
           "Penna\x1b"
           "E\r\nblu\x1d!\x11",
           1, 2, "22");
    confirm(doc);

    EXPECT_TRUE(print(doc.id));

    const auto received = printer.received();
    ASSERT_EQ(received.size(), 1u);
    const QByteArray body = received.front().body;
    // Each control character becomes one blank and none is dropped: the carriage return and line
    // feed leave two, and the last character leaves one before the closing quote.
    EXPECT_TRUE(body.contains("<printRecItem description=\"Penna E  blu ! \" quantity=\"1\""))
        << body.toStdString();
    EXPECT_EQ(xmllintErrors(body), QString());
}

TEST_F(ReceiptOnEpson, PrinterFailuresAreShownAndLeaveTheDocumentConfirmed) {
    const qint64 id = fixtureReceipt();
    struct Case {
        Answer answer;
        const char* toast;
    } cases[] = {
        {Answer::NoCode, "Errore durante la stampa dello scontrino\nErrore sconosciuto"},
        {Answer::ErrorCode, "Errore durante la stampa dello scontrino\nEPTR_REC_EMPTY"},
        {Answer::Nothing, "Errore durante la stampa dello scontrino\nConnessione fallita"},
    };
    // The same document is printed again in each round, so a failure must not stop a later
    // attempt. The toasts are cleared each time, because the check expects exactly one.
    for (const Case& c : cases) {
        printer.answerWith(c.answer);
        context.toasts.clear();
        EXPECT_FALSE(print(id)) << c.toast;
        EXPECT_EQ(toasts(), QStringList{c.toast});
    }

    // A printer that refuses the connection has to give the same message as one that accepts it
    // and does not answer.
    printer.setRefusingConnections(true);
    context.toasts.clear();
    EXPECT_FALSE(print(id));
    EXPECT_EQ(toasts(), QStringList{"Errore durante la stampa dello scontrino\nConnessione fallita"});
    // After four failed prints the flag must still be the -1 that confirm() stored.
    EXPECT_EQ(company.rows("DocT").first()["flagConfermato"].toInt(), -1);
}

TEST_F(ReceiptOnEpson, ExpensesDepartmentsAndTendersFollowTheirRules) {
    DocT doc = scontrino();
    addRow(doc, "Pane", 3, 1.25, "00");
    // Three pieces at 1,25 are 3,75, and this expense brings the total to 2,75, which is also the
    // amount paid. A negative expense is written as a refund element and not as an item.
    doc.speseVarie = -1;
    doc.ivaSpeseV = "00";
    // A VAT code alone is not enough for a line: the transport amount was never set, so no
    // transport expense may appear in the XML.
    doc.ivaSpeseT = "22";
    confirm(doc, true);

    // Builds the XML without sending it, so the printer plays no part here and the checks look for
    // single elements in the text.
    const QString xml = QString::fromUtf8(waitForTask(PrintDocScontriniEpsonEthernet::request(doc, {})));
    EXPECT_TRUE(xml.contains("<printRecRefund" +
                             attributes({{"description", "Sp. Varie"},
                                         {"quantity", "1"},
                                         {"unitPrice", "-1"},
                                         {"department", "01"},
                                         {"justification", "1"}}) +
                             "/>"))
        << qPrintable(xml);
    EXPECT_FALSE(xml.contains("Sp. Trasporto"));
    EXPECT_FALSE(xml.contains("Sp. Incasso"));
    EXPECT_FALSE(xml.contains("printRecSubtotalAdjustment"));
    // Paid in full, so there is one payment line and none for a write-off or a residue.
    EXPECT_EQ(xml.count("<printRecTotal "), 1);
    EXPECT_TRUE(xml.contains("description=\"Contanti\" payment=\"2,75\""));
}

TEST_F(ReceiptOnEpson, ADownPaymentWithoutPaymentTermsSendsNothing) {
    DocT doc = scontrino();
    addRow(doc, "Pane", 1, 2, "00");
    // Only CON is stored in Pagamenti, so this code finds no payment terms. With a down payment to
    // describe, printing stops before anything is sent, and the toast speaks of an internal error
    // and not of the printer.
    doc.pagamento = "XXX";
    doc.acconto = 2;
    confirm(doc);

    EXPECT_FALSE(print(doc.id));
    EXPECT_TRUE(printer.received().empty());
    EXPECT_EQ(toasts(), QStringList{"Si è verificato un errore interno durante la stampa dello scontrino"});
}

TEST_F(ReceiptOnEpson, NoReceiptPrinterPrintsNothing) {
    PrefManager::changePrinterScontrini(PrinterScontriniType::NONE);
    // With no receipt printer chosen, printing counts as a success, not as a failure: nothing is
    // sent and no dialog opens.
    EXPECT_TRUE(print(fixtureReceipt()));
    EXPECT_TRUE(printer.received().empty());
    EXPECT_TRUE(context.busyDialogs.empty());
}

// These functions need neither a database nor a printer, so this is a plain TEST without the
// fixture.
TEST(EpsonReceiptValues, AmountsDepartmentsAndTenders) {
    // Values are rounded to three decimals and lose trailing zeros: 1234567,8915 becomes
    // 1234567,892, 2 has no comma at all, and 0,0004 is rounded down to 0. Thousands are not
    // separated.
    const std::pair<double, const char*> amounts[] = {
        {1234.5, "1234,5"}, {2, "2"},     {0.125, "0,125"}, {-3.2, "-3,2"}, {1234567.8915, "1234567,892"},
        {0, "0"},           {0.0004, "0"}};
    for (const auto& [value, text] : amounts)
        EXPECT_EQ(PrintDocScontriniEpsonEthernet::fmtValue(value), text) << value;

    // A single digit is filled up to two, longer codes are left uncut, and an empty or blank code
    // becomes 01.
    const std::pair<const char*, const char*> departments[] = {
        {"1", "01"}, {"12", "12"}, {"123", "123"}, {"", "01"}, {"  ", "01"}};
    for (const auto& [repCassa, text] : departments)
        EXPECT_EQ(PrintDocScontriniEpsonEthernet::reparto(repCassa), text) << repCassa;

    // Tenders up to 50 are the payment type itself, with index 0. Above that, 50 is taken off and
    // the two digits left are type and index: 63 - 50 = 13 gives type 1 and index 3, and 55 gives
    // 0 and 5.
    const std::tuple<qint64, const char*, const char*> tenders[] = {
        {1, "1", "0"}, {50, "50", "0"}, {51, "0", "1"}, {55, "0", "5"}, {63, "1", "3"}, {0, "0", "0"}};
    for (const auto& [tender, type, index] : tenders) {
        EXPECT_EQ(PrintDocScontriniEpsonEthernet::rcPaymentType(tender), type) << tender;
        EXPECT_EQ(PrintDocScontriniEpsonEthernet::rcPaymentIndex(tender), index) << tender;
    }
}
} // namespace
