#include "devices/PrinterCPCL.h"

#include "core/PrefManager.h"
#include "devices/Tessilink.h"

namespace {
const QString crlf = QStringLiteral("\r\n");

QString command(const char* text) {
    return QString::fromLatin1(text) + crlf;
}

QString blanks(qsizetype count) {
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
} // namespace

PrinterCPCL& PrinterCPCL::instance() {
    static PrinterCPCL printer;
    return printer;
}

QString PrinterCPCL::font(bool bold) const {
    return command(bold ? "! U1 SETBOLD 1" : "! U1 SETBOLD 0") + command("! U1 SETMAG 1 1");
}

QString PrinterCPCL::centring(const QString& text) const {
    return blanks((rowLen() - text.size()) / 2);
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
    return text.isNull() ? QStringLiteral("") : text;
}

QString PrinterCPCL::textLn(const QString& text, bool center, bool right) const {
    if (text.isEmpty())
        return crlf;
    const QString padding = center ? centring(text) : right ? blanks(rowLen() - text.size()) : QString();
    return command("! U1 SETMAG 1 1") + padding + normalisedLineEnds(text) + crlf +
           command("! U1 SETMAG 0 0");
}

QString PrinterCPCL::title(const QString& text) const {
    if (text.isEmpty())
        return QString();
    return command("! U1 SETMAG 1 2") + centring(text) + text + crlf + command("! U1 SETMAG 0 0");
}

QString PrinterCPCL::subtitle(const QString& text) const {
    if (text.isEmpty())
        return QString();
    QString result = command("! U1 SETMAG 0 0");
    for (QString piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        piece.remove(QLatin1Char('\r'));
        result += textLn(piece, true, false);
    }
    return result + command("! U1 SETMAG 0 0");
}

QString PrinterCPCL::azienda() const {
    const QString name = aziendaName();
    return command("! U1 SETMAG 1 1") + centring(name) + name + crlf + command("! U1 SETMAG 0 0");
}

QString PrinterCPCL::line() const {
    return QString(std::max(0, rowLen()), QLatin1Char('-')) + crlf;
}

QString PrinterCPCL::stepRow(int count) const {
    return crlf.repeated(std::max(0, count));
}

QString PrinterCPCL::importo(const QString& amount, const QString& label) const {
    return importoRow(amount, label);
}

QString PrinterCPCL::importoLn(const QString& amount, const QString& label) const {
    return textLn(importo(amount, label), false, false);
}

QString PrinterCPCL::poweredBy() const {
    const QString text = poweredByText();
    return command("! U1 SETMAG 0 0") + centring(text) + text + crlf;
}

QString PrinterCPCL::startPrinting() const {
    return command("! U1 BEGIN-PAGE") + command("! U1 SETLP 7 0 24");
}

QString PrinterCPCL::endPrinting() const {
    return command("! U1 END-PAGE");
}

QString PrinterCPCL::testPrinting() {
    QString page = stepRow(3) + fontA(false) + textLn(QStringLiteral("FONT A TEST"), false, false) +
                   textLn(ruler(4), false, false);
    page += stepRow(1) + fontB(false) + textLn(QStringLiteral("FONT B TEST"), false, false) +
            textLn(ruler(4), false, false) + stepRow(3);
    return page;
}

QCoro::Task<bool> PrinterCPCL::openPrinter() {
    auto connecting = Tessilink::connect(PrefManager::printerBluetooth());
    const std::optional<bool> connected = co_await std::move(connecting);
    co_return connected.has_value();
}
