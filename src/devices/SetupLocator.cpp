/*
 * Registers the Bluetooth scanner services as lazy singletons; the manager's factory looks up the
 * client, so the first use of the manager also creates the client if it does not exist yet.
 */
#include "devices/SetupLocator.h"

#include "core/Locator.h"
#include "core/PrefManager.h"
#include "devices/BleScannerManager.h"
#include "devices/LowEnergyBleClient.h"

namespace {
BleScannerManager::ScannerSetting scannerOfThePreferences() {
    return {PrefManager::barcodeScanner() == BarcodeScannerType::bluetooth,
            PrefManager::barcodeScannerBluetooth()};
}
} // namespace

void setupLocator() {
    if (!locator().isRegistered<BleClient>())
        locator().registerLazySingleton<BleClient>([] { return std::make_unique<LowEnergyBleClient>(); });
    if (!locator().isRegistered<BleScannerManager>())
        locator().registerLazySingleton<BleScannerManager>([] {
            auto manager = std::make_unique<BleScannerManager>(locator().get<BleClient>());
            // The function itself is handed over, not a setting read at this moment.
            manager->setScannerSource(scannerOfThePreferences);
            return manager;
        });
}
