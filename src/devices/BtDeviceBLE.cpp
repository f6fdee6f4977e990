/*
 * Ties the Bluetooth LE record to the shared selection page through its own selection type.
 */
#include "devices/BtDeviceBLE.h"

#include "core/SelectRecord.h"

QCoro::Task<std::optional<BtDeviceBLE>> BtDeviceBLE::showSelect(ViewContext& context) {
    return selectRecord<BtDeviceBLE>(context, SelectionType::SELECT_TYPE_BTDEVICES_BLE);
}
