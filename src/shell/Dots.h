#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// The four dots over the PIN keypad: dot n is orange once n digits are typed, grey before; digits
// beyond the fourth are not shown.
class Dots : public QWidget {
    Q_OBJECT
public:
    static constexpr int count = 4;
    static constexpr int diameter = 10;
    static constexpr int margin = 10;

    explicit Dots(QWidget* parent = nullptr);

    void setPin(const QString& typed);
    // The typed text padded on the right with blanks to four characters.
    QString pin() const { return m_pin; }
    // Dot 1 to 4.
    QColor dotColor(int n) const;
    QRect dotRect(int n) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_pin;
};
