#pragma once

#include <QList>

class QWidget;

// The controls Tab stops at inside a part of the window drawn over the rest (a dialog, a page), so that
// Tab and Shift+Tab go round them and never reach what lies hidden below.
class FocusChain {
public:
    // In the window's Tab order: shown, enabled and taking Tab.
    static QList<QWidget*> of(const QWidget* root);
    // Moves the focus to the control after (or before) the one that has it, round; false when `root`
    // holds no control.
    static bool move(const QWidget* root, bool next);
    // Where the keyboard focus is in the root's Tab order; -1 when no control of the root holds it.
    static int focusedPlace(const QWidget* root);
    // Gives the root's control at that place the focus, as Tab would; nothing when it has none there.
    static void focusPlace(const QWidget* root, int place);
};
