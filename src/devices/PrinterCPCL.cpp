/*
 * Builds print jobs as lines of text between one-line commands, with alignment done by counted
 * blanks. The font calls choose the row length, which then decides padding, centring and
 * separators. Texts pass through asText on their way into the job, so that a line starting with an
 * exclamation mark is not run as a command. A piece made with text or importo needs its line ended
 * before a piece that opens with a command, or that command prints as text.
 */
#include "devices/PrinterCPCL.h"

#include "core/PrefManager.h"
#include "devices/Tessilink.h"

#include <algorithm>
#include <iterator>

namespace {
const QString crlf = QStringLiteral("\r\n");

const QString setBold1 = QStringLiteral("! U1 SETBOLD 1");
const QString setBold0 = QStringLiteral("! U1 SETBOLD 0");
const QString setMag11 = QStringLiteral("! U1 SETMAG 1 1");
const QString setMag00 = QStringLiteral("! U1 SETMAG 0 0");
const QString setMag12 = QStringLiteral("! U1 SETMAG 1 2");
const QString beginPage = QStringLiteral("! U1 BEGIN-PAGE");
const QString lineSpacing = QStringLiteral("! U1 SETLP 7 0 24");
const QString endPage = QStringLiteral("! U1 END-PAGE");
// asText lets just these lines pass unchanged. A command missing here would get a blank in front
// when a layout prints it as a text, and would then come out on paper.
const QString ownCommands[] = {setBold1, setBold0,  setMag11,    setMag00,
                               setMag12, beginPage, lineSpacing, endPage};

QString command(const QString& text) {
    return text + crlf;
}

QString spaces(qsizetype count) {
    // A text wider than the row gives a negative count and so no padding.
    return count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

// Each LF without a CR before it becomes CR LF.
QString normalisedLineEnds(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r')))
            result += QLatin1Char('\r');
        result += text[i];
    }
    return result;
}

// A whole line ended by CR LF that is one of the dialect's own commands.
bool isOwnCommand(QStringView line) {
    return line.endsWith(crlf) && std::find(std::begin(ownCommands), std::end(ownCommands),
                                            line.chopped(crlf.size())) != std::end(ownCommands);
}

// The blank before the line would push a full row past the margin, where the printer wraps it: the
// row gives up a blank of its first gap of two or more instead, so that its columns stay in place, or
// else the blank that pads it at its end.
QString withBlankBefore(QStringView line, int rowLen) {
    QString text = QStringLiteral(" ");
    text += line;
    if (text.size() <= rowLen)
        return text;
    // The search starts at 1 to pass over the blank just added. In a row of 16, an exclamation
    // mark with three letters, 8 blanks and 9,00 fill the row, and the new blank makes 17; taking
    // one from the gap brings back 16 and keeps 9,00 at the right margin.
    const qsizetype gap = text.indexOf(QStringLiteral("  "), 1);
    if (gap > 0)
        text.remove(gap, 1);
    else if (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    // A full row with neither kind of blank keeps the extra character, which printedWidth counts
    // as well.
    return text;
}
} // namespace

PrinterCPCL& PrinterCPCL::instance() {
    static PrinterCPCL printer;
    return printer;
}

QString PrinterCPCL::font(bool bold) const {
    return command(bold ? setBold1 : setBold0) + command(setMag11);
}

QString PrinterCPCL::asText(const QString& text) const {
    QString result;
    result.reserve(text.size() + 1);
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = lineFeed < 0 ? text.size() : lineFeed + 1;
        const QStringView line = QStringView(text).sliced(start, next - start);
        start = next;
        if (!line.startsWith(QLatin1Char('!')) || isOwnCommand(line)) {
            result += line;
            continue;
        }
        // The ending of 2, 1 or 0 characters is set aside, so that withBlankBefore measures only
        // what prints and finds a padding blank at the true end of the row.
        const qsizetype ending = line.endsWith(crlf) ? crlf.size() : line.endsWith(QLatin1Char('\n')) ? 1 : 0;
        result += withBlankBefore(line.chopped(ending), rowLen());
        result += line.last(ending);
    }
    return result;
}

