/*
 * Pins the exact characters PrinterBT builds in ESC/POS and in CPCL, and checks how the dialect,
 * the row length and the opening of a printer behave. The loaded parameters decide the dialect and
 * the columns of each font, while PrinterBT itself remembers the last font asked for, so a text
 * depends on both and on the order of the calls before it. Tables of cases and loops over both
 * dialects compare whole texts in the fixture's visible form. The opening tests read instead what
 * the recording channel was asked to do.
 */
#include "PrinterFixture.h"
#include "devices/PrinterBT.h"
#include "support/WaitForTask.h"

#include "core/AppPaths.h"
#include "core/CustomerVariants.h"

#include <QSettings>
#include <functional>

namespace {
// The text ends at its first NUL, so a command that holds a zero byte needs that byte appended as
// a QChar, as modePlain does.
QString esc(const char* text) {
    return QChar(0x1B) + QString::fromLatin1(text);
}

QString blanks(int count) {
    return QString(count, QLatin1Char(' '));
}

QString dashes(int count) {
    return QString(count, QLatin1Char('-'));
}

// The byte after "!" adds up: the cases expect 0x01 for font B and 0x08 for bold, hence 0x09 for
// font B in bold and zero for plain font A.
const QString modePlain = esc("!") + QChar(0x00);
const QString alignLeft = esc("a0");
const QString alignCenter = esc("a1");
// In CPCL a line of text that is not empty stands between these two, mag11 before it and mag00
// after it; a title opens with "SETMAG 1 2" instead but closes with the same mag00.
const QString mag11 = QStringLiteral("! U1 SETMAG 1 1\r\n");
const QString mag00 = QStringLiteral("! U1 SETMAG 0 0\r\n");
const QString powered = QStringLiteral("Powered by www.esempio.it");
// Nine tens and a last nine make 99 characters, more than a row of 32 or 42: the ESC/POS test page
// sends them uncut, leaving the wrapping to the printer.
const QString ruler99 = QStringLiteral("123456789-").repeated(9) + QStringLiteral("123456789");
// The CPCL test page uses 49 characters, also longer than either row.
const QString ruler49 = QStringLiteral("123456789-").repeated(4) + QStringLiteral("123456789");

struct DialectCase {
    const char* name;
    // A function rather than a ready text, because the text must be built after the parameters are
    // loaded and the font is selected; a plain QString would be evaluated while the table is being
    // written.
    std::function<QString()> build;
    QString expected;
};

class PrinterDialects : public PrinterFixture {
protected:
    // Font A of 32 columns, font B of 42; each case starts from font A.
    void expectTexts(const std::vector<DialectCase>& cases, bool cpcl) {
        // Loaded once for the whole table. The blanks after the company name must not reach the
        // paper: the cases expect "Ditta Demo", centred in CPCL on its 10 characters with (32 -
        // 10) / 2 = 11 blanks.
        loadParams({{"printESCPOS_FontA", 32}, {"printESCPOS_FontB", 42}, {"aziendaName", "Ditta Demo   "}},
                   cpcl);
        for (const DialectCase& c : cases) {
            // The selected font outlives a case. Without this call, a case that ends in font B
            // would leave the next one laid out on 42 columns instead of 32.
            PrinterBT::fontA();
            EXPECT_EQ(visible(c.build()), visible(c.expected)) << c.name;
        }
    }
};
} // namespace

