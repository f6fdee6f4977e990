/*
 * Draws a white rounded frame with a soft shadow, and offers a helper that sets such a frame
 * inside a given widget and returns the empty column for the caller to fill.
 */
#include "screens/articoli/ArticoliFragmentCard.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

ArticoliFragmentCard::ArticoliFragmentCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("articoliCard"));
    setStyleSheet(QStringLiteral("#articoliCard { background: white; border-radius: 8px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
}

QVBoxLayout* ArticoliFragmentCard::placeIn(QWidget* body, int margin) {
    auto* outer = new QVBoxLayout(body);
    // The shadow is painted outside the card's own rectangle, so this margin is also the room it
    // has.
    outer->setContentsMargins(margin, margin, margin, margin);
    auto* card = new ArticoliFragmentCard;
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}
