/*
 * Ties two selection types to factories that build a new device list for the given view;
 * registerAll has to run before the registry can offer them.
 */
#include "screens/dispositivi/DispositiviScreens.h"

#include "screens/dispositivi/BTDevicesBLEFragment.h"
#include "screens/dispositivi/BTDevicesFragment.h"
#include "shell/ScreenRegistry.h"

void DispositiviScreens::registerAll() {
    ScreenRegistry::setSelect(
        SelectionType::SELECT_TYPE_BTDEVICES,
        [](const BaseListFragment& view) -> QWidget* { return new BTDevicesFragment(view); });
    ScreenRegistry::setSelect(
        SelectionType::SELECT_TYPE_BTDEVICES_BLE,
        [](const BaseListFragment& view) -> QWidget* { return new BTDevicesBLEFragment(view); });
}
