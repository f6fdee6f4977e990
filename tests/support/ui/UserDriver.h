#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <vector>

class QWidget;

// Uses the application as the person in front of it does. Keys reach the widget that holds the keyboard
// focus, as the window system delivers them (shortcuts first), with real time passing between them and
// each key stamped with its moment; a keyboard-wedge scanner is such a stream of keys, fast, each let go
// at once, and ended by its terminator. Clicks land on the window where a visible text is drawn, so that
// whatever is drawn there on top (a dialog, a page, a drawer) takes them.
class UserDriver {
public:
    using Pace = std::chrono::milliseconds;

    // A quick typist, still well apart from a scanner.
    static constexpr Pace personPace{150};
    // Between the last key and the first key of a scan: the scanner is picked up and aimed.
    static constexpr Pace aimPause{300};

    // The end keys a scanner is set to send after a code.
    enum class Terminator { Return, LineFeed, At, ReturnLineFeed, ReturnReturn };

    // How a platform sends the repeats of a key held down: presses marked as repeats (Windows); a release
    // and a press in the same millisecond, both marked (X11, when the press is already queued as the
    // release is read) or neither (X11, when it is not yet).
    enum class Repeats { FlaggedPresses, FlaggedPairs, UnflaggedPairs };
    // The keyboard's repeat: the first repeat this long after the press, then one every interval.
    static constexpr Pace repeatDelay{500};
    static constexpr Pace repeatInterval{33};

    // A person types the text one key after the other, each `perKey` after the key before, holding each
    // key down 90 ms: at a quicker pace its release comes after the next key's press, as a keyboard
    // delivers them. A field separator (GS and its kin) is typed with Ctrl.
    static void type(const QString& text, Pace perKey = personPace);
    // A person who taps the keys, letting each go 30-49 ms after pressing it, the keys in a row never alike:
    // sooner than most people, later than any scanner, and neither's sign.
    static void tap(const QString& text, Pace perKey = personPace);
    // Presses one key (Return, Escape, Backspace, the arrows, the keypad's Enter with Qt::KeypadModifier...),
    // `after` the last key typed, holding it as a person does, and waits until the application has told the
    // key from a scanner's and given it to its widget.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Pace after = personPace);
    // The same key, and on at once without waiting for it to act: as a hand that scans right after it.
    static void hit(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Pace after = personPace);
    // Holds the key down `howLong`, `after` the last key typed, the keyboard repeating it as the platform
    // sends repeats, then lets it go and waits until the application has told its keys from a scanner's.
    static void hold(Qt::Key key, Pace howLong, Repeats repeats, Pace after = personPace);
    // Presses Tab until the widget holding the focus is the one looked for; false when Tab went round
    // without reaching it.
    static bool tabTo(const std::function<bool(const QWidget*)>& reached);
    // A scanner reading the code: its first character `aim` after the last key typed, the others `perKey`
    // apart, then its end keys after as long; it lets each key go as soon as it pressed it.
    static void scan(const QString& code, Pace perKey, Terminator terminator = Terminator::Return,
                     Pace aim = aimPause);
    // A scanner sending the keys ("\r" its Return), each `gaps[i]` after the one before (the first after the
    // last key typed), letting each go as soon as it pressed it, or `holds[i]` after it, as a link that hands
    // releases over late does.
    static void send(const QString& keys, const std::vector<Pace>& gaps, const std::vector<Pace>& holds = {});
    // A scanner that hands its keys over in bursts, as a Bluetooth link does: its first key alone, then
    // three keys at a time 1 ms apart, 15-30 ms between bursts, its end key in the last burst.
    static void scanInBursts(const QString& code, Pace aim = aimPause);

    // The widget showing the text (a button's caption, a label, a tab, an item of an open menu, or the
    // tool tip of an icon button) where a click on it would reach it: in the active window and not covered by
    // anything drawn above it. Null when there is none.
    static QWidget* visible(const QString& text);
    // The same for a widget that shows no text (an icon button), found by its object name.
    static QWidget* visibleNamed(const QString& objectName);
    // Runs the application until the text is visible; null when it did not show in time.
    static QWidget* waitUntilVisible(const QString& text,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Runs the application until nothing shows the text any more.
    static bool waitUntilGone(const QString& text,
                              std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // A left click where the text is drawn; fails the test when nothing visible shows it.
    static bool click(const QString& text);
    // A left click at the middle of the widget, through its window, once a click there would reach it.
    static void click(QWidget* widget);
};