// Alignment is a command here, so no blanks are counted for it, and centring wins when right
// alignment is asked for too. An amount fills the row exactly: "Totale" (6) + 20 blanks + one
// separating blank + "12,50" (5) = 32. An amount of 32 characters or more leaves no room for the
// label, which is padded to 6 + 26 = 32 on its own line, and one of 35 is sent whole rather than
// cut.
TEST_F(PrinterDialects, EscPosTexts) {
    expectTexts(
        {
            {"font A", [] { return PrinterBT::fontA(); }, modePlain},
            {"font A bold", [] { return PrinterBT::fontA(true); }, esc("!") + QChar(0x08)},
            {"font B", [] { return PrinterBT::fontB(); }, esc("!") + QChar(0x01)},
            {"font B bold", [] { return PrinterBT::fontB(true); }, esc("!") + QChar(0x09)},
            {"text", [] { return PrinterBT::text("Ciao"); }, alignLeft + "Ciao"},
            {"text right", [] { return PrinterBT::text("Ciao", false, true); }, esc("a2") + "Ciao"},
            {"centre wins", [] { return PrinterBT::text("Ciao", true, true); }, alignCenter + "Ciao"},
            {"line of text", [] { return PrinterBT::textLn("Ciao", true); }, alignCenter + "Ciao\n"},
            {"empty line", [] { return PrinterBT::textLn(); }, alignLeft + "\n"},
            {"title", [] { return PrinterBT::title("Titolo"); },
             alignCenter + alignCenter + esc("!9") + "Titolo\n"},
            {"empty title", [] { return PrinterBT::title(""); },
             alignCenter + alignCenter + esc("!9") + "\n"},
            {"subtitle", [] { return PrinterBT::subtitle("Sotto"); },
             alignCenter + alignCenter + esc("!!") + "Sotto\n"},
            {"company", [] { return PrinterBT::azienda(); }, alignCenter + esc("!!") + "Ditta Demo\n"},
            {"separator", [] { return PrinterBT::line(); }, alignLeft + modePlain + dashes(32) + "\n"},
            {"separator of font B",
             [] {
                 // Called for its side effect alone, since the returned command is dropped: it
                 // makes the row 42 columns long. The expected separator still opens with
                 // modePlain, so the font shows only in the number of dashes.
                 PrinterBT::fontB();
                 return PrinterBT::line();
             },
             alignLeft + modePlain + dashes(42) + "\n"},
            {"feed", [] { return PrinterBT::stepRow(2); }, esc("JZ") + esc("JZ")},
            {"no feed", [] { return PrinterBT::stepRow(0); }, ""},
            {"amount", [] { return PrinterBT::importo("12,50", "Totale"); },
             alignLeft + "Totale" + blanks(20) + " 12,50"},
            {"amount line", [] { return PrinterBT::importoLn("12,50", "Totale"); },
             alignLeft + "Totale" + blanks(20) + " 12,50\n"},
            // The label keeps a line of its own, and the amount takes the next one whole.
            {"amount as wide as the row", [] { return PrinterBT::importo(QString(32, '9'), "Totale"); },
             alignLeft + "Totale" + blanks(26) + "\n" + QString(32, '9')},
            {"amount wider than the row", [] { return PrinterBT::importo(QString(35, '9'), "Totale"); },
             alignLeft + "Totale" + blanks(26) + "\n" + QString(35, '9')},
            {"powered by", [] { return PrinterBT::poweredBy(); },
             alignLeft + esc("!") + QChar(0x01) + powered + "\n"},
            {"start", [] { return PrinterBT::startPrinting(); }, ""},
            {"end", [] { return PrinterBT::endPrinting(); }, ""},
            {"test page", [] { return PrinterBT::testPrinting(); },
             esc("JZ").repeated(3) + modePlain + "FONT A\n" + ruler99 + "\n" + esc("JZ") + esc("!") +
                 QChar(0x01) + "FONT B\n" + ruler99 + "\n" + esc("JZ").repeated(3)},
        },
        false);
}

