/*
 * Holds what the dialects share: the row length of the current font and the plain texts that each
 * dialect wraps in its own commands. rowLen reads the parameters at each call, so a font change
 * shows in the next piece laid out.
 */
#include "devices/PrinterBTDialect.h"

#include "core/DeploymentSettings.h"
#include "core/StringUtils.h"
#include "data/Params.h"
#include "devices/PrintableText.h"
#include "devices/ReceiptRow.h"

namespace {
constexpr int defaultRowLen = 16;
}

int PrinterBTDialect::rowLen() const {
    const auto params = Params::current();
    if (!params)
        return defaultRowLen;
    return static_cast<int>(m_font == PrinterBTFont::FONT_B ? params->printESCPOS_FontB
                                                            : params->printESCPOS_FontA);
}

QString PrinterBTDialect::importoRow(const QString& amount, const QString& label) const {
    QStringList lines;
    // Padding the label to the full row pushes the amount to the right margin: in a row of 16, a
    // blank and 12,00 take 6 characters and leave the label 10.
    const auto row =
        ReceiptRow().text(label.leftJustified(rowLen(), QLatin1Char(' '))).figure(QLatin1Char(' ') + amount);
    for (const ReceiptRow::Line& line : row.lines(*this))
        lines << line.text;
    return lines.join(QLatin1Char('\n'));
}

QString PrinterBTDialect::poweredByText() {
    return QStringLiteral("Powered by ") + DeploymentSettings::makerWebAddress();
}

QString PrinterBTDialect::ruler(int repetitions) {
    // Four repetitions give 49 characters, nine give 99.
    return QStringLiteral("123456789-").repeated(repetitions) + QStringLiteral("123456789");
}

QString PrinterBTDialect::aziendaName() {
    const auto params = Params::current();
    return params ? PrintableText::of(StringUtils::trimRight(params->aziendaName)) : QString();
}
