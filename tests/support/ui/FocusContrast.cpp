/*
 * Grabs the surface as drawn and compares each pixel of four bands, lying just inside the
 * control's edges, with the background. Each side keeps its best ratio, so one contrasting pixel
 * is enough to raise it.
 */
#include "support/ui/FocusContrast.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& colour) {
    // Undoes the sRGB gamma, because the weights below apply to linear light.
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& one, const QColor& other) {
    const double a = luminance(one);
    const double b = luminance(other);
    // The lighter colour goes on top, so the arguments' order does not matter: black and white
    // give 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
} // namespace

std::array<double, 4> edgeContrasts(QWidget* surface, QWidget* control, const QColor& background) {
    const QImage image = surface->grab().toImage();
    // mapTo() needs the surface to be an ancestor of the control.
    const QRect area(control->mapTo(surface, QPoint(0, 0)), control->size());
    constexpr int band = 6;
    const std::array<QRect, 4> sides = {QRect(area.left(), area.top(), band, area.height()),
                                        QRect(area.left(), area.top(), area.width(), band),
                                        QRect(area.right() - band + 1, area.top(), band, area.height()),
                                        QRect(area.left(), area.bottom() - band + 1, area.width(), band)};
    std::array<double, 4> highest{};
    for (std::size_t side = 0; side < sides.size(); ++side)
        for (int y = sides[side].top(); y <= sides[side].bottom(); ++y)
            for (int x = sides[side].left(); x <= sides[side].right(); ++x)
                highest[side] = std::max(highest[side], contrast(image.pixelColor(x, y), background));
    return highest;
}
