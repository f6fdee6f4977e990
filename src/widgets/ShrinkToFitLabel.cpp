/*
 * Draws a text at the largest pixel size that fits. Nothing is cached: each paint searches for the
 * font again from the current size, text and line limit, so a resize needs no handling of its own.
 * Setters that alter the text's extent go through changed(), which also refreshes the layout;
 * colour and alignment need only a repaint. The size hints are measured at the maximum size, not
 * the fitted one, so they do not depend on the width the layout gives.
 */
#include "widgets/ShrinkToFitLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

// The minimum is lowered to the maximum if it is above it, so the search in fittedFont() never
// returns a size over the maximum.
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

void ShrinkToFitLabel::setMaxLines(int maxLines) {
    m_maxLines = qMax(1, maxLines);
    changed();
}

void ShrinkToFitLabel::setPixelSizes(int maxPixelSize, int minPixelSize) {
    m_maxPixelSize = maxPixelSize;
    m_minPixelSize = qMin(minPixelSize, maxPixelSize);
    changed();
}

QFont ShrinkToFitLabel::fontAt(int pixelSize) const {
    QFont f = font();
    f.setPixelSize(pixelSize);
    return f;
}

// Tries each size downwards, one pixel at a time. The minimum is returned untested: with 18 and 10
// the sizes 18 to 11 are tried, then 10 is taken whether it fits or not, and wrappedLines() cuts
// what is left over.
QFont ShrinkToFitLabel::fittedFont() const {
    for (int size = m_maxPixelSize; size > m_minPixelSize; --size) {
        if (fits(fontAt(size)))
            return fontAt(size);
    }
    return fontAt(m_minPixelSize);
}

bool ShrinkToFitLabel::fits(const QFont& font) const {
    const QFontMetricsF metrics(font);
    if (m_maxLines == 1)
        return metrics.horizontalAdvance(m_text) <= width();
    // The rectangle is practically endless in height, so only the width decides the wrapping. A
    // single word wider than the label makes the result wider than width(), which rejects the
    // size.
    const QRectF wrapped =
        metrics.boundingRect(QRectF(0, 0, width(), 1e6), Qt::TextWordWrap | Qt::AlignLeft, m_text);
    // Rounding recovers a whole number of lines when the measured height is slightly off a
    // multiple of the line spacing.
    const int lines = qRound(wrapped.height() / metrics.lineSpacing());
    // A box lower than the lines need (a cell of fixed height) takes a smaller font, not a cut one; the
    // half pixel allowed is the rounding of the size hint.
    return wrapped.width() <= width() && lines <= m_maxLines &&
           (lines - 1) * metrics.lineSpacing() + metrics.height() <= height() + 0.5;
}

QStringList ShrinkToFitLabel::wrappedLines(const QFont& font) const {
    const QFontMetricsF metrics(font);
    QTextLayout layout(m_text, font);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's length is read, as it decides where the line
        // breaks.
        line.setLineWidth(width());
        // The last line allowed takes all the remaining text, not just its own share, so the
        // ellipsis appears when something is left out. With one line, that is the whole text.
        if (lines.size() + 1 == m_maxLines) {
            lines << metrics.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width());
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString ShrinkToFitLabel::shownText() const {
    return wrappedLines(fittedFont()).join(QLatin1Char('\n'));
}

QSize ShrinkToFitLabel::sizeHint() const {
    const QFontMetricsF metrics(fontAt(m_maxPixelSize));
    // The extra pixel makes up for toSize() rounding to the nearest: 99.4 would become 99 and
    // force a smaller font, while 100.4 becomes 100.
    return QSizeF(metrics.horizontalAdvance(m_text) + 1,
                  metrics.lineSpacing() * (m_maxLines - 1) + metrics.height())
        .toSize();
}

// Only the width may shrink, down to an ellipsis at the minimum size; the height stays that of the
// size hint.
QSize ShrinkToFitLabel::minimumSizeHint() const {
    const QFontMetricsF metrics(fontAt(m_maxPixelSize));
    return QSizeF(QFontMetricsF(fontAt(m_minPixelSize)).horizontalAdvance(QStringLiteral("…")),
                  metrics.lineSpacing() * (m_maxLines - 1) + metrics.height())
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
