#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A surface that reacts to a tap and a long press, darkening while pressed. Its background colour
// changes fade in 200 ms.
class InkWell : public QWidget {
    Q_OBJECT
public:
    static constexpr int longPressMs = 500;
    static constexpr int colorFadeMs = 200;

    explicit InkWell(QWidget* parent = nullptr);

    void setBackground(const QColor& color);
    QColor background() const { return m_background; }

Q_SIGNALS:
    void tapped();
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_background = Qt::transparent;
    bool m_pressed = false;
    bool m_longPressed = false;
    QTimer m_longPress;
};
