#pragma once

#include <QWidget>

// A text of one line (or up to a given number of wrapped lines) that takes the largest font size between
// a maximum and a minimum (in pixels) at which it fits its width (wrapped, also its height); below the
// minimum it is cut with an ellipsis.
class ShrinkToFitLabel : public QWidget {
    Q_OBJECT
public:
    ShrinkToFitLabel(const QString& text, int maxPixelSize, int minPixelSize, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    void setStrikeOut(bool strikeOut);
    void setAlignment(Qt::Alignment alignment);
    void setMaxLines(int maxLines);
    void setPixelSizes(int maxPixelSize, int minPixelSize);

    // The font the text is drawn with at the current width, and the text as shown.
    QFont fittedFont() const;
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont fontAt(int pixelSize) const;
    bool fits(const QFont& font) const;
    // The lines the text wraps into at the font, the last one cut to fit.
    QStringList wrappedLines(const QFont& font) const;
    void changed();

    QString m_text;
    int m_maxPixelSize;
    int m_minPixelSize;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    int m_maxLines = 1;
};
