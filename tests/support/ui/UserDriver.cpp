#include "support/ui/UserDriver.h"

#include "support/TestEnvironment.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/WedgeScanWatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {
using Pace = UserDriver::Pace;

// Key events carry the milliseconds of one steady clock, never 0 (the stamp of a key made by code).
QElapsedTimer& clock() {
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started;
}
constexpr qint64 stampOrigin = 1'000'000;
qint64 lastKeyAt = -1'000'000; // long ago

void deliver(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text, qint64 at,
             bool autoRepeat = false) {
    QWidget* target = WedgeScanWatch::keyTargetNow();
    if (!target) {
        // A key let go where no window takes keys any more goes nowhere, as on a real display.
        if (type == QEvent::KeyPress)
            ADD_FAILURE() << "No widget takes the keys";
        return;
    }
    const auto stamp = static_cast<ulong>(stampOrigin + at);
    if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(target, stamp, key, modifiers, text))
        return;
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    event.setTimestamp(stamp);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

// How long a person holds a key down: a quick person's next key comes before its release.
constexpr qint64 personsHold = 90;
// How long a person who taps holds each key: 30-49 ms, the keys in a row never alike.
qint64 tappersHold(qsizetype key) {
    return 30 + (key * 7) % 20;
}

// How long before pressing a key again a finger has let it go.
constexpr qint64 fingerLift = 15;

// A key held down, let go at its moment.
struct DownKey {
    qint64 pressedAt;
    qint64 due;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};
std::vector<DownKey> downKeys;

void letGo(const DownKey& down) {
    deliver(QEvent::KeyRelease, down.key, down.modifiers, down.text, down.due);
    if (down.modifiers.testFlag(Qt::ShiftModifier))
        deliver(QEvent::KeyRelease, Qt::Key_Shift, down.modifiers, QString(), down.due);
}

// Lets the keys held down go whose moment has come by then, in the order of their moments.
void letGoUntil(qint64 at) {
    for (;;) {
        const auto next = std::min_element(downKeys.begin(), downKeys.end(),
                                           [](const DownKey& a, const DownKey& b) { return a.due < b.due; });
        if (next == downKeys.end() || next->due > at)
            return;
        const DownKey down = *next;
        downKeys.erase(next);
        letGo(down);
    }
}

// Runs the application until the moment comes.
void waitUntil(qint64 due) {
    const qint64 wait = due - clock().elapsed();
    if (wait > 0)
        QTest::qWait(int(wait));
}

// Waits until the moment comes (running the application meanwhile), then presses the key stamped with
// that moment, with Shift held around it as a keyboard does for capitals, and releases it `hold` later: at
// once for a scanner, among the next keys for a person's key. A key still down is let go before it is
// pressed again.
void keyAt(qint64 due, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           qint64 hold = 0) {
    waitUntil(due);
    letGoUntil(due);
    if (const auto down = std::find_if(downKeys.begin(), downKeys.end(),
                                       [key](const DownKey& held) { return held.key == key; });
        down != downKeys.end()) {
        // A finger lets a key go and lifts before it presses the key again.
        DownKey again = *down;
        downKeys.erase(down);
        again.due = std::max(again.pressedAt + 1, due - fingerLift);
        letGo(again);
    }
    if (modifiers.testFlag(Qt::ShiftModifier))
        deliver(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, QString(), due);
    deliver(QEvent::KeyPress, key, modifiers, text, due);
    const DownKey pressed{due, due + hold, key, modifiers, text};
    if (hold <= 0) {
        letGo(pressed);
    } else {
        downKeys.push_back(pressed);
        QTimer::singleShot(std::chrono::milliseconds(hold), Qt::PreciseTimer, qApp,
                           [due = pressed.due] { letGoUntil(std::max(clock().elapsed(), due)); });
    }
    lastKeyAt = due;
    QCoreApplication::processEvents();
}

// The first key of a run comes `gap` after the last key typed, or now when that is longer ago; the
// others follow on the run's own schedule, however long the application takes over each key.
qint64 runStart(Pace gap) {
    return std::max(clock().elapsed(), lastKeyAt + gap.count());
}

// The field separators of GS1 and ISO codes, which a keyboard types as Ctrl with \ ] ^ _.
int separatorKey(QChar c) {
    switch (c.unicode()) {
    case 0x1C:
        return Qt::Key_Backslash;
    case 0x1D:
        return Qt::Key_BracketRight;
    case 0x1E:
        return Qt::Key_AsciiCircum;
    case 0x1F:
        return Qt::Key_Underscore;
    }
    return 0;
}

void typeChar(qint64 due, QChar c, qint64 hold) {
    if (const int separator = separatorKey(c)) {
        keyAt(due, separator, QString(c), Qt::ControlModifier, hold);
        return;
    }
    const char latin = c.toLatin1();
    const bool capital = c.isUpper() || c == u'@';
    const int key = latin ? int(QTest::asciiToKey(latin)) : int(Qt::Key_unknown);
    keyAt(due, key, QString(c), capital ? Qt::ShiftModifier : Qt::NoModifier, hold);
}

