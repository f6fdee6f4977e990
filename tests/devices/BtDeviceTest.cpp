/*
 * Lists Bluetooth devices through BtDevice::findModels, which gets them from the channel installed
 * in Tessilink. The fixture installs a recording channel with fixed devices, and the tests check
 * order, filtering, search and paging on the addresses that come back. The installed channel is
 * shared state, so the fixture takes it out again after each test.
 */
#include "devices/BtDevice.h"
#include "devices/Tessilink.h"
#include "support/RecordingTessilinkChannel.h"
#include "support/WaitForTask.h"

#include <gtest/gtest.h>

namespace {
// One device as the channel gives it: a map with a single pair, from address to name.
QMap<QString, QString> entry(const QString& address, const QString& name) {
    QMap<QString, QString> map;
    map.insert(address, name);
    return map;
}

class BtDeviceTest : public ::testing::Test {
protected:
    BtDeviceTest() {
        // The second entry has a blank address and is dropped from the list, while the third has
        // only an empty name and stays.
        channel->devices = {entry("00:11:22:33:44:55", "PRINTER A"), entry(" ", "Blank address"),
                            entry("00:11:22:AA:BB:CC", ""), entry("66:77:88:99:00:11", "Stampante 2")};
        Tessilink::install(channel);
    }
    ~BtDeviceTest() override { Tessilink::install(nullptr); }

    // Runs the search to its end and keeps only the addresses, which are enough to tell the
    // devices apart.
    static QStringList addresses(QString search, int count, int offset) {
        QStringList found;
        for (const BtDevice& device : waitForTask(BtDevice::findModels(std::move(search), count, offset)))
            found << device.address;
        return found;
    }

    std::shared_ptr<RecordingTessilinkChannel> channel = std::make_shared<RecordingTessilinkChannel>();
};
} // namespace

TEST_F(BtDeviceTest, TheListKeepsTheChannelsOrderWithoutBlankAddresses) {
    EXPECT_EQ(addresses("", 50, 0),
              (QStringList{"00:11:22:33:44:55", "00:11:22:AA:BB:CC", "66:77:88:99:00:11"}));
    const QList<BtDevice> devices = waitForTask(BtDevice::findModels("", 50, 0));
    EXPECT_EQ(devices.at(0).toString(), QStringLiteral("PRINTER A"));
    EXPECT_EQ(devices.at(1).toString(), QStringLiteral("00:11:22:AA:BB:CC")) << "no name: the address";
}

TEST_F(BtDeviceTest, SearchAndPaging) {
    struct Case {
        QString search;
        int count;
        int offset;
        QStringList expected;
    };
    // The search looks in the address and in the name. Paging counts the devices left after the
    // blank address is dropped, so offset 1 is "00:11:22:AA:BB:CC". A negative offset starts at
    // the first device, a negative count sets no limit, and an offset past the end gives an empty
    // list.
    const Case cases[] = {
        {"00:11:22", 50, 0, {"00:11:22:33:44:55", "00:11:22:AA:BB:CC"}},
        {"Stampante", 50, 0, {"66:77:88:99:00:11"}},
        {"printer", 50, 0, {}}, // containment counts case
        {"", 1, 1, {"00:11:22:AA:BB:CC"}},
        {"", 2, -5, {"00:11:22:33:44:55", "00:11:22:AA:BB:CC"}},
        {"", -1, 2, {"66:77:88:99:00:11"}},
        {"", 5, 9, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addresses(c.search, c.count, c.offset), c.expected)
            << c.search.toStdString() << " " << c.count << " " << c.offset;
}

TEST_F(BtDeviceTest, WithoutTheChannelTheListFails) {
    Tessilink::install(nullptr);
    // A missing channel shows as an exception and can be told from a channel that has no devices.
    EXPECT_THROW(waitForTask(BtDevice::findModels("", 50, 0)), std::exception);
}
