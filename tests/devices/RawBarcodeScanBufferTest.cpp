/*
 * Feeds single keys to RawBarcodeScanBuffer under a test clock and collects the barcodes it
 * announces on the event bus. Time moves only when a test moves it, so pauses between keys are
 * exact.
 */
#include "devices/RawBarcodeScanBuffer.h"
#include "core/AppEvents.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class RawBarcodeScanBufferTest : public ::testing::Test {
protected:
    RawBarcodeScanBufferTest() { Clock::setNowForTests(now); }
    ~RawBarcodeScanBufferTest() override { Clock::setNowForTests(std::nullopt); }

    // Each text is one key press, 20 ms after the one before.
    void type(const QStringList& keys) {
        for (const QString& key : keys) {
            now = now.addMSecs(20);
            Clock::setNowForTests(now);
            buffer.handleKey(key);
        }
    }

    // Lets the event loop run before reading the list, which gathers the codes of the whole test.
    QStringList fired() {
        processEventsFor(10ms);
        return scanned;
    }

    QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(10, 0));
    RawBarcodeScanBuffer buffer;
    QStringList scanned;
    // Declared after the list its callback fills, so it is destroyed first.
    EventSubscription scans = eventbus().listen<BarcodeScannedEvent>(
        nullptr, [this](const BarcodeScannedEvent& event) { scanned << event.barcode; });
};
} // namespace

TEST_F(RawBarcodeScanBufferTest, EachTerminatorEndsTheCodeWithCaseKept) {
    for (const QString terminator : {"@", "\r", "\n"})
        type({"A", "b", "1", "-", "2", "/", "3", terminator});
    EXPECT_EQ(fired(), (QStringList{"Ab1-2/3", "Ab1-2/3", "Ab1-2/3"}));
    EXPECT_EQ(buffer.text(), QString());
}

TEST_F(RawBarcodeScanBufferTest, KeysOutsideTheCodeAlphabetAreIgnored) {
    // "ab" arrives as one key and is kept whole.
    type({"1", "2", " ", "3", "4", ".", "", "è", "\t", "\x1b", "ab", "5", "@"});
    EXPECT_EQ(fired(), QStringList{"1234ab5"});
}

TEST_F(RawBarcodeScanBufferTest, ATerminatorOnAnEmptyBufferFiresNothing) {
    type({"@"});
    // "\r" fires "7" and empties the buffer, so "\n" adds no second scan.
    type({"7", "\r", "\n"});
    EXPECT_EQ(fired(), QStringList{"7"});
}

TEST_F(RawBarcodeScanBufferTest, AKeyAfterAPauseStartsANewCode) {
    type({"x"});
    now = now.addSecs(2);
    type({"4", "2", "@"});
    type({"9"});
    // type() adds 20 ms, making the gap exactly keyPause, which still continues the code.
    now = now.addMSecs(RawBarcodeScanBuffer::keyPause.count() - 20); // a pause just short enough
    type({"8", "@"});
    EXPECT_EQ(fired(), (QStringList{"42", "98"}));
}
