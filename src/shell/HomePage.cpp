/*
 * Builds the drawer page, and as it opens schedules two delayed events and has the menu items set
 * up.
 */
#include "shell/HomePage.h"

#include "core/AppEvents.h"
#include "core/PrefManager.h"
#include "shell/MenuItemsManager.h"

#include <QTimer>

HomePage::HomePage(QWidget* parent) : DrawerPageState(parent) {
    if (PrefManager::firstRun()) {
        PrefManager::changeFirstRun();
        // With the page as context the timer dies with it; a page hidden within those 300 ms
        // leaves the drawer alone.
        QTimer::singleShot(firstRunDrawerDelayMs, this, [this] {
            if (isVisible())
                eventbus().fire(MainDrawerShowHideEvent{});
        });
    }
    // Also when the page is gone by then.
    QTimer::singleShot(forceSyncDelayMs, &eventbus(), [] { eventbus().fire(ForceSync{}); });
    MenuItemsManager::initializeMenuItems();
}
