/*
 * Builds print jobs from text and escape commands, leaving alignment to the printer. A print mode
 * stays in force until another one is sent: title, subtitle, azienda, line and poweredBy change it
 * without touching the current font, so a layout has to call fontA or fontB after them to bring
 * mode and row length back together. openPrinter prepares the printer before a job, and
 * startPrinting and endPrinting add nothing to it.
 */
#include "devices/PrinterESCPOS.h"

#include "core/PrefManager.h"
#include "data/Params.h"
#include "devices/Tessilink.h"

namespace {
const QChar esc(0x1B);
const QChar lf(0x0A);

// ESC "!" and the print-mode byte.
QString printMode(int mode) {
    return QString(esc) + QLatin1Char('!') + QChar(mode);
}

QString fontMode(bool bold, bool fontB) {
    // The two bits combine freely: bold font B is 0x08 with 0x01, which gives 0x09.
    return printMode((bold ? 0x08 : 0x00) | (fontB ? 0x01 : 0x00));
}

QString alignment(bool center, bool right) {
    // The argument is a digit character, and centring wins when both flags are set.
    return QString(esc) + QLatin1Char('a') +
           (center  ? QLatin1Char('1')
            : right ? QLatin1Char('2')
                    : QLatin1Char('0'));
}

constexpr int titleMode = 0x39;
constexpr int subtitleMode = 0x21;
constexpr int plainMode = 0x00;
constexpr int poweredByMode = 0x01;
} // namespace

PrinterESCPOS& PrinterESCPOS::instance() {
    static PrinterESCPOS printer;
    return printer;
}

QString PrinterESCPOS::fontA(bool bold) {
    setCurrentFont(PrinterBTFont::FONT_A);
    return fontMode(bold, false);
}

QString PrinterESCPOS::fontB(bool bold) {
    setCurrentFont(PrinterBTFont::FONT_B);
    return fontMode(bold, true);
}

QString PrinterESCPOS::text(const QString& text, bool center, bool right) const {
    return alignment(center, right) + text;
}

QString PrinterESCPOS::textLn(const QString& text, bool center, bool right) const {
    // The LF goes inside the aligned text, so a null text still ends a line.
    return this->text(text + lf, center, right);
}

QString PrinterESCPOS::title(const QString& text) const {
    return textLn(alignment(true, false) + printMode(titleMode) + text, true, false);
}

QString PrinterESCPOS::subtitle(const QString& text) const {
    const int mode = Params::isCustomPlovex() ? plainMode : subtitleMode;
    return textLn(alignment(true, false) + printMode(mode) + text, true, false);
}

QString PrinterESCPOS::azienda() const {
    return textLn(printMode(subtitleMode) + aziendaName(), true, false);
}

QString PrinterESCPOS::line() const {
    return textLn(printMode(plainMode) + QString(std::max(0, rowLen()), QLatin1Char('-')), false, false);
}

QString PrinterESCPOS::stepRow(int count) const {
    // The letter Z is not printed: it is the argument byte of ESC J. A count of zero or less gives
    // an empty text.
    return (QString(esc) + QStringLiteral("JZ")).repeated(std::max(0, count));
}

QString PrinterESCPOS::importo(const QString& amount, const QString& label) const {
    return text(importoRow(amount, label), false, false);
}

QString PrinterESCPOS::importoLn(const QString& amount, const QString& label) const {
    // importo already carries the alignment command, so the LF alone finishes the line.
    return importo(amount, label) + lf;
}

QString PrinterESCPOS::poweredBy() const {
    return textLn(printMode(poweredByMode) + poweredByText(), false, false);
}

QString PrinterESCPOS::startPrinting() const {
    return QString();
}

QString PrinterESCPOS::endPrinting() const {
    return QString();
}

QString PrinterESCPOS::testPrinting() {
    QString page = stepRow(3) + fontA(false) + QStringLiteral("FONT A") + lf + ruler(9) + lf;
    page += stepRow(1) + fontB(false) + QStringLiteral("FONT B") + lf + ruler(9) + lf + stepRow(3);
    return page;
}

QCoro::Task<bool> PrinterESCPOS::openPrinter() {
    auto connecting = Tessilink::connect(PrefManager::printerBluetooth());
    const std::optional<bool> connected = co_await std::move(connecting);
    if (!connected)
        co_return false;
    // ESC @ resets the printer, so it has to come before the other commands. Building the list
    // calls fontA, which makes font A current even when a command is refused later.
    const QStringList setUp = {QString(esc) + QLatin1Char('@'), QString(esc) + QLatin1Char('S'),
                               QString(esc) + QLatin1Char('2'), fontA(false)};
    bool accepted = false;
    for (const QString& command : setUp) {
        auto sending = Tessilink::send(command);
        // Each command waits for its answer, and an absent answer counts as a refusal.
        accepted = (co_await std::move(sending)).value_or(false);
        if (!accepted)
            co_return false;
    }
    co_return accepted;
}
