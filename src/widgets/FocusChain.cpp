#include "widgets/FocusChain.h"

#include <QWidget>

QList<QWidget*> FocusChain::of(const QWidget* root) {
    QList<QWidget*> chain;
    for (QWidget* widget = root->nextInFocusChain(); widget && widget != root;
         widget = widget->nextInFocusChain()) {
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
