#include "PrinterFixture.h"
#include "ReceiptPaper.h"
#include "core/Clock.h"
#include "data/SqliteConnection.h"
#include "devices/PrintDocBT.h"
#include "devices/PrintEstrattoConto.h"
#include "devices/PrintInventario.h"
#include "devices/PrintRicevutaIncasso.h"
#include "devices/PrintSommario.h"
#include "models/Articoli.h"
#include "models/IncassiPagamenti.h"
#include "models/Scadenze.h"
#include "models/SommariCasse.h"
#include "support/WaitForTask.h"

namespace {
// A figure as the receipt must print it; its value is read back from that text.
struct PrintedFigure {
    QString text;
    int decimals;

    double value() const { return QString(text).remove('.').replace(',', '.').toDouble(); }
    QString negated() const { return text.startsWith('-') ? text.mid(1) : '-' + text; }
};

const PrintedFigure figureAmounts[] = {
    {"99.999,99", 2}, {"123.456,78", 2}, {"2.500.000,00", 2}, {"-12.345,67", 2}, {"-2.716,05", 2}};

// Quantities of 1 to 10 places with 0 to 3 decimals.
QList<PrintedFigure> figureQuantities() {
    const QString places[] = {"1",       "12",        "123",        "1.234",       "12.345",
                              "123.456", "1.234.567", "12.345.678", "123.456.789", "1.234.567.890"};
    const QString decimals[] = {"", ",5", ",25", ",125"};
    QList<PrintedFigure> figures;
    for (const QString& integer : places) {
        for (const QString& fraction : decimals)
            figures.append({integer + fraction, static_cast<int>(qMax<qsizetype>(0, fraction.size() - 1))});
    }
    return figures;
}

struct RowLengths {
    int fontA;
    int fontB;
};

// Whether the printed lines hold these lines one after the other; else all the printed lines.
::testing::AssertionResult holdsLines(const QStringList& printed, const QStringList& expected) {
    for (qsizetype at = printed.indexOf(expected.first()); at >= 0;
         at = printed.indexOf(expected.first(), at + 1)) {
        if (printed.mid(at, expected.size()) == expected)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "printed:\n" << printed.join('\n').toStdString();
}

// Records whose figures come from a table, printed on narrow and wide paper in both dialects; among them an
// invoice to "Ditta Rossi Srl" of a sale and a return of the same amounts, VAT at 22%, every total of the
// same amount.
class WholeFigures : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        // No digit of the print time stands whole beside the figures.
        Clock::setNowForTests(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        company.insert("CodiciIVA", {{"codice", "22"}, {"descrizione", "IVA 22%"}, {"percentuale", 22}});
        company.insert(
            "ClientiFornitori",
            {{"fullKey", "C00001"}, {"flagCF", "C"}, {"codice", "00001"}, {"ragSociale", "Ditta Rossi Srl"}});
    }

    static QString blanks(int count) { return QString(count, ' '); }

    void TearDown() override {
        Clock::setNowForTests(std::nullopt);
        PrinterFixture::TearDown();
    }

    void loadPage(const RowLengths& page, bool cpcl, int quantityDecimals = 0, bool saldo = true) {
        loadParams({{"aziendaName", "Ditta Demo"},
                    {"decQuantita", quantityDecimals},
                    {"decTotali", 2},
                    {"decPrezziNetti", 2},
                    {"printESCPOS_FontA", page.fontA},
                    {"printESCPOS_FontB", page.fontB},
                    {"printDoc_SaldoContabile", saldo ? -1 : 0},
                    {"cassa1Name", "Contanti"}},
                   cpcl);
    }

    static DocR riga(const QString& descrizione, double quantita, double amount, bool reso) {
        DocR row;
        row.descrizione = descrizione;
        row.quantita = quantita;
        row.prezzo = amount;
        row.totaleRiga = amount;
        row.codiceIVA = "22";
        row.unitaMisura = "PZ";
        row.flagReso = reso;
        return row;
    }

    static DocT documento(double amount) {
        DocT doc;
        doc.tipoDoc = "FT";
        doc.tipoDocDescrizione = "Fattura";
        doc.causaleMagDescrizione = "Vendita";
        doc.clienteFornitoreKey = "C00001";
        doc.numeroDoc = 7;
        doc.dataDoc = OVDateTime::local(2024, 3, 15);
        doc.flagConfermato = true;
        for (double* total :
             {&doc.imponibile, &doc.acconto, &doc.imposta, &doc.abbuono, &doc.totaleDoc, &doc.residuo})
            *total = amount;
        return doc;
    }

    // The invoice whose amounts are all `amount`, its rows of `quantita`; the party's balance is `amount`.
    QString fattura(double amount, double quantita) {
        company.db().execute("UPDATE ClientiFornitori SET saldoPrevExtra = ?", {amount});
        return waitForTask(PrintDocBT::layout(
            documento(amount),
            {riga("Trapano", quantita, amount, false), riga("Reso avvitatore", quantita, amount, true)},
            {RiepilogoIVA{"22", amount, amount}}));
    }

    static Articoli articolo(const QString& codice, double esistenzaFisc) {
        Articoli articolo(codice);
        articolo.descrizione = "Trapano a percussione";
        articolo.esistenzaFisc = esistenzaFisc;
        return articolo;
    }

    static Scadenze scadenza(double amount) {
        Scadenze row(false, "S1", 1, "00001", "C", false, Scadenze::tipoRata);
        row.tipoDoc = "FT";
        row.numeroDoc = 7;
        row.dataDoc = OVDateTime::local(2024, 3, 15);
        row.dataScad = OVDateTime::local(2024, 4, 15);
        row.residuo = amount;
        return row;
    }

    // A cash-in of `amount` on the first register that settled an instalment of `amount` and gave back one.
    QString ricevuta(double amount) {
        company.db().execute("DELETE FROM IncassiPagamenti");
        company.db().execute("DELETE FROM Scadenze");
        const qint64 id = company.insert(
            "IncassiPagamenti", {{"flagCF", "C"}, {"clienteFornitore", "00001"}, {"importoCassa1", amount}});
        for (const double settled : {amount, -amount})
            company.insert("Scadenze", {{"local", -1},
                                        {"serialeScad", Scadenze::serialOf(id)},
                                        {"numeroScad", settled > 0 ? 1 : 2},
                                        {"flagCF", "C"},
                                        {"clienteFornitore", "00001"},
                                        {"tipo", Scadenze::tipoSaldo},
                                        {"tipoDoc", "FT"},
                                        {"numeroDoc", 7},
                                        {"dataDoc", "2024-03-15 00:00:00"},
                                        {"dataScad", "2024-04-15"},
                                        {"importo", -settled}});
        const std::optional<IncassiPagamenti> incasso = waitForTask(IncassiPagamenti::findById(id));
        return incasso ? waitForTask(PrintRicevutaIncasso::layoutBT(*incasso)) : QString();
    }
};
} // namespace

