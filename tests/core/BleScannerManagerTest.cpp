/*
 * Drives a BleScannerManager against a recording client and compares three views of each step: the
 * calls the client received, the answer of isConnected, and the sequence of connectedChanged
 * signals. A test chooses the scanner through a source callback and calls connect, then either
 * lets the event loop deliver the client's own update or reports one by hand.
 */
#include "core/BleScannerManager.h"
#include "core/InertBleClient.h"
#include "support/RecordingBleClient.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {
using Setting = BleScannerManager::ScannerSetting;

class BleScannerManagerTest : public ::testing::Test {
protected:
    BleScannerManagerTest() {
        // Keeps the signals in order, so a test can compare the whole sequence and notice one that
        // is repeated or missing.
        QObject::connect(&manager, &BleScannerManager::connectedChanged,
                         [this](bool connected) { announced << connected; });
    }

    void choose(Setting setting) {
        manager.setScannerSource([setting] { return setting; });
    }

    // Declared ahead of the manager, so it exists when the manager is built from it and outlives
    // it.
    RecordingBleClient client;
    BleScannerManager manager{client};
    QList<bool> announced;
};
} // namespace

TEST_F(BleScannerManagerTest, ConnectDoesNothingWithoutABluetoothScannerAndIdentifier) {
    // An identifier made only of blanks counts as none, even with the first flag set.
    const Setting cases[] = {{false, ""}, {false, "AA:BB"}, {true, ""}, {true, "   "}};
    manager.connect(); // no source at all
    for (const Setting& setting : cases) {
        choose(setting);
        manager.connect();
    }
    // Updates can arrive through the event loop, so an unwanted connection gets time to show
    // before the checks.
    processEventsFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(client.calls.isEmpty());
    EXPECT_FALSE(manager.isConnected());
    EXPECT_TRUE(announced.isEmpty());
}

TEST_F(BleScannerManagerTest, ConnectFollowsTheConnectionUpdates) {
    choose({true, "AA:BB"});
    manager.connect();
    EXPECT_FALSE(manager.isConnected()) << "connected only once the device says so";
    ASSERT_TRUE(processEventsUntil([&] { return manager.isConnected(); }));

    // A lost connection takes effect within the call, and the manager answers it with no close and
    // no new connect.
    client.report(false);
    EXPECT_FALSE(manager.isConnected());
    EXPECT_EQ(client.calls, QStringList{"connect:AA:BB"});
    EXPECT_EQ(announced, (QList<bool>{true, false}));
}

TEST_F(BleScannerManagerTest, ConnectDropsTheCurrentConnectionFirst) {
    choose({true, "AA:BB"});
    manager.connect();
    ASSERT_TRUE(processEventsUntil([&] { return manager.isConnected(); }));

    // The second connection stays pending, so the last announcement is the false from dropping
    // AA:BB.
    client.connectsAtOnce = false;
    choose({true, "CC:DD"});
    manager.connect();
    EXPECT_FALSE(manager.isConnected());
    EXPECT_EQ(client.calls, (QStringList{"connect:AA:BB", "close:AA:BB", "connect:CC:DD"}));
    EXPECT_EQ(announced, (QList<bool>{true, false}));
}

TEST_F(BleScannerManagerTest, DisconnectEndsTheConnectionAndIgnoresLaterUpdates) {
    choose({true, "AA:BB"});
    client.connectsAtOnce = false;
    manager.connect();
    client.report(true);
    manager.disconnect();
    // If this late update were accepted, the announcements would end in a second true.
    client.report(true);

    EXPECT_FALSE(manager.isConnected());
    EXPECT_EQ(client.calls, (QStringList{"connect:AA:BB", "close:AA:BB"}));
    EXPECT_EQ(announced, (QList<bool>{true, false}));
}

TEST_F(BleScannerManagerTest, DisconnectWithoutAConnectionChangesNothing) {
    manager.disconnect();
    EXPECT_TRUE(client.calls.isEmpty());
    EXPECT_TRUE(announced.isEmpty());
}

TEST(InertBleClient, NeverConnects) {
    InertBleClient client;
    BleScannerManager manager(client);
    // The setting is a complete one, so only the client can keep the manager unconnected.
    manager.setScannerSource([] { return BleScannerManager::ScannerSetting{true, "AA:BB"}; });
    manager.connect();
    processEventsFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(manager.isConnected());
}
