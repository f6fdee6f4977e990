/*
 * Supplies the shared building blocks of the receipt-printer reports as plain strings of text and
 * commands. No state is kept between calls: a report joins the pieces in the order they should
 * print, and a font chosen in one piece can carry over into the next.
 */
#include "devices/PrintReportBT.h"

#include "core/DecimalsManager.h"
#include "core/OVDateTime.h"
#include "devices/PrintableText.h"
#include "devices/PrinterBT.h"
#include "devices/ReceiptRow.h"
#include "models/Scadenze.h"

namespace {
// From this row length the instalment rows show the due date.
constexpr int dueDateFromRowLen = 50;
// A minimum, not a limit: a longer amount is not cut and widens its column.
constexpr int amountWidth = 10;
} // namespace

QString PrintReportBT::header(const QString& title) {
    // The second fontA sets the font for the date line, whatever the title and company line
    // selected.
    QString text = PrinterBT::fontA() + PrinterBT::stepRow(1) + PrinterBT::title(title) +
                   PrinterBT::azienda() + PrinterBT::fontA();
    return text +
           PrinterBT::textLn(QStringLiteral("del ") + DecimalsManager::fmtDateTime(OVDateTime::now()), true);
}

// Ends with bold still selected, so the caller has to choose the font of what comes next.
QString PrintReportBT::party(const std::optional<ClientiFornitori>& party) {
    return PrinterBT::fontA() + PrinterBT::textLn(QStringLiteral("Spett.le")) + PrinterBT::fontA(true) +
           PrinterBT::textLn(party ? PrintableText::of(party->toString()) : QString());
}

QString PrintReportBT::scadenzaRow(const Scadenze& row, double amount) {
    const int r = PrinterBT::rowLen();
    QString column = QStringLiteral(" ");
    if (r >= dueDateFromRowLen)
        column += DecimalsManager::fmtDate(row.dataScad) + QLatin1Char(' ');
    // With the leading blank the column takes 11 characters on narrow printers: an amount of 8
    // gets two more blanks in front.
    column += DecimalsManager::fmtDG(amount).rightJustified(amountWidth, QLatin1Char(' '));
    // The printer's code page has no "°".
    QString documento = PrintableText::of(row.toString());
    // Done before the padding below, so that the text still fills the whole row length.
    documento.remove(QChar(0x00B0));
    return PrinterBT::rowLn(ReceiptRow().text(documento.leftJustified(r, QLatin1Char(' '))).figure(column));
}

// Takes the total already formatted, which lets it serve quantities as well as money.
QString PrintReportBT::totale(const QString& total) {
    return PrinterBT::line() + PrinterBT::fontA(true) +
           PrinterBT::rowLn(ReceiptRow().text(QStringLiteral("Totale ")).figure(total), false, true);
}

QString PrintReportBT::footer() {
    return PrinterBT::stepRow(1) + PrinterBT::poweredBy() + PrinterBT::stepRow(3);
}