// Every figure of a record appears whole, with its sign and decimals, and no line runs past the paper: the
// document's prices, row totals, VAT amounts, totals and balance, and its quantities with and without the
// sign of a return, on narrow and wide paper. The amounts of the sale are printed twelve times (price and
// total of the sale, price of the return, taxable and tax amounts, six totals, balance), the return's total
// once with the other sign.
TEST_F(WholeFigures, DocumentFiguresPrintWhole) {
    const RowLengths pages[] = {{32, 32}, {32, 42}, {48, 64}, {50, 52}, {52, 52}, {64, 64}};
    for (const bool cpcl : {false, true}) {
        for (const RowLengths& page : pages) {
            loadPage(page, cpcl);
            for (const PrintedFigure& amount : figureAmounts) {
                SCOPED_TRACE(QStringLiteral("%1, %2 and %3 characters, amount %4")
                                 .arg(dialectName(cpcl))
                                 .arg(page.fontA)
                                 .arg(page.fontB)
                                 .arg(amount.text)
                                 .toStdString());
                const ReceiptPaper paper(fattura(amount.value(), 1), cpcl, page.fontA, page.fontB);
                EXPECT_EQ(paper.wholeCount(amount.text), 12) << paper.lines().join('\n').toStdString();
                EXPECT_EQ(paper.wholeCount(amount.negated()), 1);
                EXPECT_TRUE(paper.fits());
            }
            for (const PrintedFigure& quantity : figureQuantities()) {
                SCOPED_TRACE(QStringLiteral("%1, %2 and %3 characters, quantity %4")
                                 .arg(dialectName(cpcl))
                                 .arg(page.fontA)
                                 .arg(page.fontB)
                                 .arg(quantity.text)
                                 .toStdString());
                loadPage(page, cpcl, quantity.decimals);
                const ReceiptPaper paper(fattura(1, quantity.value()), cpcl, page.fontA, page.fontB);
                EXPECT_EQ(paper.wholeCount(quantity.text), 1) << paper.lines().join('\n').toStdString();
                EXPECT_EQ(paper.wholeCount(quantity.negated()), 1);
                EXPECT_TRUE(paper.fits());
            }
        }
    }
}