// The text a keyboard gives with the key: Ctrl with a letter gives its control character (Ctrl+A, 0x01).
QString keyText(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key - Qt::Key_A + 1));
    const char ascii = QTest::keyToAscii(key);
    return ascii ? QString(QChar::fromLatin1(ascii)) : QString();
}

struct Target {
    QWidget* widget = nullptr;
    QPoint inWindow;
};

bool shows(const QWidget* widget, const QString& text) {
    if (text.isEmpty())
        return false;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (QString(button->text()).remove(QLatin1Char('&')) == text)
            return true;
    } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text() == text || QTextDocumentFragment::fromHtml(label->text()).toPlainText() == text)
            return true;
    } else if (const auto* fitted = qobject_cast<const ShrinkToFitLabel*>(widget)) {
        // What it draws, which a text too long for its width is cut to.
        if (fitted->shownText() == text)
            return true;
    }
    return widget->toolTip() == text || widget->accessibleName() == text;
}

// Whether a click at that point of the window reaches the widget (or what takes its clicks).
bool reaches(QWidget* window, const QPoint& point, QWidget* widget) {
    if (!window->rect().contains(point))
        return false;
    QWidget* taker = widget;
    while (taker->testAttribute(Qt::WA_TransparentForMouseEvents) && taker->parentWidget())
        taker = taker->parentWidget();
    QWidget* hit = window->childAt(point);
    if (!hit)
        return taker == window; // drawn by the window itself, as a menu's items are
    return hit == taker || taker->isAncestorOf(hit);
}

// The active window first, then the other windows shown.
QList<QWidget*> windowsInFront() {
    QList<QWidget*> windows;
    if (QWidget* active = QApplication::activeWindow())
        windows << active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !windows.contains(top))
            windows << top;
    return windows;
}

std::optional<Target> find(const std::function<bool(const QWidget*)>& matches, const QString& itemText) {
    for (QWidget* window : windowsInFront()) {
        for (QWidget* widget : QList<QWidget*>{window} + window->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            if (auto* menu = qobject_cast<QMenu*>(widget); menu && !itemText.isEmpty()) {
                for (QAction* action : menu->actions()) {
                    const QPoint point = menu->mapTo(window, menu->actionGeometry(action).center());
                    if (action->isVisible() && QString(action->text()).remove(QLatin1Char('&')) == itemText &&
                        reaches(window, point, menu))
                        return Target{menu, point};
                }
            }
            if (auto* tabs = qobject_cast<QTabBar*>(widget); tabs && !itemText.isEmpty()) {
                for (int i = 0; i < tabs->count(); ++i) {
                    const QPoint point = tabs->mapTo(window, tabs->tabRect(i).center());
                    if (tabs->tabText(i) == itemText && reaches(window, point, tabs))
                        return Target{tabs, point};
                }
            }
            const QPoint point = widget->mapTo(window, widget->rect().center());
            if (matches(widget) && reaches(window, point, widget))
                return Target{widget, point};
        }
    }
    return std::nullopt;
}

std::optional<Target> find(const QString& text) {
    return find([&text](const QWidget* widget) { return shows(widget, text); }, text);
}

// How long a click waits for what it taps to be laid out where the person sees it.
constexpr std::chrono::milliseconds settling{2000};

void clickAt(QWidget* window, const QPoint& point) {
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
}
} // namespace

namespace {
void typeHeld(const QString& text, Pace perKey, const std::function<qint64(qsizetype key)>& hold) {
    const qint64 start = runStart(perKey);
    for (qsizetype i = 0; i < text.size(); ++i)
        typeChar(start + i * perKey.count(), text.at(i), hold(i));
}
} // namespace

void UserDriver::type(const QString& text, Pace perKey) {
    typeHeld(text, perKey, [](qsizetype) { return personsHold; });
}

void UserDriver::tap(const QString& text, Pace perKey) {
    typeHeld(text, perKey, tappersHold);
}

void UserDriver::hit(Qt::Key key, Qt::KeyboardModifiers modifiers, Pace after) {
    keyAt(runStart(after), key, keyText(key, modifiers), modifiers, personsHold);
}

void UserDriver::press(Qt::Key key, Qt::KeyboardModifiers modifiers, Pace after) {
    hit(key, modifiers, after);
    // A key that may begin a scanner's code acts once it is told from one; the person sees it act.
    processEventsUntil([] { return !WedgeScanWatch::current() || !WedgeScanWatch::current()->holdsKeys(); },
                       WedgeScanWatch::longestHold * 4);
}