// Alignment is made of blanks here, rounded down: "Ciao" on 32 columns gets (32 - 4) / 2 = 14 when
// centred and 32 - 4 = 28 on the right, and the powered-by line of 25 characters gets 3. Text
// longer than the row gets none. A text of several lines is padded before its first line only,
// while a subtitle is centred line by line and skips its empty lines. Alignment belongs to textLn:
// text() ignores it. An empty title or subtitle prints nothing, but an empty textLn still feeds
// one line.
TEST_F(PrinterDialects, CpclTexts) {
    expectTexts(
        {
            {"font A", [] { return PrinterBT::fontA(); }, "! U1 SETBOLD 0\r\n" + mag11},
            {"font A bold", [] { return PrinterBT::fontA(true); }, "! U1 SETBOLD 1\r\n" + mag11},
            {"font B bold", [] { return PrinterBT::fontB(true); }, "! U1 SETBOLD 1\r\n" + mag11},
            {"text", [] { return PrinterBT::text("Ciao", true); }, "Ciao"},
            {"line of text", [] { return PrinterBT::textLn("Ciao"); }, mag11 + "Ciao\r\n" + mag00},
            {"centred", [] { return PrinterBT::textLn("Ciao", true); },
             mag11 + blanks(14) + "Ciao\r\n" + mag00},
            {"right", [] { return PrinterBT::textLn("Ciao", false, true); },
             mag11 + blanks(28) + "Ciao\r\n" + mag00},
            {"centred in font B",
             [] {
                 // Both fonts give the same CPCL command, so the row length is the only trace of
                 // font B: (42 - 4) / 2 = 19 blanks.
                 PrinterBT::fontB();
                 return PrinterBT::textLn("Ciao", true);
             },
             mag11 + blanks(19) + "Ciao\r\n" + mag00},
            {"centred over two lines", [] { return PrinterBT::textLn("ab\ncd\r\ne", true); },
             mag11 + blanks(12) + "ab\r\ncd\r\ne\r\n" + mag00},
            {"longer than the row", [] { return PrinterBT::textLn(QString(40, 'x'), true); },
             mag11 + QString(40, 'x') + "\r\n" + mag00},
            {"empty line", [] { return PrinterBT::textLn(); }, "\r\n"},
            {"title", [] { return PrinterBT::title("Titolo"); },
             "! U1 SETMAG 1 2\r\n" + blanks(13) + "Titolo\r\n" + mag00},
            {"empty title", [] { return PrinterBT::title(""); }, ""},
            {"subtitle by lines", [] { return PrinterBT::subtitle("Riga 1\n\nRiga 2\r\n"); },
             mag00 + mag11 + blanks(13) + "Riga 1\r\n" + mag00 + mag11 + blanks(13) + "Riga 2\r\n" + mag00 +
                 mag00},
            {"empty subtitle", [] { return PrinterBT::subtitle(""); }, ""},
            {"company", [] { return PrinterBT::azienda(); }, mag11 + blanks(11) + "Ditta Demo\r\n" + mag00},
            {"separator", [] { return PrinterBT::line(); }, dashes(32) + "\r\n"},
            {"feed", [] { return PrinterBT::stepRow(2); }, "\r\n\r\n"},
            {"no feed", [] { return PrinterBT::stepRow(0); }, ""},
            {"amount", [] { return PrinterBT::importo("12,50", "Totale"); },
             "Totale" + blanks(20) + " 12,50"},
            {"amount line", [] { return PrinterBT::importoLn("12,50", "Totale"); },
             mag11 + "Totale" + blanks(20) + " 12,50\r\n" + mag00},
            {"powered by", [] { return PrinterBT::poweredBy(); }, mag00 + blanks(3) + powered + "\r\n"},
            {"start", [] { return PrinterBT::startPrinting(); }, "! U1 BEGIN-PAGE\r\n! U1 SETLP 7 0 24\r\n"},
            {"end", [] { return PrinterBT::endPrinting(); }, "! U1 END-PAGE\r\n"},
            {"test page", [] { return PrinterBT::testPrinting(); },
             "\r\n\r\n\r\n! U1 SETBOLD 0\r\n" + mag11 + mag11 + "FONT A TEST\r\n" + mag00 + mag11 + ruler49 +
                 "\r\n" + mag00 + "\r\n! U1 SETBOLD 0\r\n" + mag11 + mag11 + "FONT B TEST\r\n" + mag00 +
                 mag11 + ruler49 + "\r\n" + mag00 + "\r\n\r\n\r\n"},
        },
        true);
}

