/*
 * Paints a SlantRibbon in a fixed square and positions itself in a corner of its parent. The
 * constructor places it once; it does not follow the parent's resizes, so place() has to be called
 * after each.
 */
#include "widgets/SlantRibbonWidget.h"

#include <QPainter>

SlantRibbonWidget::SlantRibbonWidget(SlantRibbon ribbon, SlantRibbon::Corner corner, QWidget* parent)
    : QWidget(parent), m_ribbon(std::move(ribbon)), m_corner(corner) {
    setObjectName(QStringLiteral("slantRibbon"));
    setFixedSize(SlantRibbon::side, SlantRibbon::side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    place();
}

void SlantRibbonWidget::place() {
    if (!parentWidget())
        return;
    const int x = parentWidget()->width() - width();
    // In a 200 × 100 parent the bottom-right box goes to (170, 70).
    move(x, m_corner == SlantRibbon::Corner::TopRight ? 0 : parentWidget()->height() - height());
    raise();
}

void SlantRibbonWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The clip and the fill come before the transform, so the band stays in the widget's own
    // coordinates and only the text is turned.
    p.setClipPath(SlantRibbon::clipPath(m_corner, size()));
    p.fillRect(rect(), m_ribbon.color);
    p.setTransform(m_ribbon.textTransform(m_corner));
    QFont f = font();
    f.setPointSizeF(SlantRibbon::textPointSize);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, SlantRibbon::side, SlantRibbon::side), SlantRibbon::textFlags, m_ribbon.text);
}
