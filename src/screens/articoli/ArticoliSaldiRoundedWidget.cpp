/*
 * Paints the availability text in a pill, with the text and colour taken from the article once, at
 * construction.
 */
#include "screens/articoli/ArticoliSaldiRoundedWidget.h"

#include "screens/articoli/ArticoliSaldiWidget.h"

#include <QPainter>

ArticoliSaldiRoundedWidget::ArticoliSaldiRoundedWidget(const Articoli& articolo, QWidget* parent)
    : QWidget(parent), m_text(ArticoliSaldiWidget::text(articolo)),
      m_color(ArticoliSaldiWidget::color(articolo)) {
    setObjectName(QStringLiteral("saldiRounded"));
    QFont f = font();
    // Set before the minimum width is measured, which depends on this font.
    f.setPointSize(8);
    setFont(f);
    setMinimumWidth(fontMetrics().horizontalAdvance(m_text) + 16);
}

void ArticoliSaldiRoundedWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 16 extra pixels leave 8 on each side: a text 90 wide gets a pill of 106, cut to the
    // widget's width.
    const int pillWidth = std::min(width(), fontMetrics().horizontalAdvance(m_text) + 16);
    const QRect pill(0, 0, pillWidth, height());
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    const qreal radius = std::min(40.0, height() / 2.0);
    p.drawRoundedRect(pill, radius, radius);
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, m_text);
}
