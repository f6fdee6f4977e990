#include "widgets/WedgeScanWatch.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "widgets/BarcodeScanRouter.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace {
WedgeScanWatch* theWatch = nullptr;
} // namespace

WedgeScanWatch::WedgeScanWatch(QObject* parent) : QObject(parent) {
    theWatch = this;
    m_silence.setSingleShot(true);
    connect(&m_silence, &QTimer::timeout, this, &WedgeScanWatch::silenceEnded);
    BarcodeScanRouter::listenToTheBus();
}

WedgeScanWatch::~WedgeScanWatch() {
    if (theWatch == this)
        theWatch = nullptr;
}

WedgeScanWatch* WedgeScanWatch::current() {
    return theWatch;
}

void WedgeScanWatch::addKeyTaker(QWidget* area, KeyTaker taker) {
    if (!theWatch)
        return;
    std::erase_if(theWatch->m_takers, [](const Taker& t) { return !t.area; });
    theWatch->m_takers.push_back({area, std::move(taker)});
}

bool WedgeScanWatch::takesText(const QWidget* widget) {
    // Any other widget (a spin box, a combo box) takes keys as commands: they are held like a button's.
    return FieldSnapshot::isField(widget);
}

bool WedgeScanWatch::takes(QObject* receiver, QEvent* event) {
    if (m_giving || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    // A window system's key reaches the widget's window first, then the widget: only the widget counts.
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return event->type() == QEvent::KeyPress ? takesPress(widget, *key) : takesRelease(widget, *key);
}

bool WedgeScanWatch::takesPress(QWidget* receiver, const QKeyEvent& key) {
    const WedgeScanBurst::Step step =
        m_burst.handleKey(key.key(), key.text(), qint64(key.timestamp()), key.isAutoRepeat());
    settle(step);
    if (step.startsRun) {
        m_releasesToDrop.clear();
        keep(receiver);
    } else {
        m_field.beforeKey();
    }
    if (m_burst.isOpen()) {
        m_silence.start(silence);
        m_sinceKey.start();
        m_silenceRechecked = false;
    }
    if (step.scanKey) {
        m_releasesToDrop.push_back(key.key());
        return true;
    }
    // A key held down is a person's, but its repeats type nothing into a pad.
    Taker* taker = takerFor(receiver);
    if (taker && taker->handlers.key && !key.isAutoRepeat() && taker->handlers.key(key))
        return true;
    if (step.mayBeScan && !takesText(receiver)) {
        hold(receiver, key);
        return true;
    }
    return false;
}

bool WedgeScanWatch::takesRelease(QWidget* receiver, const QKeyEvent& key) {
    const auto held = std::find_if(m_held.begin(), m_held.end(), [&key](const HeldKey& h) {
        return h.type == QEvent::KeyPress && h.key == key.key();
    });
    if (held != m_held.end()) {
        hold(receiver, key);
        return true;
    }
    const auto dropped = std::find(m_releasesToDrop.begin(), m_releasesToDrop.end(), key.key());
    if (dropped == m_releasesToDrop.end())
        return false;
    m_releasesToDrop.erase(dropped);
    return true;
}

void WedgeScanWatch::silenceEnded() {
    // Noticed late, the silence may be one only this application saw: a scanner's next keys may be
    // waiting behind whatever held the event loop up. They pass first, then the silence is judged.
    if (!m_silenceRechecked && m_sinceKey.isValid() && m_sinceKey.elapsed() > (silence + stall).count()) {
        m_silenceRechecked = true;
        m_silence.start(stall / 4);
        return;
    }
    settle(m_burst.silence());
}

void WedgeScanWatch::settle(const WedgeScanBurst::Step& step) {
    if (step.code) {
        restore();
        dropHeld();
        tellJudged(false);
        eventbus().fire(BarcodeScannedEvent(*step.code));
    }
    if (step.personsRun) {
        giveHeld();
        tellJudged(true);
    }
}

void WedgeScanWatch::whenJudged(std::function<void(bool persons)> then) {
    if (m_burst.mayStillBeScan())
        m_whenJudged.push_back(std::move(then));
    else
        then(true);
}

void WedgeScanWatch::tellJudged(bool persons) {
    for (const auto& then : std::exchange(m_whenJudged, {}))
        then(persons);
}

void WedgeScanWatch::keep(QWidget* receiver) {
    QWidget* focus = QApplication::focusWidget();
    m_field.keep(focus && focus->window() == receiver->window() && takesText(focus) ? focus : nullptr);
    Taker* taker = takerFor(receiver);
    m_keptTaker = taker ? taker->area : nullptr;
    if (taker && taker->handlers.keep)
        taker->handlers.keep();
}

void WedgeScanWatch::restore() {
    m_field.restore();
    if (!m_keptTaker)
        return;
    for (const Taker& taker : m_takers)
        if (taker.area == m_keptTaker && taker.handlers.restore)
            taker.handlers.restore();
}

void WedgeScanWatch::hold(QWidget* receiver, const QKeyEvent& key) {
    m_held.push_back(
        {receiver, key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.timestamp()});
}

void WedgeScanWatch::dropHeld() {
    for (const HeldKey& held : std::exchange(m_held, {})) {
        if (held.type == QEvent::KeyPress)
            m_releasesToDrop.push_back(held.key);
        else
            std::erase(m_releasesToDrop, held.key);
    }
}

void WedgeScanWatch::giveHeld() {
    // A key given may open or close something that sends keys of its own: they pass as they are.
    m_giving = true;
    for (const HeldKey& held : std::exchange(m_held, {})) {
        if (!held.receiver || !held.receiver->isVisible() || !held.receiver->isEnabled())
            continue;
        QKeyEvent event(held.type, held.key, held.modifiers, held.text, held.autoRepeat);
        event.setTimestamp(held.timestamp);
        QCoreApplication::sendEvent(held.receiver, &event);
    }
    m_giving = false;
}

WedgeScanWatch::Taker* WedgeScanWatch::takerFor(const QWidget* receiver) {
    for (auto taker = m_takers.rbegin(); taker != m_takers.rend(); ++taker)
        if (taker->area && taker->area->window() == receiver->window() &&
            BarcodeScanRouter::isInFront(taker->area))
            return &*taker;
    return nullptr;
}
