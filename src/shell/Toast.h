#pragma once

#include <QColor>
#include <QWidget>
#include <chrono>

// One toast message: a rounded box with centred white text that fades in, stays, fades out and then
// deletes itself. It never takes the mouse.
class Toast : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    static constexpr std::chrono::milliseconds fadeDuration{250};
    static constexpr int cornerRadius = 24;
    static constexpr int padding = 16;
    static constexpr int fontPointSize = 15;

    Toast(const QString& text, const QColor& background, QWidget* window);

    QString text() const { return m_text; }
    QColor background() const { return m_background; }
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

    // The size of the box when it may be at most `maxWidth` wide; the text wraps to fit.
    QSize sizeForWidth(int maxWidth) const;

    // Fades in and, `duration` after the start, fades out; the toast is deleted afterwards.
    void start(std::chrono::milliseconds duration);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fade(qreal to);
    void fadeOut();
    QRect textRect(int maxTextWidth) const;

    QString m_text;
    QColor m_background;
    qreal m_opacity = 0;
};
