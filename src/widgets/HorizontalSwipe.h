#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QWidget;

// Turns the pages of a page area when the user drags sideways across it: a left-button drag that goes
// far enough and mostly sideways becomes a swipe, whose moves and release the widgets underneath do not
// see. A press on a widget that drags sideways itself (text fields, sliders, scroll bars, and widgets
// marked with `ownsDragProperty`, which the area itself gets too, so that nested areas win) never
// starts one.
class HorizontalSwipe : public QObject {
    Q_OBJECT
public:
    static constexpr const char* ownsDragProperty = "ownsHorizontalDrag";
    static constexpr int minDistance = 32;

    explicit HorizontalSwipe(QWidget* area);
    ~HorizontalSwipe() override;

    // Marks a widget whose presses start no swipe of any area around it.
    static void setOwnsHorizontalDrag(QWidget* widget, bool owns);
    // Gives the pressed widget a release far outside itself, so that a drag taken over by someone else
    // neither leaves it pressed nor counts as its tap.
    static void letGo(QWidget* pressed);

Q_SIGNALS:
    // +1 after a swipe to the left (next page), -1 after one to the right (previous page).
    void swiped(int step);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ownsDrag(QWidget* pressed) const;
    void press(QWidget* receiver, const QMouseEvent* mouse);
    // Whether the drag to this point makes the press a swipe.
    bool isSwipe(const QPointF& globalPos) const;
    void startSwipe();

    QWidget* m_area;
    bool m_tracking = false;
    bool m_swiping = false;
    bool m_cancelling = false;
    QPointer<QWidget> m_pressed;
    QPointF m_pressPos;
    quint64 m_pressTimestamp = 0;
};