// A CPCL line that begins with "!" is a command: no text line may, whatever a record holds, while the
// commands of the layout stay as they are.
TEST_F(PrinterDialects, CpclTextLinesNeverBeginWithABang) {
    // The guard is one blank before the "!", and these cases fix what it costs. Centring blanks
    // already do the job, so nothing is added after them. In a full row the blank is taken from a
    // gap: 11 characters + 11 blanks + 10 become 12 + 10 + 10, still 32, and a trailing blank is
    // given up in the same way. With no gap to shorten, the row grows to 33 rather than lose a
    // character. The check applies to each line of the text, also after a font change made by the
    // layout.
    expectTexts(
        {
            {"line of text", [] { return PrinterBT::textLn("! U1 BEEP"); }, mag11 + " ! U1 BEEP\r\n" + mag00},
            {"a copy of a command", [] { return PrinterBT::textLn("! U1 SETBOLD 1"); },
             mag11 + " ! U1 SETBOLD 1\r\n" + mag00},
            {"second line of a text", [] { return PrinterBT::textLn("Via Roma\n! U1 BEEP"); },
             mag11 + "Via Roma\r\n ! U1 BEEP\r\n" + mag00},
            {"after the layout's font change",
             [] { return PrinterBT::textLn(PrinterBT::fontA(true) + "! U1 BEEP"); },
             mag11 + "! U1 SETBOLD 1\r\n" + mag11 + " ! U1 BEEP\r\n" + mag00},
            {"centred", [] { return PrinterBT::textLn("! U1 BEEP", true); },
             mag11 + blanks(11) + "! U1 BEEP\r\n" + mag00},
            {"a full row keeps its width",
             [] { return PrinterBT::textLn("!NUOVO Vite" + blanks(11) + "        12"); },
             mag11 + " !NUOVO Vite" + blanks(10) + "        12\r\n" + mag00},
            {"a full row without a gap", [] { return PrinterBT::textLn("!" + QString(31, 'x')); },
             mag11 + " !" + QString(31, 'x') + "\r\n" + mag00},
            {"a row padded to its length", [] { return PrinterBT::textLn("!" + QString(30, 'x') + " "); },
             mag11 + " !" + QString(30, 'x') + "\r\n" + mag00},
            {"amount", [] { return PrinterBT::importoLn("12,50", "!Totale"); },
             mag11 + " !Totale" + blanks(19) + "12,50\r\n" + mag00},
            {"title as long as the row", [] { return PrinterBT::title("!" + QString(31, 'x')); },
             "! U1 SETMAG 1 2\r\n !" + QString(31, 'x') + "\r\n" + mag00},
            {"text", [] { return PrinterBT::text("! U1 BEEP"); }, " ! U1 BEEP"},
        },
        true);
}

// On 16 columns "Totale documento" gives up characters to its amount down to five, enough to read it;
// an amount that leaves it fewer goes on the line below it, ending at the right margin.
TEST_F(PrinterDialects, ALabelStaysReadableBesideItsAmountOrTakesALineAboveIt) {
    // The label gets 16 columns less the amount and one separating blank. With 8 characters of
    // amount it keeps 7, "Totale" and its blank; with 10 it keeps "Total", just enough; with 11
    // only 4 would be left, so the amount moves down behind 16 - 11 = 5 blanks.
    const std::pair<QString, QStringList> cases[] = {
        {"1.234,56", {"Totale  1.234,56"}},
        {"-12.345,67", {"Total -12.345,67"}},
        {"-123.456,78", {"Totale documento", "     -123.456,78"}},
        {"-1.234.567,89", {"Totale documento", "   -1.234.567,89"}},
    };
    for (const bool cpcl : {false, true}) {
        loadParams({{"printESCPOS_FontA", 16}, {"printESCPOS_FontB", 16}}, cpcl);
        PrinterBT::fontA();
        for (const auto& [amount, lines] : cases) {
            // Both dialects must break the label at the same place: only the line ends and the
            // commands around the lines differ.
            const QString expected =
                cpcl ? mag11 + lines.join("\r\n") + "\r\n" + mag00 : alignLeft + lines.join('\n') + '\n';
            EXPECT_EQ(visible(PrinterBT::importoLn(amount, "Totale documento")).toStdString(),
                      visible(expected).toStdString())
                << dialectName(cpcl);
        }
    }
}

