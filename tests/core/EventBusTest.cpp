/*
 * Checks how the shared event bus delivers: firing only queues an event, and listeners get it when
 * the event loop runs, in firing order even across event types. An event goes to those listening
 * when it was fired, except where the subscription was cancelled or its context object deleted in
 * the meantime. Because delivery comes later, each bus test must run the loop before it looks at
 * what arrived. The last test covers the cleaning of scanned barcodes.
 */
#include "core/EventBus.h"
#include "core/AppEvents.h"
#include "support/TestEnvironment.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {
// The context is the object a subscription is tied to, and the list keeps what arrived in order of
// arrival.
struct Recorder {
    QObject context;
    QStringList seen;
};
} // namespace

TEST(EventBus, DeliversLaterInFiringOrder) {
    Recorder recorder;
    auto a = eventbus().listen<BarcodeScannedEvent>(
        &recorder.context, [&](const BarcodeScannedEvent& e) { recorder.seen << e.barcode; });
    auto b =
        eventbus().listen<ForceSync>(&recorder.context, [&](const ForceSync&) { recorder.seen << "sync"; });

    eventbus().fire(BarcodeScannedEvent("one"));
    eventbus().fire(ForceSync{});
    eventbus().fire(BarcodeScannedEvent("two"));
    EXPECT_TRUE(recorder.seen.isEmpty()) << "firing never runs a listener inside the firing call";

    processEventsUntil([&] { return recorder.seen.size() == 3; });
    EXPECT_EQ(recorder.seen, (QStringList{"one", "sync", "two"}));
}

TEST(EventBus, LateSubscriberDoesNotSeeEarlierEvent) {
    Recorder early, late;
    auto first = eventbus().listen<ForceSync>(&early.context, [&](const ForceSync&) { early.seen << "x"; });
    eventbus().fire(ForceSync{});
    auto second = eventbus().listen<ForceSync>(&late.context, [&](const ForceSync&) { late.seen << "x"; });

    processEventsUntil([&] { return !early.seen.isEmpty(); });
    // The first wait ends as soon as the early listener has its event. The extra time gives a
    // wrong delivery to the late one a chance to show.
    processEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(early.seen.size(), 1);
    EXPECT_TRUE(late.seen.isEmpty());
}

TEST(EventBus, CancelledOrContextlessSubscriptionReceivesNothing) {
    int received = 0;
    auto context = std::make_unique<QObject>();
    auto tied = eventbus().listen<ForceSync>(context.get(), [&](const ForceSync&) { ++received; });
    QObject other;
    auto cancelled = eventbus().listen<ForceSync>(&other, [&](const ForceSync&) { ++received; });

    // Both listeners are subscribed when the event is fired. The context is deleted and the other
    // subscription cancelled before the loop runs, so an event already on its way must be held
    // back too.
    eventbus().fire(ForceSync{});
    context.reset();
    cancelled.cancel();
    processEventsFor(std::chrono::milliseconds(30));
    EXPECT_EQ(received, 0);
}

TEST(EventBus, ListenerFailureDoesNotStopOtherListeners) {
    QObject context;
    int received = 0;
    // Subscribed before the healthy listener, so a delivery in subscription order meets the
    // exception first.
    auto failing =
        eventbus().listen<ForceSync>(&context, [](const ForceSync&) { throw std::runtime_error("boom"); });
    auto healthy = eventbus().listen<ForceSync>(&context, [&](const ForceSync&) { ++received; });

    eventbus().fire(ForceSync{});
    EXPECT_TRUE(processEventsUntil([&] { return received == 1; }));
}

TEST(BarcodeScannedEvent, KeepsWhatAFieldCanHoldAndLeavesOutEndKeysAndSeparators) {
    EXPECT_EQ(BarcodeScannedEvent("80012\r\n").barcode, "80012");
    // The carriage return goes away inside the text too, not only at its end.
    EXPECT_EQ(BarcodeScannedEvent("80\r012").barcode, "80012");
    EXPECT_EQ(BarcodeScannedEvent("LOT.2024 A").barcode, "LOT.2024 A");
    // The literal is split because a hex escape takes in all hex digits that follow it: unsplit,
    // \x1d would swallow the 21 after it.
    EXPECT_EQ(BarcodeScannedEvent(QStringLiteral("10LOT7\x1d"
                                                 "21SN9\x1c\x1e\x1f"))
                  .barcode,
              "10LOT721SN9");
    // A null text stays null and does not turn into an empty one.
    EXPECT_TRUE(BarcodeScannedEvent(QString()).barcode.isNull());
}
