/*
 * Draws a short text in white, centred on a blue-grey pill. The constructor fixes the font,
 * sizeHint() measures the text with it, and paintEvent() fills whatever size the widget has been
 * given.
 */
#include "widgets/ArticoliPreOrdineWidget.h"

#include "widgets/MaterialColors.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int textPixelSize = 12;
constexpr int preOrdineSidePadding = 6;
} // namespace

ArticoliPreOrdineWidget::ArticoliPreOrdineWidget(const QString& quantita, QWidget* parent)
    : QWidget(parent), m_text(quantita) {
    QFont f = font();
    f.setPixelSize(textPixelSize);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ArticoliPreOrdineWidget::sizeHint() const {
    const QFontMetrics metrics(font());
    const int height = metrics.height() + 2;
    // The width never falls below the height: a text 7 wide with a height of 16 gives max(7 + 12,
    // 16) = 19.
    return {qMax(metrics.horizontalAdvance(m_text) + 2 * preOrdineSidePadding, height), height};
}

void ArticoliPreOrdineWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(MaterialColors::blueGrey700);
    const qreal radius = height() / 2.0;
    p.drawRoundedRect(rect(), radius, radius);
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, m_text);
}
