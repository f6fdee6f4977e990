#include "widgets/ShrinkToFitLabel.h"

#include <QFontMetricsF>
#include <QPainter>

ShrinkToFitLabel::ShrinkToFitLabel(const QString& text, int maxPixelSize, int minPixelSize, QWidget* parent)
    : QWidget(parent), m_text(text), m_maxPixelSize(maxPixelSize),
      m_minPixelSize(qMin(minPixelSize, maxPixelSize)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ShrinkToFitLabel::setText(const QString& text) {
    m_text = text;
    changed();
}

void ShrinkToFitLabel::setColor(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void ShrinkToFitLabel::setStrikeOut(bool strikeOut) {
    QFont f = font();
    f.setStrikeOut(strikeOut);
    setFont(f);
    changed();
}

void ShrinkToFitLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

QFont ShrinkToFitLabel::fontAt(int pixelSize) const {
    QFont f = font();
    f.setPixelSize(pixelSize);
    return f;
}

QFont ShrinkToFitLabel::fittedFont() const {
    for (int size = m_maxPixelSize; size > m_minPixelSize; --size) {
        if (QFontMetricsF(fontAt(size)).horizontalAdvance(m_text) <= width())
            return fontAt(size);
    }
    return fontAt(m_minPixelSize);
}

QString ShrinkToFitLabel::shownText() const {
    return QFontMetricsF(fittedFont()).elidedText(m_text, Qt::ElideRight, width());
}

QSize ShrinkToFitLabel::sizeHint() const {
    const QFontMetricsF metrics(fontAt(m_maxPixelSize));
    return QSizeF(metrics.horizontalAdvance(m_text) + 1, metrics.height()).toSize();
}

QSize ShrinkToFitLabel::minimumSizeHint() const {
    const QFontMetricsF metrics(fontAt(m_maxPixelSize));
    return QSizeF(QFontMetricsF(fontAt(m_minPixelSize)).horizontalAdvance(QStringLiteral("…")),
                  metrics.height())
        .toSize();
}

void ShrinkToFitLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(fittedFont());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), int(m_alignment), shownText());
}

void ShrinkToFitLabel::changed() {
    updateGeometry();
    update();
}
