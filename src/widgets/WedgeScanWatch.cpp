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

QWidget* WedgeScanWatch::keyTargetNow() {
    if (QWidget* grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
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
    const QPointer<QWidget> meantFor(receiver);
    const WedgeScanBurst::Step step =
        m_burst.handleKey(key.key(), key.text(), qint64(key.timestamp()), key.isAutoRepeat());
    settle(step);
    // The verdict on the run before may have closed what this key was meant for: it goes where keys go now.
    QWidget* to = meantFor ? meantFor.data() : keyTargetNow();
    if (!to)
        return true;
    const Key pressed = keyOf(to, key);
    if (step.startsRun) {
        m_releasesToDrop.clear();
        m_runKeys.clear();
        keep(to);
    } else {
        m_field.beforeKey();
    }
    if (step.mayBeScan)
        m_runKeys.push_back(pressed);
    if (m_burst.isOpen()) {
        m_silence.start(silence);
        m_silenceRechecked = false;
    }
    if (step.scanKey) {
        m_releasesToDrop.push_back(key.key());
        return true;
    }
    // A key held down is a person's, but its repeats type nothing into a pad.
    Taker* taker = takerFor(to);
    if (taker && taker->handlers.key && !key.isAutoRepeat() && taker->handlers.key(key))
        return true;
    if (step.mayBeScan && !takesText(to)) {
        m_held.push_back(pressed);
        return true;
    }
    pressedTo(key.key(), to);
    if (to == receiver)
        return false;
    send(to, pressed);
    return true;
}

bool WedgeScanWatch::takesRelease(QWidget* receiver, const QKeyEvent& key) {
    const bool pressHeld = std::any_of(m_held.begin(), m_held.end(), [&key](const Key& held) {
        return held.type == QEvent::KeyPress && held.key == key.key();
    });
    if (pressHeld) {
        m_held.push_back(keyOf(receiver, key));
        return true;
    }
    if (const auto dropped = std::find(m_releasesToDrop.begin(), m_releasesToDrop.end(), key.key());
        dropped != m_releasesToDrop.end()) {
        m_releasesToDrop.erase(dropped);
        return true;
    }
    // A release goes where its press went, wherever the focus has moved since.
    const std::optional<QPointer<QWidget>> to = releaseTo(key.key());
    if (!to || *to == receiver)
        return false;
    if (*to)
        send(*to, keyOf(*to, key));
    return true;
}

void WedgeScanWatch::silenceEnded() {
    // The silence may be one only this application saw: a scanner's next keys may be waiting behind
    // whatever held the event loop up. They pass first; any of them starts the silence again.
    if (!m_silenceRechecked) {
        m_silenceRechecked = true;
        m_silence.start(recheck);
        return;
    }
    settle(m_burst.silence());
}

void WedgeScanWatch::settle(const WedgeScanBurst::Step& step) {
    if (step.code) {
        restore();
        dropHeld();
        if (step.personsLeadingKeys > 0)
            retype({m_runKeys.begin(), m_runKeys.begin() + std::min<std::ptrdiff_t>(step.personsLeadingKeys,
                                                                                    std::ssize(m_runKeys))});
        tellJudged(false);
        eventbus().fire(BarcodeScannedEvent(*step.code));
    }
    if (step.personsRun) {
        giveHeld();
        tellJudged(true);
    }
}

void WedgeScanWatch::whenJudged(std::function<void(bool persons)> then) {
    if (m_burst.isOpen())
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

void WedgeScanWatch::dropHeld() {
    for (const Key& held : std::exchange(m_held, {})) {
        if (held.type == QEvent::KeyPress)
            m_releasesToDrop.push_back(held.key);
        else
            std::erase(m_releasesToDrop, held.key);
    }
}

void WedgeScanWatch::giveHeld() {
    bool given = false;
    for (const Key& held : std::exchange(m_held, {})) {
        if (held.type == QEvent::KeyRelease) {
            if (const std::optional<QPointer<QWidget>> to = releaseTo(held.key); to && *to)
                send(*to, held);
            continue;
        }
        QWidget* to = whereKeysGo(held.receiver, given);
        pressedTo(held.key, to);
        if (!to)
            continue;
        given = true;
        send(to, held);
    }
}

void WedgeScanWatch::retype(const std::vector<Key>& leading) {
    bool given = false;
    for (const Key& key : leading) {
        QWidget* to = whereKeysGo(key.receiver, given);
        if (!to)
            return;
        given = true;
        Taker* taker = takerFor(to);
        if (taker && taker->handlers.key &&
            taker->handlers.key(QKeyEvent(QEvent::KeyPress, key.key, key.modifiers, key.text)))
            continue;
        send(to, key);
        Key release = key;
        release.type = QEvent::KeyRelease;
        send(to, release);
    }
}

QWidget* WedgeScanWatch::whereKeysGo(const QWidget* meantFor, bool followsGiven) {
    QWidget* now = keyTargetNow();
    if (!meantFor || !now || now->window() != meantFor->window() || (!followsGiven && now != meantFor))
        return nullptr;
    if (!now->isVisible() || !now->isEnabled() || !BarcodeScanRouter::isInFront(now))
        return nullptr;
    return now;
}

void WedgeScanWatch::pressedTo(int key, QWidget* to) {
    std::erase_if(m_pressedTo,
                  [key](const auto& pressed) { return pressed.first == key || !pressed.second; });
    if (to)
        m_pressedTo.emplace_back(key, to);
}

std::optional<QPointer<QWidget>> WedgeScanWatch::releaseTo(int key) {
    const auto press = std::find_if(m_pressedTo.begin(), m_pressedTo.end(),
                                    [key](const auto& pressed) { return pressed.first == key; });
    if (press == m_pressedTo.end())
        return std::nullopt;
    const QPointer<QWidget> to = press->second;
    m_pressedTo.erase(press);
    return to;
}

WedgeScanWatch::Key WedgeScanWatch::keyOf(QWidget* receiver, const QKeyEvent& key) {
    return {receiver,   key.type(),         key.key(),      key.modifiers(),
            key.text(), key.isAutoRepeat(), key.timestamp()};
}

void WedgeScanWatch::send(QWidget* to, const Key& key) {
    QKeyEvent event(key.type, key.key, key.modifiers, key.text, key.autoRepeat);
    event.setTimestamp(key.timestamp);
    // A key given may open or close something that sends keys of its own: they pass as they are.
    const bool giving = std::exchange(m_giving, true);
    QCoreApplication::sendEvent(to, &event);
    m_giving = giving;
}

WedgeScanWatch::Taker* WedgeScanWatch::takerFor(const QWidget* receiver) {
    for (auto taker = m_takers.rbegin(); taker != m_takers.rend(); ++taker)
        if (taker->area && taker->area->window() == receiver->window() &&
            BarcodeScanRouter::isInFront(taker->area))
            return &*taker;
    return nullptr;
}