QString PrinterCPCL::centring(const QString& text) const {
    // An odd blank falls to the right: 7 characters in a row of 16 get 4 blanks in front.
    return spaces((rowLen() - text.size()) / 2);
}

QString PrinterCPCL::fontA(bool bold) {
    setCurrentFont(PrinterBTFont::FONT_A);
    return font(bold);
}

QString PrinterCPCL::fontB(bool bold) {
    setCurrentFont(PrinterBTFont::FONT_B);
    return font(bold);
}

QString PrinterCPCL::text(const QString& text, bool, bool) const {
    return text.isNull() ? QStringLiteral("") : asText(text);
}

QString PrinterCPCL::textLn(const QString& text, bool center, bool right) const {
    if (text.isEmpty())
        return crlf;
    // Centring wins when both flags are set. Padding goes in before asText, so a padded line that
    // starts with an exclamation mark needs no further blank. The size is that of the whole text,
    // and only its first line is padded.
    const QString padding = center ? centring(text) : right ? spaces(rowLen() - text.size()) : QString();
    return command(setMag11) + normalisedLineEnds(asText(padding + text)) + crlf + command(setMag00);
}

QString PrinterCPCL::title(const QString& text) const {
    if (text.isEmpty())
        return QString();
    return command(setMag12) + asText(centring(text) + text) + crlf + command(setMag00);
}

QString PrinterCPCL::subtitle(const QString& text) const {
    if (text.isEmpty())
        return QString();
    QString result = command(setMag00);
    // Each line is centred on its own, and a CR left over from a CR LF is removed because it would
    // count as a character.
    for (QString piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        piece.remove(QLatin1Char('\r'));
        result += textLn(piece, true, false);
    }
    return result + command(setMag00);
}

QString PrinterCPCL::azienda() const {
    const QString name = aziendaName();
    return command(setMag11) + asText(centring(name) + name) + crlf + command(setMag00);
}

QString PrinterCPCL::line() const {
    return QString(std::max(0, rowLen()), QLatin1Char('-')) + crlf;
}

QString PrinterCPCL::stepRow(int count) const {
    return crlf.repeated(std::max(0, count));
}

QString PrinterCPCL::importo(const QString& amount, const QString& label) const {
    return asText(importoRow(amount, label));
}

QString PrinterCPCL::importoLn(const QString& amount, const QString& label) const {
    // textLn runs asText a second time, which changes nothing: a line that began with an
    // exclamation mark now begins with a blank.
    return textLn(importo(amount, label), false, false);
}

QString PrinterCPCL::poweredBy() const {
    const QString text = poweredByText();
    return command(setMag00) + asText(centring(text) + text) + crlf;
}

QString PrinterCPCL::startPrinting() const {
    return command(beginPage) + command(lineSpacing);
}

QString PrinterCPCL::endPrinting() const {
    return command(endPage);
}

QString PrinterCPCL::testPrinting() {
    QString page = stepRow(3) + fontA(false) + textLn(QStringLiteral("FONT A TEST"), false, false) +
                   textLn(ruler(4), false, false);
    page += stepRow(1) + fontB(false) + textLn(QStringLiteral("FONT B TEST"), false, false) +
            textLn(ruler(4), false, false) + stepRow(3);
    // Font B stays the current font after the test page, so later pieces use its row length until
    // fontA is called.
    return page;
}

qsizetype PrinterCPCL::printedWidth(const QString& row) const {
    return asText(row).size();
}

QCoro::Task<bool> PrinterCPCL::openPrinter() {
    auto connecting = Tessilink::connect(PrefManager::printerBluetooth());
    const std::optional<bool> connected = co_await std::move(connecting);
    co_return connected.has_value();
}