// The inventory with a stock, its opposite and the stock again (the total is the stock); the statement with
// an instalment, the same again and its opposite (the total is the instalment); the cash-in receipt of an
// amount that settled an instalment and gave one back; the daily summary with the amount on every line, the
// documents received and the write-offs with the other sign.
TEST_F(WholeFigures, ReportFiguresPrintWhole) {
    for (const bool cpcl : {false, true}) {
        for (const int width : {32, 42, 48, 50, 64}) {
            const RowLengths page{width, width};
            for (const PrintedFigure& quantity : figureQuantities()) {
                SCOPED_TRACE(QStringLiteral("%1, %2 characters, quantity %3")
                                 .arg(dialectName(cpcl))
                                 .arg(width)
                                 .arg(quantity.text)
                                 .toStdString());
                loadPage(page, cpcl, quantity.decimals);
                const double stock = quantity.value();
                const ReceiptPaper inventory(
                    PrintInventario::layoutBT(
                        {articolo("AAA", stock), articolo("BBB", -stock), articolo("CCC", stock)}),
                    cpcl, width, width);
                EXPECT_EQ(inventory.wholeCount(quantity.text), 3)
                    << inventory.lines().join('\n').toStdString();
                EXPECT_EQ(inventory.wholeCount(quantity.negated()), 1);
                EXPECT_TRUE(inventory.fits());
            }
            loadPage(page, cpcl);
            for (const PrintedFigure& amount : figureAmounts) {
                SCOPED_TRACE(QStringLiteral("%1, %2 characters, amount %3")
                                 .arg(dialectName(cpcl))
                                 .arg(width)
                                 .arg(amount.text)
                                 .toStdString());
                const double value = amount.value();
                const ReceiptPaper statement(
                    PrintEstrattoConto::layoutBT({scadenza(value), scadenza(value), scadenza(-value)},
                                                 std::nullopt),
                    cpcl, width, width);
                EXPECT_EQ(statement.wholeCount(amount.text), 3) << statement.lines().join('\n').toStdString();
                EXPECT_EQ(statement.wholeCount(amount.negated()), 1);
                EXPECT_TRUE(statement.fits());

                const ReceiptPaper receipt(ricevuta(value), cpcl, width, width);
                EXPECT_EQ(receipt.wholeCount(amount.text), 2) << receipt.lines().join('\n').toStdString();
                EXPECT_EQ(receipt.wholeCount(amount.negated()), 1);
                EXPECT_TRUE(receipt.fits());

                const ReceiptPaper summary(
                    PrintSommario::layoutBT({{"C", value}, {"F", -value}, {"I", value}, {"P", value}},
                                            {SommariCasse{1, value}, SommariCasse{-1, -value}}),
                    cpcl, width, width);
                EXPECT_EQ(summary.wholeCount(amount.text), 4) << summary.lines().join('\n').toStdString();
                EXPECT_EQ(summary.wholeCount(amount.negated()), 2);
                EXPECT_TRUE(summary.fits());
            }
        }
    }
}