// A label keeps five of the characters it prints beside its amount, the blanks among them not counted:
// "Tot. I", never "Tot."; rather than fewer it takes a line of its own.
TEST_F(PrinterDialects, ALabelKeepsFivePrintedCharactersBlanksNotCountedOrTakesALineOfItsOwn) {
    // The room for the label is the columns less the amount and one blank, and what counts is the
    // printed characters within it. On 16 columns "12.345,67" leaves 6, "Tot. I" with five
    // printed, which stays; "123.456,78" leaves 5, "Tot. " with four, which moves. The inner
    // blanks of "IVA   22%" weigh more: room for 7 shows just four printed characters, room for 8
    // shows five. The 32-column cases repeat both limits with longer amounts.
    const struct {
        int columns;
        QString label;
        QString amount;
        // A label on its own line is padded with blanks to the full row, so the trailing blanks in
        // these texts are part of what is checked.
        QStringList lines;
    } cases[] = {
        {16, "Tot. IVA", "12.345,67", {"Tot. I 12.345,67"}},
        {16, "Tot. IVA", "123.456,78", {"Tot. IVA        ", "      123.456,78"}},
        {16, "IVA   22%", "123,45", {"IVA   22% 123,45"}},
        {16, "IVA   22%", "1.234,56", {"IVA   22%       ", "        1.234,56"}},
        {16, "IVA   22%", "123.456,78", {"IVA   22%       ", "      123.456,78"}},
        {32, "Tot. IVA", "-1.234.567.890.123.456,78", {"Tot. I -1.234.567.890.123.456,78"}},
        {32,
         "Tot. IVA",
         "-12.345.678.901.234.567,89",
         {"Tot. IVA                        ", "      -12.345.678.901.234.567,89"}},
        {32, "IVA   22%", "-123.456.789.012.345,67", {"IVA   22 -123.456.789.012.345,67"}},
        {32,
         "IVA   22%",
         "1.234.567.890.123.456,78",
         {"IVA   22%                       ", "        1.234.567.890.123.456,78"}},
    };
    for (const bool cpcl : {false, true}) {
        for (const auto& c : cases) {
            // The columns are parameters and change from case to case, so they are loaded again
            // each time; both fonts get the same width.
            loadParams({{"printESCPOS_FontA", c.columns}, {"printESCPOS_FontB", c.columns}}, cpcl);
            PrinterBT::fontA();
            const QString expected =
                cpcl ? mag11 + c.lines.join("\r\n") + "\r\n" + mag00 : alignLeft + c.lines.join('\n') + '\n';
            EXPECT_EQ(visible(PrinterBT::importoLn(c.amount, c.label)).toStdString(),
                      visible(expected).toStdString())
                << dialectName(cpcl) << ", " << c.columns << " columns";
        }
    }
}

TEST_F(PrinterDialects, SubtitleOfPlovexKeepsThePlainMode) {
    // The code stored here is the matricola that loadParams() gives to a customer without CPCL,
    // which is how the variant comes to apply. The temporary QSettings writes its file when it is
    // destroyed at the end of the statement, before the variants are reset and the parameters
    // loaded.
    QSettings(AppPaths::preferencesFile(), QSettings::IniFormat)
        .setValue("deployment/customerCodesPlovex", "100000");
    CustomerVariants::resetForTests();
    loadParams();
    EXPECT_EQ(visible(PrinterBT::subtitle("Sotto")),
              visible(alignCenter + alignCenter + modePlain + "Sotto\n"));
}

// The dialect is worked out from the parameters current at each call, not fixed at the first one:
// the same stepRow(1) changes its bytes after a reload. Before parameters are loaded it is
// ESC/POS.
TEST_F(PrinterDialects, DialectFollowsTheCustomerAtEachCall) {
    EXPECT_EQ(PrinterBT::btPrinterType(), PrinterBTType::ESCPOS) << "no parameters";
    loadParams({}, true);
    EXPECT_EQ(PrinterBT::btPrinterType(), PrinterBTType::CPCL);
    EXPECT_EQ(PrinterBT::stepRow(1), "\r\n");
    loadParams({}, false);
    EXPECT_EQ(PrinterBT::btPrinterType(), PrinterBTType::ESCPOS);
    EXPECT_EQ(PrinterBT::stepRow(1), esc("JZ"));
}

