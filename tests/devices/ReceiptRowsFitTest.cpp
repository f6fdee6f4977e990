#include "PrinterFixture.h"
#include "ReceiptPaper.h"
#include "data/SqliteConnection.h"
#include "devices/PrintDocBT.h"
#include "devices/PrintEstrattoConto.h"
#include "devices/PrintInventario.h"
#include "devices/PrintSommario.h"
#include "models/Articoli.h"
#include "models/Scadenze.h"
#include "models/SommariCasse.h"
#include "support/WaitForTask.h"

#include <cmath>
#include <random>

namespace {
// The reports print in font A.
::testing::AssertionResult fitsThePaper(const QString& job, bool cpcl, int rowLen) {
    return ReceiptPaper(job, cpcl, rowLen, rowLen).fits();
}

Articoli articolo(const QString& codice, const QString& descrizione, double esistenzaFisc) {
    Articoli articolo(codice);
    articolo.descrizione = descrizione;
    articolo.esistenzaFisc = esistenzaFisc;
    return articolo;
}

QString inventario(const QString& text, double quantity) {
    return PrintInventario::layoutBT({articolo(text, text, quantity)});
}

// A day whose every figure, that of the first register too, is the one given.
QString sommario(double figure) {
    return PrintSommario::layoutBT({{"C", figure}, {"F", 0}, {"I", figure}, {"P", -figure}},
                                   {SommariCasse{1, figure}});
}

// The inventory and the daily summary on paper of 32, 48 and 50 characters in both dialects, with
// quantities and totals of no decimals, the texts of the records beginning with "!": in CPCL such a line
// would run as a command, so it prints a blank further right.
class ReceiptRowsFit : public PrinterFixture {
protected:
    void loadWidth(int fontA, bool cpcl, const QString& cassa1Name = QString()) {
        loadParams({{"aziendaName", "Ditta Demo"},
                    {"decQuantita", 0},
                    {"decTotali", 0},
                    {"printESCPOS_FontA", fontA},
                    {"printESCPOS_FontB", 64},
                    {"cassa1Name", cassa1Name}},
                   cpcl);
    }
};

const QString longText = QStringLiteral("!Bulloneria inox assortita");
const QString longerThanAnyRow = QStringLiteral("!Bulloneria inox assortita zincata a caldo per uso esterno");
} // namespace

TEST_F(ReceiptRowsFit, InventoryAndSummaryRowsFitThePaperWhateverTheirTextsAndFigures) {
    const QString texts[] = {"!", "!X", "! U1 PR", "!A  B", longText, longerThanAnyRow};
    // Figures of 1 to 10 places, "-1.234.567" the widest.
    const double figures[] = {5, -5, 123, -123, 1234, -1234, 123456, -123456, 1234567, -1234567};
    for (const bool cpcl : {false, true}) {
        for (const int width : {32, 48, 50}) {
            for (const QString& text : texts) {
                loadWidth(width, cpcl, text);
                for (const double figure : figures) {
                    SCOPED_TRACE(QStringLiteral("%1, %2 characters, \"%3\", %4")
                                     .arg(dialectName(cpcl))
                                     .arg(width)
                                     .arg(text)
                                     .arg(figure)
                                     .toStdString());
                    EXPECT_TRUE(fitsThePaper(inventario(text, figure), cpcl, width)) << "inventory";
                    EXPECT_TRUE(fitsThePaper(sommario(figure), cpcl, width)) << "summary";
                }
            }
        }
    }
}

