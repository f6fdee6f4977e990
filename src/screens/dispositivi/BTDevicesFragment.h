#pragma once

#include "devices/BtDevice.h"
#include "shell/BaseFragmentStateList.h"

// The paired Bluetooth devices; in select mode a tap on a row closes the selection page with it.
class BTDevicesFragment : public BaseFragmentStateList<BtDevice> {
    Q_OBJECT
public:
    using BaseFragmentStateList<BtDevice>::BaseFragmentStateList;

protected:
    std::unique_ptr<ListModelBloc<BtDevice>> createModelsBloc() override;
    QWidget* buildItem(const BtDevice& item) override;
};
