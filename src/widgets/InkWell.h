#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <functional>

// A surface that reacts to a tap and a long press, darkening while pressed. Its background colour
// changes fade in 200 ms. Given a focus policy it is a control of the keyboard too: its focus shows as the
// focus ring however the focus came to it, Return, Enter and Space tap it, and the up and down arrows move
// the focus to the control before or after it.
class InkWell : public QWidget {
    Q_OBJECT
public:
    static constexpr int longPressMs = 500;
    static constexpr int colorFadeMs = 200;
    // The tint that marks a small control holding the keyboard focus (a close icon, a menu button).
    static QColor focusTint();

    explicit InkWell(QWidget* parent = nullptr);

    void setBackground(const QColor& color);
    QColor background() const { return m_background; }
    // A tap from the keyboard (or a list whose row the surface is).
    void activate() { Q_EMIT tapped(); }
    // Runs `action` on every tap. A surface that does something is a control of the keyboard too: Tab
    // reaches it (a click leaves the focus where it is).
    void setTapAction(std::function<void()> action);

Q_SIGNALS:
    void tapped();
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_background = Qt::transparent;
    bool m_pressed = false;
    bool m_longPressed = false;
    QTimer m_longPress;
};
