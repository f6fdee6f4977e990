/*
 * Paints a short text in a rounded box whose shades all come from one colour: a lighter fill, and
 * a darker tone for outline and text. The size hint follows the text, and the fixed size policy
 * makes layouts keep to it.
 */
#include "widgets/RoundedClip.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int clipTextPixelSize = 10;
constexpr int clipHorizontalPadding = 6;
constexpr int clipVerticalPadding = 2;

// Moves the lightness alone; hue, saturation and alpha stay. The sum is clamped because fromHslF
// takes only 0 to 1: 0.7 + 0.4 becomes 1.0, which is white.
QColor withLightness(const QColor& color, qreal delta) {
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), qBound(0.0, hsl.lightnessF() + delta, 1.0),
                            hsl.alphaF())
        .toRgb();
}
} // namespace

RoundedClip::RoundedClip(const QColor& color, const QString& text, qreal radius, QWidget* parent)
    : QWidget(parent), m_color(color), m_text(text), m_radius(radius) {
    QFont f = font();
    f.setPixelSize(clipTextPixelSize);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// A colour of lightness 0.5 gets a fill of 0.9 here and an outline and text of 0.3 from
// foregroundColor.
QColor RoundedClip::backgroundColor(const QColor& color) {
    return withLightness(color, 0.4);
}

QColor RoundedClip::foregroundColor(const QColor& color) {
    return withLightness(color, -0.2);
}

QSize RoundedClip::sizeHint() const {
    const QFontMetrics metrics(font());
    // The last 2 leave room for the outline, one pixel on each side: a text 30 wide gives 30 + 12
    // + 2 = 44.
    return {metrics.horizontalAdvance(m_text) + 2 * clipHorizontalPadding + 2,
            metrics.height() + 2 * clipVerticalPadding + 2};
}

void RoundedClip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor foreground = foregroundColor(m_color);
    p.setPen(QPen(foreground, 1));
    p.setBrush(backgroundColor(m_color));
    // Half a pixel inwards puts the middle of the 1 pixel pen on pixel centres, so the straight
    // edges are sharp and not cut off at the widget's border.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
