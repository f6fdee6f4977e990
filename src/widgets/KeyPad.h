#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QToolButton;

// The on-screen PIN keypad: 1 to 9, an empty cell, 0 and a delete key in three columns. It only
// reports taps; physical keys do nothing here.
class KeyPad : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 400;
    static constexpr int padding = 20;
    static constexpr int cellSpacing = 10;
    static constexpr int deleteIconSize = 16;

    KeyPad(std::function<void(const QString& digit)> onDigit, std::function<void()> onDelete,
           const QColor& digitColor = Qt::white, int digitPixelSize = 18, QWidget* parent = nullptr);

    // The key showing `digit`, or the delete key for an empty text.
    QToolButton* key(const QString& digit) const;

private:
    QToolButton* makeKey(const QString& objectName);
    QToolButton* digitKey(const QString& digit, const QColor& color, int pixelSize);
    QToolButton* deleteKey();

    std::function<void(const QString&)> m_onDigit;
    std::function<void()> m_onDelete;
};
