/*
 * Drives a BleScannerManager over a recording client that stands in for the Bluetooth device. A
 * test chooses a scanner setting, calls connect and lets the event loop run; the client's reports
 * then change the connection state, and its notifications are cut into codes that arrive as
 * BarcodeScannedEvent on the event bus. The client records the connect and close calls and the
 * subscriptions, while the fixture records the announced states and the scans. Connecting and
 * scanning finish in the event loop, so the tests wait for a condition, and give it some more time
 * where nothing further may come.
 */
#include "devices/BleScannerManager.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "support/RecordingBleClient.h"
#include "support/TestEnvironment.h"
#include "support/WedgeKeyStream.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
using Setting = BleScannerManager::ScannerSetting;

// The client is declared before the manager that works on it, so it is created first and destroyed
// last.
class BleScannerManagerTest : public ::testing::Test {
protected:
    BleScannerManagerTest() {
        QObject::connect(&manager, &BleScannerManager::connectedChanged,
                         [this](bool connected) { announced << connected; });
    }

    void choose(Setting setting) {
        // The setting is captured by value because the parameter is gone when the manager asks the
        // source for it.
        manager.setScannerSource([setting] { return setting; });
    }

    // Connects the scanner and waits until it listens to the scanner service.
    void connectScanner() {
        choose({true, "AA:BB"});
        manager.connect();
        // Waits for the subscription and not just for the connection, since notifications matter
        // only once the manager listens. A failed ASSERT leaves only this helper, not the test.
        ASSERT_TRUE(processEventsUntil([&] { return !client.subscribedServices.isEmpty(); }));
    }

    RecordingBleClient client;
    BleScannerManager manager{client};
    QList<bool> announced;
    QStringList scanned;
    EventSubscription scans = eventbus().listen<BarcodeScannedEvent>(
        nullptr, [this](const BarcodeScannedEvent& event) { scanned << event.barcode; });
};

// Qt takes a plain function as message handler, which cannot capture anything, so the messages go
// to a global list. It outlives a single test and has to be cleared before use.
QStringList logged;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    logged << message;
}
} // namespace

TEST_F(BleScannerManagerTest, ConnectDoesNothingWithoutABluetoothScannerAndIdentifier) {
    // A connection needs both the flag and an identifier; one made of blanks counts as empty.
    const Setting cases[] = {{false, ""}, {false, "AA:BB"}, {true, ""}, {true, "   "}};
    manager.connect(); // no source at all
    for (const Setting& setting : cases) {
        choose(setting);
        manager.connect();
    }
    // Lets queued work run first, so that a connect started late would show in the calls.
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

    // The device itself drops the connection here. The state changes without a call to the client,
    // so no "close" is recorded.
    client.report(false);
    EXPECT_FALSE(manager.isConnected());
    EXPECT_EQ(client.calls, QStringList{"connect:AA:BB"});
    EXPECT_EQ(announced, (QList<bool>{true, false}));
}

TEST_F(BleScannerManagerTest, ConnectDropsTheCurrentConnectionFirst) {
    choose({true, "AA:BB"});
    manager.connect();
    ASSERT_TRUE(processEventsUntil([&] { return manager.isConnected(); }));

    // Keeps the second connection pending. The state then shows only the end of the first one, and
    // no second true is announced.
    client.connectsAtOnce = false;
    choose({true, "CC:DD"});
    manager.connect();
    EXPECT_FALSE(manager.isConnected());
    // The old device is closed before the new one is connected, all within the call to connect, as
    // no events are processed in between.
    EXPECT_EQ(client.calls, (QStringList{"connect:AA:BB", "close:AA:BB", "connect:CC:DD"}));
    EXPECT_EQ(announced, (QList<bool>{true, false}));
}

