/*
 * Derives the shades of a colour and picks the text colour of a price.
 */
#include "widgets/AppColors.h"

#include <cmath>

namespace {
// Below 0.5 the channel moves towards 255, above it towards 0: channel 100 gives 100 + 155 * 0.4 =
// 162 at strength 0.1 and 100 - 40 = 60 at 0.9.
int shadeChannel(int channel, double strength) {
    const double d = 0.5 - strength;
    const double change = d >= 0 ? (255 - channel) * d : channel * d;
    return (channel + static_cast<int>(std::round(change))) & 0xFF; // std::round: half away from zero
}
} // namespace

QMap<int, QColor> AppColors::createMaterialColor(const QColor& color) {
    QMap<int, QColor> swatch;
    const double strengths[] = {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
    for (double strength : strengths) {
        const int key = static_cast<int>(std::round(strength * 1000));
        swatch.insert(key, QColor(shadeChannel(color.red(), strength), shadeChannel(color.green(), strength),
                                  shadeChannel(color.blue(), strength)));
    }
    return swatch;
}

// The order decides: listUPZ counts only when listTipo is empty, and "C" must be tested before the
// general non-empty case.
QColor AppColors::priceColor(const QString& listTipo, bool listUPZ) {
    if (listTipo == QLatin1String("C"))
        return contrattoTextColor;
    if (!listTipo.isEmpty())
        return offertaTextColor;
    if (listUPZ)
        return upzTextColor;
    return neutralTextColor;
}
