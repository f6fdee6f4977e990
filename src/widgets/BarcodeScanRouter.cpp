/*
 * Hands each scanned barcode from the event bus to at most one listener. Subscriptions put their
 * listeners in a process-wide list; for a scan, deliver() has chosen() pass over the owners that
 * are gone, covered or not reading, and rank the rest by focus, active window and drawing order.
 * With nobody chosen, or a busy choice, the scan is refused with a sound and, once a notice is
 * set, a text.
 */
#include "widgets/BarcodeScanRouter.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/Sounds.h"
#include "widgets/PageLeaving.h"

#include <QApplication>
#include <algorithm>
#include <vector>

namespace {
// Holds plain pointers: each listener belongs to its Subscription, which takes it out of this list
// before freeing it.
std::vector<BarcodeScanRouter::Subscription::Listener*>& listeners() {
    static std::vector<BarcodeScanRouter::Subscription::Listener*> all;
    return all;
}

// From the window down to the widget.
std::vector<const QWidget*> lineage(const QWidget* widget) {
    std::vector<const QWidget*> line;
    // Stops at the first window, even when that window has a parent, so two lines share their
    // front only within one window.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        line.push_back(w);
    std::reverse(line.begin(), line.end());
    return line;
}

BarcodeScanRouter::RefusalNotice& refusalNotice() {
    static BarcodeScanRouter::RefusalNotice notice;
    return notice;
}

bool holdsFocus(const QWidget* widget) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}
} // namespace

BarcodeScanRouter::Subscription::Subscription(std::unique_ptr<Listener> listener)
    : m_listener(std::move(listener)) {
    // The listener lives on the heap, so its address in the list stays valid when the Subscription
    // is moved.
    listeners().push_back(m_listener.get());
}

BarcodeScanRouter::Subscription& BarcodeScanRouter::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        // The listener held so far has to leave the list first; the move alone would free it and
        // keep its pointer listed.
        cancel();
        m_listener = std::move(other.m_listener);
    }
    return *this;
}

void BarcodeScanRouter::Subscription::cancel() {
    if (!m_listener)
        return;
    std::erase(listeners(), m_listener.get());
    m_listener.reset();
}

BarcodeScanRouter::Subscription BarcodeScanRouter::listen(QWidget* owner, Handler handler,
                                                          std::function<bool()> reads,
                                                          std::function<bool()> busy) {
    listenToTheBus();
    auto listener = std::make_unique<Subscription::Listener>();
    listener->owner = owner;
    listener->handler = std::move(handler);
    listener->reads = std::move(reads);
    listener->busy = std::move(busy);
    return Subscription(std::move(listener));
}

void BarcodeScanRouter::setRefusalNotice(RefusalNotice notice) {
    refusalNotice() = std::move(notice);
}

void BarcodeScanRouter::listenToTheBus() {
    // One subscription on the bus for the whole process; the router picks the listener.
    static const EventSubscription bus = eventbus().listen<BarcodeScannedEvent>(
        nullptr, [](const BarcodeScannedEvent& event) { deliver(event.barcode); });
}

const BarcodeScanRouter::Subscription::Listener* BarcodeScanRouter::chosen() {
    const Subscription::Listener* chosen = nullptr;
    for (const Subscription::Listener* listener : listeners()) {
        // The owner pointer turns null when the widget is destroyed, so a subscription that
        // outlives its owner is merely passed over.
        if (!listener->owner || !isInFront(listener->owner) || (listener->reads && !listener->reads()))
            continue;
        if (!chosen || isPreferred(listener->owner, chosen->owner))
            chosen = listener;
    }
    return chosen;
}

bool BarcodeScanRouter::listensNow() {
    return chosen() != nullptr;
}

void BarcodeScanRouter::deliver(const QString& barcode) {
    const Subscription::Listener* chosen = BarcodeScanRouter::chosen();
    if (!chosen) {
        refuse(refusalText);
        return;
    }
    // Busy is asked only of the chosen listener: a scan is refused rather than passed on to a page
    // behind it.
    if (chosen->busy && chosen->busy()) {
        refuse(waitText);
        return;
    }
    // The handler may end its own listening (a dialog that closes on the scan).
    const Handler handler = chosen->handler;
    handler(barcode);
}

void BarcodeScanRouter::refuse(const QString& text) {
    Sounds::playError();
    if (refusalNotice())
        refusalNotice()(text);
}

bool BarcodeScanRouter::isInFront(const QWidget* widget) {
    if (!widget || !widget->isVisible())
        return false;
    for (const QWidget* w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        // A page sliding away once closed is out of the front at once; it takes no taps, so it covers
        // nothing either.
        if (PageLeaving::isMarked(w))
            return false;
        // Children are kept in stacking order, so only the siblings after this one are drawn above
        // it. The test is repeated for each ancestor, because covering a container covers what it
        // holds.
        const QObjectList& siblings = w->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings.at(i));
            if (above && !above->isWindow() && above->isVisible() &&
                !above->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                above->geometry().contains(w->geometry()))
                return false;
        }
    }
    return true;
}

bool BarcodeScanRouter::isPreferred(const QWidget* candidate, const QWidget* current) {
    // Each criterion decides only when the two differ in it; otherwise the next one is asked.
    if (holdsFocus(candidate) != holdsFocus(current))
        return holdsFocus(candidate);
    const QWidget* active = QApplication::activeWindow();
    if ((candidate->window() == active) != (current->window() == active))
        return candidate->window() == active;
    return isDrawnAbove(candidate, current);
}

bool BarcodeScanRouter::isDrawnAbove(const QWidget* candidate, const QWidget* current) {
    const auto mine = lineage(candidate);
    const auto theirs = lineage(current);
    if (mine.front() != theirs.front())
        return false; // other windows: the listener that came first keeps it
    // Skips the shared ancestors. The fronts are equal here, so i ends at 1 or more and mine[i -
    // 1] below is the last common ancestor.
    std::size_t i = 0;
    while (i < mine.size() && i < theirs.size() && mine[i] == theirs[i])
        ++i;
    // This also holds when both have the same owner, so the later of two subscriptions on one
    // widget wins.
    if (i == theirs.size())
        return true; // inside the other one
    if (i == mine.size())
        return false;
    const QObjectList& siblings = mine[i - 1]->children();
    return siblings.indexOf(mine[i]) > siblings.indexOf(theirs[i]);
}
