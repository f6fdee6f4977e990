#pragma once

#include "shell/BaseAppBarFragment.h"
#include "shell/BaseListFragment.h"

class BleClient;

// The Bluetooth LE discovery screen: the discovery page while the adapter is ready, the
// Bluetooth-off screen otherwise, following the adapter as it changes.
class BTDevicesBLEFragment : public BaseAppBarFragment {
    Q_OBJECT
public:
    explicit BTDevicesBLEFragment(BaseListFragment view, QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Dispositivi Bluetooth"); }
    bool backIcon() const override { return m_isForSelect; }

protected:
    QWidget* buildHasData() override;

private:
    BleClient& m_client;
    bool m_isForSelect;
};
