#include "screens/articoli/ArticoliFragmentCard.h"

#include <QGraphicsDropShadowEffect>

ArticoliFragmentCard::ArticoliFragmentCard(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("articoliCard"));
    setStyleSheet(QStringLiteral("#articoliCard { background: white; border-radius: 8px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(4);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
}
