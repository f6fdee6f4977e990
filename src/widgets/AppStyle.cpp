/*
 * Paints selected and empty check boxes and selected radio buttons itself and leaves the rest to
 * Fusion. drawPrimitive() decides by element and state; the static helpers then draw within the
 * rectangle of the option and restore the painter afterwards.
 */
#include "widgets/AppStyle.h"

#include "widgets/AppColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

// The proxy takes ownership of the Fusion style it wraps.
AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

bool AppStyle::isSelectedAndEnabled(const QStyleOption* option) {
    return (option->state & State_On) && (option->state & State_Enabled);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    // Check boxes in item views are a separate element and get the same look. Partly checked
    // boxes, selected but disabled ones and unselected radio buttons match none of the cases and
    // reach Fusion.
    const bool checkBox = element == PE_IndicatorCheckBox || element == PE_IndicatorItemViewItemCheck;
    if (checkBox && isSelectedAndEnabled(option))
        return drawCheckedBox(option, painter);
    if (checkBox && (option->state & State_Off))
        return drawEmptyBox(option, painter);
    if (element == PE_IndicatorRadioButton && isSelectedAndEnabled(option))
        return drawCheckedRadio(option, painter);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawCheckedBox(const QStyleOption* option, QPainter* painter) {
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(box, 2, 2);
    painter->fillPath(outline, AppColors::accent);
    // The tick grows with the box: 14 pixels leave a box of 13 and a line of about 1.86. Below a
    // box width of 10.5 the minimum of 1.5 applies.
    painter->setPen(
        QPen(Qt::white, std::max(1.5, box.width() / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Turns fractions of the box into painter coordinates, so the tick keeps its shape at any
    // size.
    const auto at = [&box](qreal x, qreal y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
    };
    const QPointF tick[] = {at(0.22, 0.52), at(0.42, 0.72), at(0.78, 0.30)};
    painter->drawPolyline(tick, 3);
    painter->restore();
}

void AppStyle::drawEmptyBox(const QStyleOption* option, QPainter* painter) {
    // Black at 54 % (38 % when disabled), as the secondary texts.
    const QColor outline(0, 0, 0, (option->state & State_Enabled) ? 138 : 97);
    const qreal pen = std::max(1.5, option->rect.width() / 9.0);
    // A stroke lies half on each side of its path, so moving in by half the pen keeps it inside
    // the rectangle: a width of 18 gives a pen of 2 and an inset of 1.
    const QRectF box = QRectF(option->rect).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(outline, pen));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(box, 2, 2);
    painter->restore();
}

void AppStyle::drawCheckedRadio(const QStyleOption* option, QPainter* painter) {
    const QRectF ring = QRectF(option->rect).adjusted(1, 1, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(AppColors::accent, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(ring);
    painter->setPen(Qt::NoPen);
    painter->setBrush(AppColors::accent);
    // A radius of a quarter of the ring makes the dot half as wide: a ring of 14 holds a dot of 7.
    const qreal dot = ring.width() / 4;
    painter->drawEllipse(ring.center(), dot, dot);
    painter->restore();
}
