#include "screens/dispositivi/BTDevicesBLEFragment.h"

#include "core/Locator.h"
#include "devices/BleClient.h"
#include "screens/dispositivi/BluetoothOffScreen.h"
#include "screens/dispositivi/FindDevicesScreen.h"

BTDevicesBLEFragment::BTDevicesBLEFragment(BaseListFragment view, QWidget* parent)
    : BaseAppBarFragment(view, parent), m_client(locator().get<BleClient>()),
      m_isForSelect(view.isForSelect) {
    connect(&m_client, &BleClient::adapterStatusChanged, this, [this] {
        if (mounted())
            rebuild();
    });
}

QWidget* BTDevicesBLEFragment::buildHasData() {
    if (m_client.adapterStatus() == BleClient::AdapterStatus::ready)
        return new FindDevicesScreen(m_client, m_isForSelect);
    return new BluetoothOffScreen;
}