TEST_F(BleScannerManagerTest, DisconnectEndsTheConnectionAndIgnoresLaterUpdates) {
    choose({true, "AA:BB"});
    client.connectsAtOnce = false;
    manager.connect();
    client.report(true);
    manager.disconnect();
    // An update that arrives after disconnect must neither set the state again nor be announced.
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

TEST_F(BleScannerManagerTest, EachNotificationOfTheScannerServiceBecomesOneScan) {
    connectScanner();
    EXPECT_EQ(client.subscribedServices, QList<QBluetoothUuid>{BleScannerManager::bleScannerServiceUuid});
    EXPECT_EQ(BleScannerManager::bleScannerServiceUuid,
              QBluetoothUuid(QStringLiteral("0000fff0-0000-1000-8000-00805f9b34fb")));

    client.notify("8001234567890\r\n");
    client.notify("AB-12\r");
    client.notify("\r\n"); // nothing but the terminator: no code
    ASSERT_TRUE(processEventsUntil([&] { return scanned.size() == 2; }));
    // Some extra time after the second scan, in which a wrong third one would show up. The "\n"
    // after a "\r" must not make an empty code either.
    processEventsFor(20ms);
    EXPECT_EQ(scanned, (QStringList{"8001234567890", "AB-12"}));
}

// At the default MTU a notification carries 20 bytes: a longer code comes in pieces.
TEST_F(BleScannerManagerTest, ACodeSpanningNotificationsIsJoinedUpToItsTerminator) {
    connectScanner();
    // These 20 characters have no terminator and are held until "0630\r\n" completes them to 24
    // digits. In the next pair "\r" ends "AB-12" in the middle of a notification, and the "CD"
    // behind it waits for "-34\n".
    client.notify("01080012345678901721");
    client.notify("0630\r\n");
    client.notify("AB-12\rCD");
    client.notify("-34\n");
    ASSERT_TRUE(processEventsUntil([&] { return scanned.size() == 3; }));
    // Longer than the silence that ends a code, so a leftover piece would have come out as a
    // fourth scan.
    processEventsFor(BleScannerManager::codeIdle * 2);
    EXPECT_EQ(scanned, (QStringList{"010800123456789017210630", "AB-12", "CD-34"}));
}

TEST_F(BleScannerManagerTest, WithoutATerminatorACodeEndsWhenTheScannerFallsSilent) {
    connectScanner();
    client.notify("80012345678901234567");
    // The two waits add up to two thirds of codeIdle, so the code is still open when the check for
    // no scan runs.
    processEventsFor(BleScannerManager::codeIdle / 3);
    client.notify("89");
    processEventsFor(BleScannerManager::codeIdle / 3);
    EXPECT_TRUE(scanned.isEmpty()) << "the pieces follow each other quickly";
    ASSERT_TRUE(processEventsUntil([&] { return !scanned.isEmpty(); }));
    // The next piece starts a new code, which shows that the buffer was emptied when silence ended
    // the first one.
    client.notify("123");
    ASSERT_TRUE(processEventsUntil([&] { return scanned.size() == 2; }));
    EXPECT_EQ(scanned, (QStringList{"8001234567890123456789", "123"}));
}

// A GS1 label: a variable-length lot, the group separator, a serial. Read by the keyboard-wedge scanner
// (the separator typed as Ctrl+]) or by this one, it is one code.
TEST_F(BleScannerManagerTest, AGs1LabelGivesTheSameCodeAsFromTheKeyboardWedgeScanner) {
    const QString label =
        QStringLiteral("0108001234567890") + QStringLiteral("10LOT7") + QChar(0x1D) + QStringLiteral("21SN9");
    WedgeKeyStream wedge(false);
    wedge.pause(1000);
    wedge.type(label + QLatin1Char('\r'), 5);
    wedge.settle();
    ASSERT_EQ(wedge.codes.size(), 1);
    const QString typed = wedge.codes.front();

    connectScanner();
    // The first 20 characters end with "10LO", so the cut falls inside the lot, and the separator
    // comes with the second piece.
    client.notify(label.toLatin1().left(20));
    client.notify(label.toLatin1().mid(20) + "\r");
    ASSERT_TRUE(processEventsUntil([&] { return !scanned.isEmpty(); }));
    EXPECT_EQ(scanned, QStringList{typed});
    // The separator is in neither result. Comparing with a fixed text as well keeps the test from
    // passing when both ways go wrong alike.
    EXPECT_EQ(typed, QStringLiteral("010800123456789010LOT721SN9"));
}

TEST_F(BleScannerManagerTest, APieceWithNoCharacterOfACodeIsNoCode) {
    connectScanner();
    // The zero byte needs an explicit length, as the array would otherwise be empty. None of these
    // pieces leaves a character that belongs to a code.
    for (const QByteArray& piece : {QByteArray("\x1d\r"), QByteArray("\x02\x03\r"), QByteArray("\x00\r", 2),
                                    QByteArray("\x1b\r"), QByteArray("@\r")})
        client.notify(piece);
    // A real code sent last marks the point at which the pieces before it have been handled.
    client.notify("ORD-17@\r");
    ASSERT_TRUE(processEventsUntil([&] { return !scanned.isEmpty(); }));
    processEventsFor(BleScannerManager::codeIdle * 2);
    EXPECT_EQ(scanned, QStringList{"ORD-17"}) << "a final \"@\" ends the code, as from the keyboard";
}

TEST_F(BleScannerManagerTest, APieceLeftAtADisconnectIsDropped) {
    connectScanner();
    client.notify("8001234");
    manager.disconnect();
    // Past the silence that would otherwise have ended the piece and sent it as a code.
    processEventsFor(BleScannerManager::codeIdle * 2);
    EXPECT_TRUE(scanned.isEmpty());
}

TEST_F(BleScannerManagerTest, AScannerWithoutItsServiceOrNotificationsSendsNothing) {
    // The device offers a service other than the scanner's, so the connection stands but nothing
    // is subscribed.
    client.services = {QBluetoothUuid(quint16(0x180f))};
    choose({true, "AA:BB"});
    manager.connect();
    ASSERT_TRUE(processEventsUntil([&] { return manager.isConnected(); }));
    processEventsFor(20ms);
    EXPECT_TRUE(client.subscribedServices.isEmpty());

    client.services = {BleScannerManager::bleScannerServiceUuid};
    // The subscription is still made and recorded, but no notification comes through; the
    // connection is not given up for that.
    client.notifies = false;
    manager.connect();
    ASSERT_TRUE(processEventsUntil([&] { return !client.subscribedServices.isEmpty(); }));
    client.notify("123");
    processEventsFor(20ms);
    EXPECT_TRUE(scanned.isEmpty());
    EXPECT_TRUE(manager.isConnected());
}

TEST_F(BleScannerManagerTest, AFailedDiscoveryIsLoggedAndLeavesTheConnectionAsItWas) {
    client.discoveryFails = true;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    choose({true, "AA:BB"});
    manager.connect();
    // The result is kept in a variable because an ASSERT would leave the test before the previous
    // message handler is restored.
    const bool connected = processEventsUntil([&] { return manager.isConnected(); });
    processEventsFor(20ms);
    qInstallMessageHandler(previous);

    EXPECT_TRUE(connected);
    EXPECT_TRUE(client.subscribedServices.isEmpty());
    EXPECT_TRUE(logged.join('\n').contains("discovery failed")) << logged.join('\n').toStdString();
}

TEST_F(BleScannerManagerTest, ADisconnectedScannerSendsNoMoreCodes) {
    connectScanner();
    manager.disconnect();
    client.notify("123");
    processEventsFor(20ms);
    EXPECT_TRUE(scanned.isEmpty());
}

TEST_F(BleScannerManagerTest, WithoutAReadyAdapterConnectOnlyLogs) {
    for (const auto status : {BleClient::AdapterStatus::unavailable, BleClient::AdapterStatus::off}) {
        client.setAdapterStatus(status);
        // Cleared in each round, so that the second adapter status has to log its own message.
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
        choose({true, "AA:BB"});
        manager.connect();
        processEventsFor(20ms);
        qInstallMessageHandler(previous);

        // The manager stops before it asks the client for anything, so not even a connect is
        // recorded.
        EXPECT_TRUE(client.calls.isEmpty());
        EXPECT_FALSE(manager.isConnected());
        EXPECT_TRUE(logged.join('\n').contains("no Bluetooth adapter is ready"))
            << logged.join('\n').toStdString();
    }
}
