/*
 * One list for the whole process records the holds, and isHeld searches it. A PageHold takes its
 * own entry out on release or destruction; an entry tied to a shown widget has no owner and goes
 * when isHeld next sweeps the list.
 */
#include "widgets/PageHold.h"

#include <QList>

namespace {
struct Hold {
    QPointer<QWidget> widget;
    // Set for a hold that lasts while this widget shows; a hold by a PageHold has none.
    QPointer<QWidget> shown;
    // Not to be derived from `shown`, which turns null when that widget is destroyed: the hold
    // would then pass for one by a PageHold and outlast its dialog.
    bool whileShown = false;
};

QList<Hold>& holds() {
    static QList<Hold> list;
    return list;
}

bool lasts(const Hold& hold) {
    return hold.widget && (!hold.whileShown || (hold.shown && hold.shown->isVisible()));
}
} // namespace

PageHold::PageHold(QWidget* widget) : m_widget(widget) {
    if (m_widget)
        holds().append({m_widget, {}, false});
}

PageHold::~PageHold() {
    release();
}

void PageHold::release() {
    if (!m_widget)
        return;
    QList<Hold>& list = holds();
    // Takes out a single entry, so that another PageHold on the same widget keeps its own.
    for (qsizetype i = 0; i < list.size(); ++i)
        if (!list[i].whileShown && list[i].widget == m_widget) {
            list.removeAt(i);
            break;
        }
    // After an early release the destructor finds null here and cannot remove another object's
    // entry.
    m_widget.clear();
}

void PageHold::whileShown(QWidget* widget, QWidget* shown) {
    if (widget && shown)
        holds().append({widget, shown, true});
}

bool PageHold::isHeld(const QWidget* widget) {
    if (!widget)
        return false;
    QList<Hold>& list = holds();
    // The sweep is final: `shown` must be visible by the first query after whileShown, or its hold
    // is lost.
    list.removeIf([](const Hold& hold) { return !lasts(hold); });
    for (const Hold& hold : std::as_const(list)) {
        const QWidget* held = hold.widget;
        if (held == widget || widget->isAncestorOf(held) || held->isAncestorOf(widget))
            return true;
    }
    return false;
}
