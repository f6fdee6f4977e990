#include "core/Locator.h"
#include "core/AppPaths.h"
#include "core/BleScannerManager.h"
#include "core/InertBleClient.h"
#include "core/PrefManager.h"
#include "support/RecordingBleClient.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {
class LocatorTest : public ::testing::Test {
protected:
    void SetUp() override { locator().reset(); }
    void TearDown() override { locator().reset(); }
};

struct Counted {
    explicit Counted(QStringList& log) : log(log) { log << "made"; }
    ~Counted() { log << "gone"; }
    QStringList& log;
};

struct User {
    explicit User(QStringList& log) : log(log) { log << "user made"; }
    ~User() { log << "user gone"; }
    QStringList& log;
};
} // namespace

TEST_F(LocatorTest, SetupRegistersOneSharedScannerManagerOverTheInertClient) {
    setupLocator();
    BleScannerManager& manager = locator().get<BleScannerManager>();
    EXPECT_EQ(&manager, &locator().get<BleScannerManager>());
    EXPECT_FALSE(manager.isConnected());
    EXPECT_NE(dynamic_cast<InertBleClient*>(&locator().get<BleClient>()), nullptr);
}

TEST_F(LocatorTest, ServicesAreMadeAtTheirFirstLookupAndGoOnReset) {
    QStringList log;
    locator().registerLazySingleton<Counted>([&log] { return std::make_unique<Counted>(log); });
    EXPECT_TRUE(log.isEmpty());
    locator().get<Counted>();
    locator().get<Counted>();
    EXPECT_EQ(log, QStringList{"made"});

    locator().reset();
    EXPECT_EQ(log, (QStringList{"made", "gone"}));
    EXPECT_FALSE(locator().isRegistered<Counted>());
    EXPECT_THROW(locator().get<Counted>(), std::logic_error);
}

TEST_F(LocatorTest, SetupKeepsAClientRegisteredBeforeIt) {
    locator().registerLazySingleton<BleClient>([] { return std::make_unique<RecordingBleClient>(); });
    setupLocator();
    setupLocator(); // a second set-up changes nothing
    EXPECT_NE(dynamic_cast<RecordingBleClient*>(&locator().get<BleClient>()), nullptr);
}

TEST_F(LocatorTest, ScannerManagerConnectsTheBluetoothScannerOfThePreferences) {
    {
        QSettings store(AppPaths::preferencesFile(), QSettings::IniFormat);
        store.setValue(QStringLiteral("barcodeScannerBluetooth"), QStringLiteral("AA:BB:CC"));
    }
    PrefManager::initialize();
    locator().registerLazySingleton<BleClient>([] { return std::make_unique<RecordingBleClient>(); });
    setupLocator();
    auto& client = dynamic_cast<RecordingBleClient&>(locator().get<BleClient>());

    locator().get<BleScannerManager>().connect();
    EXPECT_TRUE(client.calls.isEmpty()) << "a stored device alone is not enough: the scanner type decides";

    ASSERT_TRUE(PrefManager::changeBarcodeScanner(BarcodeScannerType::bluetooth));
    locator().get<BleScannerManager>().connect();
    EXPECT_EQ(client.calls, QStringList{"connect:AA:BB:CC"});
}

TEST_F(LocatorTest, ResetDropsAServiceBeforeTheServicesItUses) {
    QStringList log;
    locator().registerLazySingleton<User>([&log] {
        locator().get<Counted>();
        return std::make_unique<User>(log);
    });
    locator().registerLazySingleton<Counted>([&log] { return std::make_unique<Counted>(log); });
    locator().get<User>();
    locator().reset();
    EXPECT_EQ(log, (QStringList{"made", "user made", "user gone", "gone"}));
}

TEST_F(LocatorTest, RegisteringTheSameServiceTwiceIsRefused) {
    setupLocator();
    EXPECT_THROW(
        locator().registerLazySingleton<BleClient>([] { return std::make_unique<InertBleClient>(); }),
        std::logic_error);
}
