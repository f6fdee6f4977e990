/*
 * Checks what setupLocator puts into the shared locator. A scanner manager is resolved from it and
 * drives whichever BleClient is registered, the Bluetooth LE one by default or a recording one put
 * there first. The locator is global, so it is reset before and after each test.
 */
#include "devices/SetupLocator.h"
#include "core/AppPaths.h"
#include "core/Locator.h"
#include "core/PrefManager.h"
#include "devices/BleScannerManager.h"
#include "devices/LowEnergyBleClient.h"
#include "support/RecordingBleClient.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {
class SetupLocatorTest : public ::testing::Test {
protected:
    void SetUp() override { locator().reset(); }
    void TearDown() override { locator().reset(); }
};
} // namespace

TEST_F(SetupLocatorTest, RegistersOneSharedScannerManagerOverTheBluetoothLeClient) {
    setupLocator();
    BleScannerManager& manager = locator().get<BleScannerManager>();
    EXPECT_EQ(&manager, &locator().get<BleScannerManager>());
    EXPECT_FALSE(manager.isConnected());
    EXPECT_NE(dynamic_cast<LowEnergyBleClient*>(&locator().get<BleClient>()), nullptr);
}

TEST_F(SetupLocatorTest, KeepsAClientRegisteredBeforeIt) {
    // Registered first, because setupLocator keeps a client that is already there.
    locator().registerLazySingleton<BleClient>([] { return std::make_unique<RecordingBleClient>(); });
    setupLocator();
    setupLocator(); // a second set-up changes nothing
    EXPECT_NE(dynamic_cast<RecordingBleClient*>(&locator().get<BleClient>()), nullptr);
}

TEST_F(SetupLocatorTest, ScannerManagerConnectsTheBluetoothScannerOfThePreferences) {
    {
        QSettings store(AppPaths::preferencesFile(), QSettings::IniFormat);
        store.setValue(QStringLiteral("barcodeScannerBluetooth"), QStringLiteral("AA:BB:CC"));
    }
    // The block above closes the QSettings, which writes the file before the preferences are read
    // from it.
    PrefManager::initialize();
    locator().registerLazySingleton<BleClient>([] { return std::make_unique<RecordingBleClient>(); });
    setupLocator();
    // A cast to a reference throws if another client was registered, so the test cannot go on with
    // the wrong one.
    auto& client = dynamic_cast<RecordingBleClient&>(locator().get<BleClient>());

    locator().get<BleScannerManager>().connect();
    EXPECT_TRUE(client.calls.isEmpty()) << "a stored device alone is not enough: the scanner type decides";

    ASSERT_TRUE(PrefManager::changeBarcodeScanner(BarcodeScannerType::bluetooth));
    locator().get<BleScannerManager>().connect();
    EXPECT_EQ(client.calls, QStringList{"connect:AA:BB:CC"});
}