// A sale of 123.456,78 and a return of 12.345,67: both print whole with their signs, the description giving
// up its characters to them on wide paper; the taxable amount of 111.111,11 keeps its first digit.
TEST_F(WholeFigures, ASaleAndAReturnPrintWholeOnNarrowAndWidePaper) {
    DocT doc = documento(0);
    doc.imponibile = 111111.11;
    doc.imposta = 24444.44;
    doc.totaleDoc = doc.residuo = 135555.55;
    const QList<DocR> rows{riga("Trapano", 1, 123456.78, false), riga("Reso avvitatore", 1, 12345.67, true)};
    const QList<RiepilogoIVA> vat{{"22", 111111.11, 24444.44}};
    const auto printed = [&](const RowLengths& page, bool cpcl) {
        loadPage(page, cpcl, 0, false);
        return ReceiptPaper(waitForTask(PrintDocBT::layout(doc, rows, vat)), cpcl, page.fontA, page.fontB)
            .lines();
    };
    const QStringList narrowRows{"Trapano" + blanks(35),
                                 blanks(10) + "1 123.456,78      123.456,78  22",
                                 "Reso avvitatore" + blanks(27),
                                 blanks(10) + "-1 12.345,67      -12.345,67  22",
                                 QString(32, '-'),
                                 "C.I. %       Imponib.    Imposta",
                                 "22  22     111.111,11  24.444,44"};
    const QStringList narrowTotals{"Imponibile 111.111,11",
                                   "Acconto" + blanks(10) + "0,00",
                                   "Imposta" + blanks(5) + "24.444,44",
                                   "Abbuono" + blanks(10) + "0,00",
                                   "Totale" + blanks(5) + "135.555,55",
                                   "Residuo" + blanks(4) + "135.555,55"};
    const QStringList wideRows{
        "Trapano" + blanks(13) + "      1 PZ 123.456,78" + blanks(9) + "123.456,78  22",
        "Reso avvitatore" + blanks(6) + "     -1 PZ 12.345,67" + blanks(9) + "-12.345,67  22",
        QString(48, '-'), "C.I. %     Aliquota IVA       Imponib.   Imposta",
        "22   22    IVA 22%" + blanks(11) + "111.111,11 24.444,44"};
    const QStringList wideTotals{
        "Imponibile 111.111,11" + blanks(5) + "Acconto" + blanks(10) + "0,00",
        "Imposta" + blanks(5) + "24.444,44" + blanks(5) + "Abbuono" + blanks(10) + "0,00",
        "Totale" + blanks(5) + "135.555,55" + blanks(5) + "Residuo" + blanks(4) + "135.555,55"};

    EXPECT_TRUE(holdsLines(printed({32, 42}, false), narrowRows + QStringList{""} + narrowTotals));
    EXPECT_TRUE(holdsLines(printed({48, 64}, false), wideRows + QStringList{""} + wideTotals));
    EXPECT_TRUE(holdsLines(printed({32, 42}, true), narrowRows));
    EXPECT_TRUE(holdsLines(printed({50, 52}, true),
                           {"Trapano " + blanks(6) + "1 PZ 123.456,78" + blanks(9) + "123.456,78  22",
                            "Reso avvi     -1 PZ 12.345,67" + blanks(9) + "-12.345,67  22", QString(50, '-'),
                            "C.I. %     Aliquota IVA       Imponib.   Imposta",
                            "22   22    IVA 22%" + blanks(11) + "111.111,11 24.444,44"}));
}

// Amounts wider than their columns take the room of the labels beside them, and figures that the description
// cannot make room for go on lines of their own, the last ones where their columns end. A sale of
// 1.234.567,125 pieces at 2.500.000,00, a taxable amount of 2.500.000,00 and a balance due of -12.345,67.
TEST_F(WholeFigures, FiguresTakeTheRoomOfTheTextsThenLinesOfTheirOwn) {
    DocT doc = documento(0);
    doc.imponibile = 2500000;
    doc.residuo = -12345.67;
    const QList<DocR> rows{riga("Trapano", 1234567.125, 2500000, false)};
    const auto printed = [&](const RowLengths& page) {
        loadPage(page, false, 3, false);
        return ReceiptPaper(waitForTask(PrintDocBT::layout(doc, rows, {})), false, page.fontA, page.fontB)
            .lines();
    };

    EXPECT_TRUE(
        holdsLines(printed({48, 64}),
                   {"Imponibile 2.500.000,00     Acconto" + blanks(9) + "0,00",
                    "Imposta" + blanks(10) + "0,00" + blanks(5) + "Abbuono" + blanks(10) + "0,00",
                    "Totale" + blanks(11) + "0,00" + blanks(5) + "Residuo" + blanks(4) + "-12.345,67"}));
    EXPECT_TRUE(
        holdsLines(printed({32, 32}), {"Trapano" + blanks(25), blanks(6) + "1.234.567,125 2.500.000,00",
                                       blanks(16) + "2.500.000,00  22"}));
    EXPECT_TRUE(holdsLines(printed({32, 32}), {"Imponibile 2.500.000,00", "Acconto" + blanks(10) + "0,00"}));
    // On wide paper the description keeps what the header leaves it, the figures go below it.
    EXPECT_TRUE(
        holdsLines(printed({50, 52}), {"Trapano     ", blanks(36) + "1.234.567,125 PZ",
                                       blanks(15) + "2.500.000,00" + blanks(9) + "2.500.000,00  22"}));
}

