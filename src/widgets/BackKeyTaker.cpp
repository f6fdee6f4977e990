/*
 * Marks a widget with a dynamic property and looks for that mark among the ancestors of another,
 * stopping at its window.
 */
#include "widgets/BackKeyTaker.h"

#include <QVariant>
#include <QWidget>

namespace {
const char* const takerProperty = "backKeyTaker";
} // namespace

void BackKeyTaker::mark(QWidget* taker) {
    taker->setProperty(takerProperty, true);
}

bool BackKeyTaker::isAround(const QWidget* widget) {
    // The widget's own mark does not count.
    for (const QWidget* w = widget->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->property(takerProperty).toBool())
            return true;
    return false;
}
