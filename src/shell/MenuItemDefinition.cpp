/*
 * Passes a watch on to the busy mark, if there is one.
 */
#include "shell/MenuItemDefinition.h"

void MenuItemDefinition::watchBusy(QObject* receiver, std::function<void()> onChange) const {
    if (busy)
        busy->watch(receiver, std::move(onChange));
}
