/*
 * Draws a small coloured pill behind a centred label that fits its text to the space.
 */
#include "screens/verifiche/VerificheDocStatusBadge.h"

#include "widgets/ShrinkToFitLabel.h"

#include <QPainter>
#include <QVBoxLayout>

VerificheDocStatusBadge::VerificheDocStatusBadge(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent), m_label(new ShrinkToFitLabel(text, 11, 6)), m_color(color) {
    setObjectName(QStringLiteral("statusBadge"));
    setFixedSize(badgeWidth, badgeHeight);
    m_label->setColor(Qt::white);
    m_label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    // The side margins of 4 leave 52 of the 60 pixels for the text, keeping it off the rounded
    // ends.
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_label);
}

QString VerificheDocStatusBadge::text() const {
    return m_label->text();
}

void VerificheDocStatusBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    // A radius of half the height, 20 / 2 = 10, turns the short sides into half circles.
    p.drawRoundedRect(rect(), badgeHeight / 2.0, badgeHeight / 2.0);
}
