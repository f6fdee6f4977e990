#include "PrinterFixture.h"
#include "ReceiptPaper.h"
#include "core/Clock.h"
#include "data/SqliteConnection.h"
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

// Records whose figures come from a table, printed on narrow and wide paper in both dialects.
class WholeFigures : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        // No digit of the print time stands whole beside the figures.
        Clock::setNowForTests(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        company.insert(
            "ClientiFornitori",
            {{"fullKey", "C00001"}, {"flagCF", "C"}, {"codice", "00001"}, {"ragSociale", "Ditta Rossi Srl"}});
    }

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

// The inventory with a stock, its opposite and the stock again (the total is the stock); the statement
// with an instalment, the same again and its opposite (the total is the instalment); the cash-in receipt
// of an amount that settled an instalment and gave one back; the daily summary with the amount on every
// line, the documents received and the write-offs with the other sign.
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
