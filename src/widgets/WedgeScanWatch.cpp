#include "widgets/WedgeScanWatch.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "core/Sounds.h"
#include "widgets/BarcodeScanRouter.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace {
WedgeScanWatch* theWatch = nullptr;

// Laid over its window as a whole: a dialog, a page or a sheet shown above what was there.
bool isLayer(const QWidget* widget) {
    return !widget->isWindow() && widget->parentWidget() && widget->parentWidget()->isWindow() &&
           widget->geometry().contains(widget->parentWidget()->rect());
}

// What a widget is shown in: the layer laid over its window that holds it, else the window itself.
QWidget* layerOf(QWidget* widget) {
    QWidget* layer = widget;
    while (!layer->isWindow() && layer->parentWidget() && !layer->parentWidget()->isWindow())
        layer = layer->parentWidget();
    return isLayer(layer) ? layer : widget->window();
}
} // namespace

WedgeScanWatch::WedgeScanWatch(QObject* parent) : QObject(parent) {
    theWatch = this;
    m_silence.setSingleShot(true);
    m_silence.setTimerType(Qt::PreciseTimer);
    connect(&m_silence, &QTimer::timeout, this, [this] { feed(WedgeScanMachine::Silence{}); });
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
    Key key = keyOf(++m_lastId, *static_cast<const QKeyEvent*>(event));
    // A platform reports a held key's repeat as a release and a press in the same millisecond, not always
    // marked as a repeat.
    if (key.press && m_lastRelease == std::pair(key.key, key.at))
        key.autoRepeat = true;
    m_lastRelease = key.press ? std::nullopt : std::optional(std::pair(key.key, key.at));
    m_typed.push_back(typedIn(key.id, widget));
    m_current = {key.id, widget, false};
    if (key.press) {
        // What the device has learned, as kept, for the run this key may open.
        if (m_state.phase == WedgeScanMachine::State::Phase::Quiet)
            m_state.slowScannerKnown = PrefManager::slowScannerInUse();
        // The verdict on a run that this key comes too late for acts first; the key then goes where the
        // person is after it.
        feed(WedgeScanMachine::Until{key.at});
        feed(WedgeScanMachine::Press{key, goesToText(key)});
    } else {
        feed(WedgeScanMachine::Release{key});
    }
    std::erase_if(m_typed, [this](const Typed& typed) {
        return std::none_of(
            m_state.run.begin(), m_state.run.end(),
            [&typed](const WedgeScanMachine::RunKey& held) { return held.key.id == typed.id; });
    });
    return !std::exchange(m_current, {}).passes;
}

void WedgeScanWatch::feed(const WedgeScanMachine::Input& input) {
    WedgeScanMachine::Outcome outcome = WedgeScanMachine::step(std::move(m_state), input);
    m_state = std::move(outcome.state);
    bool dropped = false;
    for (const Action& action : outcome.actions)
        dropped = carryOut(action) || dropped;
    if (dropped)
        Sounds::playError();
}

bool WedgeScanWatch::carryOut(const Action& action) {
    switch (action.kind) {
    case Action::Kind::Give:
        return give(action.key);
    case Action::Kind::Hold:
    case Action::Kind::Drop:
        break;
    case Action::Kind::Keep:
        keep();
        break;
    case Action::Kind::TakeBack:
        restore();
        break;
    case Action::Kind::Announce:
        announce(action);
        break;
    case Action::Kind::LearnSlowScanner:
        learnSlowScanner();
        break;
    case Action::Kind::Refuse:
        BarcodeScanRouter::refuse(doubtText);
        break;
    case Action::Kind::Wait:
        m_silence.start(action.wait);
        break;
    case Action::Kind::Judged:
        tellJudged(action.persons);
        break;
    }
    return false;
}

bool WedgeScanWatch::give(const Key& key) {
    if (!key.press)
        return giveRelease(key);
    const Destination to = destination(key);
    if (!to.widget) {
        pressedTo(key.key, nullptr);
        return true;
    }
    if (to.taker) {
        to.taker->handlers.key(*eventOf(key));
        return false;
    }
    pressedTo(key.key, to.widget);
    m_field.beforeKey();
    if (key.id == m_current.id && to.widget == m_current.receiver)
        m_current.passes = true;
    else
        send(to.widget, key);
    return false;
}

bool WedgeScanWatch::giveRelease(const Key& key) {
    const bool handled = key.id == m_current.id;
    const std::optional<QPointer<QWidget>> to = releaseTo(key.key);
    // A release of a press this watch never saw goes on as it is.
    if (!to || (handled && *to == m_current.receiver)) {
        m_current.passes = handled;
        return false;
    }
    if (*to)
        send(*to, key);
    return false;
}

