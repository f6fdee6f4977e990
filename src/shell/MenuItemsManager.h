#pragma once

#include "shell/MenuItemDefinition.h"

#include <QList>

// The one list of menu items, from which the main drawer and the home grid are drawn. The list is
// built once and rebuilt whole when rights or preferences may have changed; the visibility rules read
// the parameters of whatever company is open when a filtered list is taken.
class MenuItemsManager {
public:
    // Replaces the list with the seventeen items.
    static void initializeMenuItems();
    // The visible items but the divider, "Home" and "Esci".
    static QList<MenuItemDefinition> getGridMenuItems();
    // The visible items, the divider included.
    static QList<MenuItemDefinition> getDrawerMenuItems();
    // The item of a command; the divider for a command without one.
    static MenuItemDefinition itemOf(DrawerCommand command);

private:
    static QList<MenuItemDefinition>& _allMenuItems();
    static const QList<MenuItemDefinition>& items();
};