// A row has 16 columns whenever its parameter gives no usable width: no parameters loaded, a zero,
// or a column left out. Code that divides or pads by the row length relies on never getting zero
// here.
TEST_F(PrinterDialects, RowLengthOfTheCurrentFont) {
    PrinterBT::fontB();
    EXPECT_EQ(PrinterBT::rowLen(), 16) << "no parameters";
    loadParams({{"printESCPOS_FontA", 0}});
    PrinterBT::fontA();
    EXPECT_EQ(PrinterBT::rowLen(), 16) << "zero from the server";
    PrinterBT::fontB();
    EXPECT_EQ(PrinterBT::rowLen(), 16) << "nothing from the server";
    loadParams({{"printESCPOS_FontA", 48}, {"printESCPOS_FontB", 64}});
    // Font B was selected before this reload and is still the current font, so the new width of 64
    // applies at once, without another font call.
    EXPECT_EQ(PrinterBT::rowLen(), 64) << "the font stays as the last text left it";
    PrinterBT::fontA(true);
    EXPECT_EQ(PrinterBT::rowLen(), 48);
}

TEST_F(PrinterDialects, OpeningAnEscPosPrinterPreparesItInFontA) {
    loadParams({{"printESCPOS_FontA", 32}, {"printESCPOS_FontB", 42}});
    // Starts from the wrong font on purpose: the 32 columns checked at the end can then come only
    // from the opening, which selects font A.
    PrinterBT::fontB();
    EXPECT_TRUE(waitForTask(PrinterBT::openPrinter()));
    EXPECT_EQ(channel->calls, QStringList({"connect:00:11:22:33:44:55", "send", "send", "send", "send"}));
    // Four commands in a fixed order, each in a send of its own. The fixture's takeJob() drops
    // exactly these four from an ESC/POS job, so a change in their number must be made there too.
    EXPECT_EQ(channel->sentTexts(), QStringList({esc("@"), esc("S"), esc("2"), modePlain}));
    EXPECT_EQ(PrinterBT::rowLen(), 32);
}

TEST_F(PrinterDialects, EscPosOpeningStopsAtTheFirstRefusal) {
    loadParams();
    // The second send is refused. The channel records it all the same, so two texts are expected,
    // and the remaining two commands must not follow.
    channel->refuseSend = 2;
    EXPECT_FALSE(waitForTask(PrinterBT::openPrinter()));
    EXPECT_EQ(channel->sentTexts(), QStringList({esc("@"), esc("S")}));
}

TEST_F(PrinterDialects, NoAnswerToTheConnectionOpensNothing) {
    for (const bool cpcl : {false, true}) {
        loadParams({}, cpcl);
        // An empty optional stands for no answer at all, which differs from the answer false used
        // in the CPCL test below. Opening fails in both dialects, before any text is sent.
        channel->connectAnswer = std::nullopt;
        EXPECT_FALSE(waitForTask(PrinterBT::openPrinter())) << cpcl;
        EXPECT_TRUE(channel->chunks.empty()) << cpcl;
    }
}

TEST_F(PrinterDialects, CpclOpeningOnlyConnects) {
    loadParams({{"printESCPOS_FontA", 32}, {"printESCPOS_FontB", 42}}, true);
    PrinterBT::fontB();
    // In CPCL even the answer false lets the opening succeed. It sends no commands and leaves the
    // font alone, so font B keeps its 42 columns.
    channel->connectAnswer = false;
    EXPECT_TRUE(waitForTask(PrinterBT::openPrinter()));
    EXPECT_EQ(channel->calls, QStringList({"connect:00:11:22:33:44:55"}));
    EXPECT_EQ(PrinterBT::rowLen(), 42);
}
