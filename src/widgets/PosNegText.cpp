/*
 * The colour is chosen once, in the constructor, and set in both the palette and the style sheet;
 * changing the text later does not recolour the label.
 */
#include "widgets/PosNegText.h"

#include "widgets/MaterialColors.h"

QColor PosNegText::signColor(double value) {
    if (value > 0)
        return MaterialColors::green600;
    if (value < 0)
        return MaterialColors::red600;
    // Not-a-number fails both comparisons above and so ends here, together with 0 and -0.0.
    return MaterialColors::deepPurple600;
}

PosNegText::PosNegText(const QString& text, double value, int fontSize,
                       const std::optional<QColor>& forceColor, QWidget* parent)
    : QLabel(text, parent), m_color(forceColor.value_or(signColor(value))) {
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(fontSize);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_color);
    setPalette(p);
    // A palette alone loses to the style sheets of the rows the figure sits in.
    setStyleSheet(QStringLiteral("color: %1;").arg(m_color.name(QColor::HexArgb)));
}
