#pragma once

#include <QList>

class QWidget;

// The controls Tab stops at inside a part of the window drawn over the rest (a dialog, a page), so that
// Tab and Shift+Tab go round them and never reach what lies hidden below.
class FocusChain {
public:
    // The property a part drawn over the rest sets to true: Tab goes round its own controls.
    static constexpr const char* scopeProperty = "focusScope";
    // The property a control floating over the foot of a page sets to true (its add button): Tab reaches it
    // after the rest of the page, as a person reads it.
    static constexpr const char* lastProperty = "tabStopLast";

    // In the window's Tab order: shown, enabled and taking Tab.
    static QList<QWidget*> of(const QWidget* root);
    // Moves the focus to the control after (or before) the one that has it, round; false when `root`
    // holds no control.
    static bool move(const QWidget* root, bool next);
    // Where the keyboard focus is in the root's Tab order; -1 when no control of the root holds it.
    static int focusedPlace(const QWidget* root);
    // Gives the root's control at that place the focus, as Tab would; nothing when it has none there.
    static void focusPlace(const QWidget* root, int place);
    // The control Tab comes to after the whole of the widget (Shift+Tab before it) in the order a person
    // reads the part of the window that holds it: a line above before the lines below, left before right
    // on a line, round at the ends. Neither the widget's own controls nor those holding it; null when
    // there is none.
    static QWidget* besideInReadingOrder(const QWidget* widget, bool next);
};
