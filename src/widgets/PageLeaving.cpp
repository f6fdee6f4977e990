/*
 * The mark is a dynamic property of the page itself, so no list is kept and it ends with the page.
 */
#include "widgets/PageLeaving.h"

#include <QVariant>
#include <QWidget>

namespace {
const char* const leavingProperty = "pageLeaving";
} // namespace

void PageLeaving::mark(QWidget* page) {
    page->setProperty(leavingProperty, true);
    page->setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool PageLeaving::isMarked(const QWidget* widget) {
    return widget->property(leavingProperty).toBool();
}
