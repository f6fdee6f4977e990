/*
 * Finds and moves the keyboard focus among the controls under one root. The chain is collected
 * afresh from Qt's own focus order at each call, so it follows controls as they are shown, hidden
 * or disabled, and a place in it holds only while they stay the same. Reading order is worked out
 * separately, from the controls' rectangles.
 */
#include "widgets/FocusChain.h"

#include <QRect>
#include <QWidget>

namespace {
// The part drawn over the rest that holds the widget, else its window.
const QWidget* scopeOf(const QWidget* widget) {
    // The search starts at the parent, so a widget that is itself a scope is placed among the
    // controls around it.
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (up->property(FocusChain::scopeProperty).toBool())
            return up;
    return widget->window();
}

// Whether `a` comes before `b` as a person reads: wholly above it, or on its line and further left.
bool readBefore(const QRect& a, const QRect& b) {
    // Sharing a single pixel row is enough to be on one line: a control 20 high at 0 ends at row
    // 19, so one starting at 19 is beside it and one starting at 20 is below.
    if (a.bottom() < b.top())
        return true;
    if (b.bottom() < a.top())
        return false;
    return a.left() < b.left();
}
} // namespace

QList<QWidget*> FocusChain::of(const QWidget* root) {
    QList<QWidget*> chain;
    for (QWidget* widget = root->nextInFocusChain(); widget && widget != root;
         widget = widget->nextInFocusChain()) {
        // A control with a focus proxy is left out because its focus goes to the proxy, and
        // looking up the focused widget would not find it.
        if (root->isAncestorOf(widget) && widget->isVisibleTo(root) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
            chain << widget;
    }
    return chain;
}

bool FocusChain::move(const QWidget* root, bool next) {
    const QList<QWidget*> chain = of(root);
    if (chain.isEmpty())
        return false;
    const int count = static_cast<int>(chain.size());
    const int at = static_cast<int>(chain.indexOf(root->window()->focusWidget()));
    // Adding count - 1 steps back without going negative: of 4 controls, place 0 goes back to (0 +
    // 3) % 4 = 3. When the focus is outside the chain, Tab enters at the first control and
    // Shift+Tab at the last.
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

int FocusChain::focusedPlace(const QWidget* root) {
    return static_cast<int>(of(root).indexOf(root->window()->focusWidget()));
}

void FocusChain::focusPlace(const QWidget* root, int place) {
    const QList<QWidget*> chain = of(root);
    if (place >= 0 && place < chain.size())
        chain.at(place)->setFocus(Qt::TabFocusReason);
}

QWidget* FocusChain::besideInReadingOrder(const QWidget* widget, bool next) {
    const QWidget* root = scopeOf(widget);
    const auto area = [root](const QWidget* w) {
        return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
    };
    const QRect self = area(widget);
    QWidget* beside = nullptr;
    QWidget* round = nullptr;
    for (QWidget* candidate : of(root)) {
        if (candidate == widget || widget->isAncestorOf(candidate) || candidate->isAncestorOf(widget))
            continue;
        const QRect place = area(candidate);
        // Past the end Tab goes round to the first control, Shift+Tab to the last.
        if (!round || readBefore(place, area(round)) == next)
            round = candidate;
        // Comparing with `next` serves both directions: forward this drops what reads before the
        // widget, backward what does not.
        if (readBefore(place, self) == next)
            continue;
        // Keeps the nearest so far: the earliest of those after the widget, or the latest of those
        // before it.
        if (!beside || readBefore(place, area(beside)) == next)
            beside = candidate;
    }
    return beside ? beside : round;
}