WedgeScanWatch::Destination WedgeScanWatch::destination(const Key& key) const {
    const Typed* typed = typedOf(key.id);
    QWidget* to = typed && !typed->followsFocus ? typed->on.data() : nullptr;
    // The key being handled goes on to its receiver as it was sent; one held goes to it while it is still
    // shown and in front.
    const bool asSent = to && key.id == m_current.id;
    if (!asSent && !takesKeyTypedThere(to, typed)) {
        to = keyTargetNow();
        if (!takesKeyTypedThere(to, typed))
            return {};
    }
    const Taker* taker = takerFor(to);
    if (taker && taker->handlers.takes(*eventOf(key)))
        return {to, taker};
    return {to, nullptr};
}

bool WedgeScanWatch::takesKeyTypedThere(QWidget* widget, const Typed* typed) {
    return widget && typed && widget->window() == typed->window && widget->isVisible() &&
           widget->isEnabled() && BarcodeScanRouter::isInFront(widget) &&
           std::find(typed->layers.begin(), typed->layers.end(), layerOf(widget)) != typed->layers.end();
}

bool WedgeScanWatch::goesToText(const Key& key) const {
    const Destination to = destination(key);
    return to.taker || takesText(to.widget);
}

WedgeScanWatch::Typed WedgeScanWatch::typedIn(quint64 id, QWidget* receiver) const {
    QWidget* window = receiver->window();
    Typed typed{id, receiver, window, {window}};
    for (QObject* child : window->children())
        if (auto* layer = qobject_cast<QWidget*>(child); layer && layer->isVisible() && isLayer(layer))
            typed.layers.emplace_back(layer);
    return typed;
}

const WedgeScanWatch::Typed* WedgeScanWatch::typedOf(quint64 id) const {
    const auto typed =
        std::find_if(m_typed.begin(), m_typed.end(), [id](const Typed& t) { return t.id == id; });
    return typed == m_typed.end() ? nullptr : &*typed;
}

void WedgeScanWatch::whenJudged(std::function<void(bool persons)> then) {
    if (m_state.phase != WedgeScanMachine::State::Phase::Quiet)
        m_whenJudged.push_back(std::move(then));
    else
        then(true);
}

void WedgeScanWatch::tellJudged(bool persons) {
    for (const auto& then : std::exchange(m_whenJudged, {}))
        then(persons);
}

void WedgeScanWatch::keep() {
    QWidget* now = keyTargetNow();
    m_field.keep(now && takesText(now) ? now : nullptr);
    const Taker* taker = now ? takerFor(now) : nullptr;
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

void WedgeScanWatch::announce(const Action& action) {
    // A person's quick entry where nothing reads codes: the person is told what to do.
    if (action.typable && !BarcodeScanRouter::listensNow())
        BarcodeScanRouter::refuse(typedScanText);
    else
        eventbus().fire(BarcodeScannedEvent(action.code));
}

void WedgeScanWatch::learnSlowScanner() {
    PrefManager::changeSlowScannerInUse();
}

void WedgeScanWatch::pressedTo(int key, QWidget* to) {
    std::erase_if(m_pressedTo,
                  [key](const auto& pressed) { return pressed.first == key || !pressed.second; });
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

WedgeScanWatch::Key WedgeScanWatch::keyOf(quint64 id, const QKeyEvent& key) {
    return {id,         key.type() == QEvent::KeyPress, key.key(),         key.modifiers(),
            key.text(), qint64(key.timestamp()),        key.isAutoRepeat()};
}

std::unique_ptr<QKeyEvent> WedgeScanWatch::eventOf(const Key& key) {
    auto event = std::make_unique<QKeyEvent>(key.press ? QEvent::KeyPress : QEvent::KeyRelease, key.key,
                                             key.modifiers, key.text, key.autoRepeat);
    event->setTimestamp(quint64(key.at));
    return event;
}

void WedgeScanWatch::send(QWidget* to, const Key& key) {
    const std::unique_ptr<QKeyEvent> event = eventOf(key);
    const QPointer<QWidget> focus = keyTargetNow();
    // A key given may open or close something that sends keys of its own: they pass as they are.
    const bool giving = std::exchange(m_giving, true);
    QCoreApplication::sendEvent(to, event.get());
    m_giving = giving;
    // The person moved the focus with this key: the keys typed after it follow.
    if (keyTargetNow() != focus)
        for (Typed& typed : m_typed)
            typed.followsFocus = typed.followsFocus || typed.id > key.id;
}

const WedgeScanWatch::Taker* WedgeScanWatch::takerFor(const QWidget* receiver) const {
    if (!receiver)
        return nullptr;
    for (auto taker = m_takers.rbegin(); taker != m_takers.rend(); ++taker)
        if (taker->area && taker->area->window() == receiver->window() &&
            BarcodeScanRouter::isInFront(taker->area))
            return &*taker;
    return nullptr;
}