// What gives up a character: the description, then the code; the register's name; never a figure.
TEST_F(ReceiptRowsFit, TheTextOfARowGivesUpItsLastCharactersAndTheFiguresNone) {
    struct Case {
        bool cpcl;
        int width;
        QString text;
        double figure;
        bool inventory;
        QString line;
    };
    const Case cases[] = {
        // The blank before "!" and a full row without a gap to give it back: the description gives.
        {true, 32, longText, -1234567, true, " !Bulloneria inox ass -1.234.567"},
        // A code longer than its column takes the room of the description, which gives the last one.
        {true, 50, longText, -1234567, true, " !Bulloneria inox assortita!Bulloneria  -1.234.567"},
        // A code longer than the row less the quantity gives up its own characters.
        {false, 50, longerThanAnyRow, -1234567, true, "!Bulloneria inox assortita zincata a ca -1.234.567"},
        {true, 32, longText, 1234567, false, " !Bulloneria inox asso 1.234.567"},
        {false, 32, longText, -1234567, false, "!Bulloneria inox asso -1.234.567"},
        // A row with a gap gives a blank of it back, as before.
        {true, 48, "!X", -1234567, false, " !X" + QString(35, QLatin1Char(' ')) + "-1.234.567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        loadWidth(c.width, c.cpcl, c.text);
        const QString job = c.inventory ? inventario(c.text, c.figure) : sommario(c.figure);
        const QStringList lines = ReceiptPaper(job, c.cpcl, c.width, c.width).lines();
        EXPECT_TRUE(lines.contains(c.line)) << lines.join('\n').toStdString();
    }
}

// Blanks before a description go before its characters: forty of them and a word still print the word.
TEST_F(ReceiptRowsFit, ADescriptionsLeadingBlanksNeverPushItsTextOffTheRow) {
    const QString description = QString(40, QLatin1Char(' ')) + QStringLiteral("Viti");
    const std::pair<int, QString> cases[] = {
        {32, "                 Viti          5"},
        {16, " Viti          5"},
    };
    for (const bool cpcl : {false, true}) {
        for (const auto& [width, line] : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2 characters").arg(dialectName(cpcl)).arg(width).toStdString());
            loadWidth(width, cpcl);
            const QStringList lines =
                ReceiptPaper(PrintInventario::layoutBT({articolo("A1", description, 5)}), cpcl, width, width)
                    .lines();
            EXPECT_TRUE(lines.contains(line)) << lines.join('\n').toStdString();
        }
    }
}

// With the code column too, and whatever the blanks: sixty of them before a word, plain or no-break, go
// before the word, which prints after the code.
TEST_F(ReceiptRowsFit, ADescriptionsBlanksGoBeforeItsTextAfterTheCodeToo) {
    const QChar noBreak(0x00A0);
    const std::pair<QString, QString> cases[] = {
        {QString(60, QLatin1Char(' ')), QString(28, QLatin1Char(' '))},
        {QString(60, noBreak), QString(28, noBreak)},
        {QString(30, noBreak) + QString(30, QLatin1Char(' ')), QString(28, QLatin1Char(' '))},
    };
    for (const bool cpcl : {false, true}) {
        for (const auto& [blanks, left] : cases) {
            SCOPED_TRACE(QStringLiteral("%1, %2 no-break")
                             .arg(dialectName(cpcl))
                             .arg(blanks.count(noBreak))
                             .toStdString());
            loadWidth(50, cpcl);
            const QString job =
                PrintInventario::layoutBT({articolo("A1", blanks + QStringLiteral("Viti"), 5)});
            const QString line = QStringLiteral("A1     ") + left + QStringLiteral("Viti          5");
            const QStringList lines = ReceiptPaper(job, cpcl, 50, 50).lines();
            EXPECT_TRUE(lines.contains(line)) << lines.join('\n').toStdString();
        }
    }
}

// A no-break space is a blank: a register named "Imponibile" after one keeps five letters beside its
// amount.
TEST_F(ReceiptRowsFit, ALabelKeepsFiveVisibleCharactersWhateverItsBlanks) {
    for (const bool cpcl : {false, true}) {
        SCOPED_TRACE(dialectName(cpcl));
        loadWidth(16, cpcl, QChar(0x00A0) + QStringLiteral("Imponibile"));
        const QStringList lines = ReceiptPaper(sommario(-1234567), cpcl, 16, 16).lines();
        EXPECT_TRUE(lines.contains(QStringLiteral("Impon -1.234.567"))) << lines.join('\n').toStdString();
    }
}

namespace {
// Record texts and figures drawn at random, the same ones at every run.
class RandomRecords {
public:
    // Up to `maxLength` characters, often beginning with "!", with blanks, gaps, letters outside ASCII
    // and control characters.
    QString text(int maxLength) {
        static const QString pool = QStringLiteral("!  abcXYZ0189.,-/*\u00E8\u00B0\x1B\n");
        const int length = between(0, maxLength);
        QString text;
        for (int i = 0; i < length; ++i)
            text += pool[between(0, static_cast<int>(pool.size()) - 1)];
        if (!text.isEmpty() && between(0, 2) == 0)
            text[0] = QLatin1Char('!');
        return text;
    }

    // Up to `digits` whole digits and `decimals` decimals, of either sign.
    double figure(int digits, int decimals) {
        double value = between(0, 9);
        for (int place = 1, count = between(1, digits); place < count; ++place)
            value = value * 10 + between(0, 9);
        for (int place = 0; place < decimals; ++place)
            value += between(0, 9) * std::pow(10.0, -place - 1);
        return between(0, 1) ? -value : value;
    }

    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    std::mt19937 m_random{20240315};
};

// The page widths that the layouts serve: font A and font B.
struct Widths {
    int fontA;
    int fontB;
};

class ReceiptRowsFitAtRandom : public ReceiptRowsFit {
protected:
    void loadRandom(const Widths& widths, bool cpcl, bool gestioneConfezioni = false) {
        QVariantMap columns{
            {"aziendaName", "Ditta Demo"},        {"decQuantita", records.between(0, 3)},
            {"decTotali", records.between(0, 3)}, {"printESCPOS_FontA", widths.fontA},
            {"printESCPOS_FontB", widths.fontB},  {"gestioneConfezioni", gestioneConfezioni ? -1 : 0},
            {"agenteName", "Mario Rossi"},        {"targa", "AB123CD"}};
        for (int cassa = 1; cassa <= 6; ++cassa)
            columns.insert(QStringLiteral("cassa%1Name").arg(cassa), records.text(60));
        loadParams(columns, cpcl);
    }

    QList<Scadenze> scadenze() {
        QList<Scadenze> rows;
        for (int i = records.between(0, 4); i > 0; --i) {
            Scadenze row(false, "S1", i, "00001", "C", false, Scadenze::tipoRata);
            row.tipoDoc = records.text(12);
            row.serieDoc = records.text(12);
            row.numeroDoc = std::abs(records.figure(9, 0));
            row.dataDoc = OVDateTime::local(2024, 1, 15);
            if (records.between(0, 1))
                row.dataScad = OVDateTime::local(2024, 2, 15);
            row.residuo = records.figure(11, 2);
            rows << row;
        }
        return rows;
    }

    // A document of the type that prints prices ("FT") or, with no party, not ("DT"); its descriptions
    // and lot texts shorter than the row of font B, as a longer one prints whole on lines of its own.
    DocT documento(const QString& tipoDoc) {
        DocT doc;
        doc.tipoDoc = tipoDoc;
        doc.tipoDocDescrizione = records.text(60);
        doc.causaleMagDescrizione = "Vendita";
        doc.serieDoc = records.text(10);
        doc.numeroDoc = std::abs(records.figure(9, 0));
        doc.agente = records.between(0, 1) ? QStringLiteral("AG1") : QString();
        doc.flagLordo = records.between(0, 1);
        for (double* amount :
             {&doc.imponibile, &doc.imposta, &doc.totaleDoc, &doc.acconto, &doc.abbuono, &doc.residuo})
            *amount = records.figure(11, 2);
        return doc;
    }

    QList<DocR> righe(const Widths& widths) {
        static const QString lottoTipi[] = {"N", "S", "L", "D", ""};
        QList<DocR> rows;
        for (int i = records.between(1, 4); i > 0; --i) {
            DocR row;
            row.descrizione = records.text(widths.fontB - 1);
            row.articoloCodStrutturato = records.between(0, 1) ? records.text(widths.fontB - 1) : QString();
            row.quantita = records.figure(7, 3);
            row.unitaMisura = records.text(4);
            row.prezzo = records.figure(9, 3);
            row.sconto1 = records.between(0, 100);
            row.sconto2 = records.between(0, 1) ? records.between(0, 100) : 0;
            row.totaleRiga = records.figure(11, 2);
            row.codiceIVA = records.text(5);
            row.articoloLottoTipo = lottoTipi[records.between(0, 4)];
            row.lotto = records.text(std::max(0, widths.fontB - 31));
            row.lottoScadenza = OVDateTime::local(2025, 6, 30);
            row.flagReso = records.between(0, 1);
            row.qtaConf = records.between(0, 1) ? records.figure(7, 3) : 0;
            row.pzXConf = records.figure(7, 3);
            rows << row;
        }
        return rows;
    }

    QList<RiepilogoIVA> riepilogo() {
        QList<RiepilogoIVA> summary;
        for (int i = records.between(0, 3); i > 0; --i)
            summary << RiepilogoIVA{records.between(0, 1) ? QStringLiteral("22") : records.text(8),
                                    records.figure(11, 2), records.figure(11, 2)};
        return summary;
    }

    RandomRecords records;
};
} // namespace

TEST_F(ReceiptRowsFitAtRandom, ReportRowsFitThePaper) {
    for (const bool cpcl : {false, true}) {
        for (const int width : {32, 40, 42, 48, 50, 64}) {
            loadRandom({width, 64}, cpcl);
            for (int round = 0; round < 40; ++round) {
                SCOPED_TRACE(QStringLiteral("%1, %2 characters, round %3")
                                 .arg(dialectName(cpcl))
                                 .arg(width)
                                 .arg(round)
                                 .toStdString());
                const QString inventory = PrintInventario::layoutBT(
                    {articolo(records.text(60), records.text(60), records.figure(7, 3)),
                     articolo(records.text(9), records.text(60), records.figure(7, 3))});
                EXPECT_TRUE(fitsThePaper(inventory, cpcl, width)) << "inventory";
                EXPECT_TRUE(fitsThePaper(PrintEstrattoConto::layoutBT(scadenze(), std::nullopt), cpcl, width))
                    << "statement";
                QList<SommariCasse> casse;
                for (int cassa = 1; cassa <= 6; ++cassa)
                    casse << SommariCasse{cassa, records.figure(11, 2)};
                const QMap<QString, double> totals{{"C", records.figure(11, 2)},
                                                   {"F", records.figure(11, 2)},
                                                   {"I", records.figure(11, 2)},
                                                   {"P", records.figure(11, 2)}};
                EXPECT_TRUE(fitsThePaper(PrintSommario::layoutBT(totals, casse), cpcl, width)) << "summary";
            }
        }
    }
}

// Lines print in font A or B; each must fit the row of its own.
TEST_F(ReceiptRowsFitAtRandom, DocumentRowsFitThePaper) {
    const Widths pages[] = {{32, 42}, {32, 48}, {48, 64}, {50, 52}, {52, 52}, {64, 64}};
    for (const bool cpcl : {false, true}) {
        for (const Widths& widths : pages) {
            for (const bool gestioneConfezioni : {false, true}) {
                loadRandom(widths, cpcl, gestioneConfezioni);
                company.db().execute("DELETE FROM CodiciIVA");
                company.insert("CodiciIVA",
                               {{"codice", "22"}, {"descrizione", records.text(30)}, {"percentuale", 22}});
                for (int round = 0; round < 10; ++round) {
                    SCOPED_TRACE(QStringLiteral("%1, %2 and %3 characters, packs %4, round %5")
                                     .arg(dialectName(cpcl))
                                     .arg(widths.fontA)
                                     .arg(widths.fontB)
                                     .arg(gestioneConfezioni)
                                     .arg(round)
                                     .toStdString());
                    const DocT doc = documento(records.between(0, 1) ? "FT" : "DT");
                    const QString job = waitForTask(PrintDocBT::layout(doc, righe(widths), riepilogo()));
                    EXPECT_TRUE(ReceiptPaper(job, cpcl, widths.fontA, widths.fontB).fits());
                }
            }
        }
    }
}
