#pragma once

#include <QColor>
#include <QWidget>

// A small badge: the text in the colour darkened, on the colour lightened, with a thin border.
class RoundedClip : public QWidget {
    Q_OBJECT
public:
    RoundedClip(const QColor& color, const QString& text, qreal radius = 8, QWidget* parent = nullptr);

    // The colour with its lightness raised by 0.4 (at most 1).
    static QColor backgroundColor(const QColor& color);
    // The colour with its lightness lowered by 0.2 (at least 0), for the border and the text.
    static QColor foregroundColor(const QColor& color);

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QString m_text;
    qreal m_radius;
};
