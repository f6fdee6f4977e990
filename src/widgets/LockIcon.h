#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QWidget>
#include <chrono>

class QVariantAnimation;

// The padlock of the PIN page. It shakes sideways for a wrong PIN and turns from white to the accent
// orange for a right one; the page awaits each animation before it acts.
class LockIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds duration{300};

    explicit LockIcon(int size, QWidget* parent = nullptr);

    // Restarts the shake from its beginning; completes when it has run its whole course.
    QCoro::Task<> animateFail();
    // Restarts the change from white; completes on orange, where the icon then stays.
    QCoro::Task<> animateValid();

    // Horizontal offset, as a fraction of the icon's width, `elapsed` into the shake.
    static qreal shakeOffsetAt(std::chrono::milliseconds elapsed);

    int iconSize() const { return m_size; }
    qreal shakeOffset() const;
    QColor color() const;
    // Where the icon is drawn now.
    QRect iconRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* makeAnimation();

    int m_size;
    QVariantAnimation* m_shake;
    QVariantAnimation* m_colour;
};