void UserDriver::hold(Qt::Key key, Pace howLong, Repeats repeats, Pace after) {
    const QString text = keyText(key, Qt::NoModifier);
    const qint64 start = runStart(after);
    waitUntil(start);
    letGoUntil(start);
    deliver(QEvent::KeyPress, key, Qt::NoModifier, text, start);
    const qint64 end = start + howLong.count();
    for (qint64 at = start + repeatDelay.count(); at < end; at += repeatInterval.count()) {
        waitUntil(at);
        if (repeats != Repeats::FlaggedPresses)
            deliver(QEvent::KeyRelease, key, Qt::NoModifier, text, at, repeats == Repeats::FlaggedPairs);
        deliver(QEvent::KeyPress, key, Qt::NoModifier, text, at, repeats != Repeats::UnflaggedPairs);
        QCoreApplication::processEvents();
    }
    waitUntil(end);
    deliver(QEvent::KeyRelease, key, Qt::NoModifier, text, end);
    lastKeyAt = end;
    processEventsUntil([] { return !WedgeScanWatch::current() || !WedgeScanWatch::current()->holdsKeys(); },
                       WedgeScanWatch::longestHold * 4);
}

bool UserDriver::tabTo(const std::function<bool(const QWidget*)>& reached) {
    for (int tabs = 0; tabs < 80; ++tabs) {
        if (QApplication::focusWidget() && reached(QApplication::focusWidget()))
            return true;
        press(Qt::Key_Tab, Qt::NoModifier, std::chrono::milliseconds(60));
    }
    return false;
}

void UserDriver::scan(const QString& code, Pace perKey, Terminator terminator, Pace aim) {
    const qint64 start = runStart(aim);
    for (qsizetype i = 0; i < code.size(); ++i)
        typeChar(start + i * perKey.count(), code.at(i), 0);
    const qint64 end = start + code.size() * perKey.count();
    const auto carriageReturn = [](qint64 at) {
        keyAt(at, Qt::Key_Return, QStringLiteral("\r"));
    };
    const auto lineFeed = [](qint64 at) {
        keyAt(at, Qt::Key_J, QStringLiteral("\n"), Qt::ControlModifier);
    };
    switch (terminator) {
    case Terminator::Return:
        carriageReturn(end);
        break;
    case Terminator::LineFeed:
        lineFeed(end);
        break;
    case Terminator::At:
        typeChar(end, u'@', 0);
        break;
    case Terminator::ReturnLineFeed:
        carriageReturn(end);
        lineFeed(end + perKey.count());
        break;
    case Terminator::ReturnReturn:
        carriageReturn(end);
        carriageReturn(end + perKey.count());
        break;
    }
}

void UserDriver::send(const QString& keys, const std::vector<Pace>& gaps, const std::vector<Pace>& holds) {
    qint64 at = runStart(gaps.at(0));
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0)
            at += gaps.at(std::size_t(i)).count();
        const qint64 hold = holds.empty() ? 0 : holds.at(std::size_t(i)).count();
        if (keys.at(i) == u'\r')
            keyAt(at, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier, hold);
        else
            typeChar(at, keys.at(i), hold);
    }
}

void UserDriver::scanInBursts(const QString& code, Pace aim) {
    static const qint64 betweenBursts[] = {20, 25, 15, 30};
    const QString keys = code + QStringLiteral("\r");
    std::vector<Pace> gaps{aim};
    for (qsizetype i = 1; i < keys.size(); ++i)
        gaps.emplace_back((i - 1) % 3 == 0 ? betweenBursts[((i - 1) / 3) % std::size(betweenBursts)] : 1);
    send(keys, gaps);
}

QWidget* UserDriver::visible(const QString& text) {
    const std::optional<Target> target = find(text);
    return target ? target->widget : nullptr;
}

QWidget* UserDriver::visibleNamed(const QString& objectName) {
    const std::optional<Target> target =
        find([&objectName](const QWidget* widget) { return widget->objectName() == objectName; }, QString());
    return target ? target->widget : nullptr;
}

QWidget* UserDriver::waitUntilVisible(const QString& text, std::chrono::milliseconds timeout) {
    QWidget* found = nullptr;
    processEventsUntil([&] { return (found = visible(text)) != nullptr; }, timeout);
    return found;
}

bool UserDriver::waitUntilGone(const QString& text, std::chrono::milliseconds timeout) {
    return processEventsUntil([&] { return visible(text) == nullptr; }, timeout);
}

bool UserDriver::click(const QString& text) {
    // A person taps what the screen shows once it has settled: a page's bar may still be laying out.
    std::optional<Target> target;
    processEventsUntil([&] { return (target = find(text)).has_value(); }, settling);
    if (!target) {
        ADD_FAILURE() << "Nothing visible shows \"" << text.toStdString() << "\"";
        return false;
    }
    clickAt(target->widget->window(), target->inWindow);
    return true;
}

void UserDriver::click(QWidget* widget) {
    QPointer<QWidget> target(widget);
    const auto middle = [&] {
        return target->mapTo(target->window(), target->rect().center());
    };
    processEventsUntil([&] { return !target || reaches(target->window(), middle(), target); }, settling);
    if (!target) {
        ADD_FAILURE() << "The widget to click went away before it could be clicked";
        return;
    }
    clickAt(target->window(), middle());
}