// A CPCL command acts only at the start of a line. The totals print their amounts in bold and the cash-in
// receipt its amount: each change goes on a command line of its own before the row, the label stays
// beside its amount, and no line of text holds a command.
TEST_F(WholeFigures, CpclFontChangesOfARowStandOnLinesOfTheirOwn) {
    const QString regular = "! U1 SETBOLD 0\r\n! U1 SETMAG 1 1\r\n";
    const QString bold = "! U1 SETBOLD 1\r\n! U1 SETMAG 1 1\r\n";
    const QString lineStart = "! U1 SETMAG 1 1\r\n";
    const QString lineEnd = "\r\n! U1 SETMAG 0 0\r\n";
    struct Case {
        int fontA;
        bool document;
        QString rows;
    };
    const Case cases[] = {
        {32, true,
         regular + bold + lineStart + "Imponibile   1.000,00" + lineEnd + regular + bold + lineStart +
             "Acconto      1.000,00" + lineEnd},
        {48, true,
         regular + bold + regular + bold + lineStart + "Imponibile   1.000,00     Acconto      1.000,00" +
             lineEnd + regular + bold + regular + bold + lineStart +
             "Imposta      1.000,00     Abbuono      1.000,00" + lineEnd},
        {32, false, regular + bold + lineStart + blanks(8) + "Importo 1.000,00" + lineEnd},
        {48, false, regular + bold + lineStart + blanks(16) + "Importo 1.000,00" + lineEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 characters, %2")
                         .arg(c.fontA)
                         .arg(c.document ? "document" : "cash-in")
                         .toStdString());
        loadPage({c.fontA, c.fontA}, true);
        const QString job = c.document ? fattura(1000, 1) : ricevuta(1000);
        EXPECT_TRUE(job.contains(c.rows)) << visible(job).toStdString();
        for (const QString& line : job.split("\r\n"))
            EXPECT_TRUE(line.startsWith('!') || !line.contains("! U1")) << line.toStdString();
    }
}

// The narrow VAT line on a font B of 32: code, rate, blanks, taxable amount, tax. The blanks give way to
// wider amounts, but one always parts the rate from the taxable amount; what does not fit beside the code
// goes on the line below it, each figure whole. The tax is 22% of the taxable amount.
TEST_F(WholeFigures, TheNarrowVatLineNeverJoinsTheRateToTheTaxableAmount) {
    struct Case {
        double imponibile;
        double imposta;
        QStringList lines;
    };
    const Case cases[] = {
        {1234567.89, 271604.94, {"22  22   1.234.567,89 271.604,94"}},
        {12345678.90, 2716049.36, {"22  22", blanks(6) + "12.345.678,90 2.716.049,36"}},
        {99999999.99, 22000000.00, {"22  22", blanks(5) + "99.999.999,99 22.000.000,00"}},
        {-1234567.89, -271604.94, {"22  22 -1.234.567,89 -271.604,94"}},
        {-12345678.90, -2716049.36, {"22  22", blanks(4) + "-12.345.678,90 -2.716.049,36"}},
        {-99999999.99, -22000000.00, {"22  22", blanks(3) + "-99.999.999,99 -22.000.000,00"}},
    };
    for (const bool cpcl : {false, true}) {
        loadPage({32, 32}, cpcl, 0, false);
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(dialectName(cpcl)).arg(c.lines.last()).toStdString());
            const QString job = waitForTask(
                PrintDocBT::layout(documento(0), {}, {RiepilogoIVA{"22", c.imponibile, c.imposta}}));
            EXPECT_TRUE(
                holdsLines(ReceiptPaper(job, cpcl, 32, 32).lines(),
                           QStringList{"C.I. %       Imponib.    Imposta"} + c.lines + QStringList{""}));
        }
    }
}
