#pragma once

#include "devices/WedgeScanBurst.h"
#include "widgets/FieldSnapshot.h"

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

// The one place where the keys in front of the user are told apart, a keyboard-wedge scanner's code from
// a person's keys (WedgeScanBurst), for the whole application: the application hands it every key event
// before any widget or filter sees it, whatever holds the focus.
//
// A run of keys is quiet (none open), open (it may still prove a scan) or judged. While it is open,
// printing keys reach a text field at once, so typing shows no delay, and a key that would press or tick
// a control (a blank on a button, keys on a list or a calendar) is held back. Judged a person's, the held
// keys go where the person is by then; judged a scan, what its keys typed into the focused field is taken
// back, nothing is pressed, and the code is announced whole as a BarcodeScannedEvent, which
// BarcodeScanRouter hands to the reader of codes in front, or refuses. `settle` applies a verdict;
// `takesPress` and `takesRelease` only route keys.
class WedgeScanWatch : public QObject {
    Q_OBJECT
public:
    // A widget that types the keys of its whole window into a value of its own while it is in front (a
    // pad), before the focused widget gets them.
    struct KeyTaker {
        // Before a run's first key: the value as it is now is the one a scan puts back.
        std::function<void()> keep;
        // The run was a scan.
        std::function<void()> restore;
        // A key press of a person's, or of a run not yet judged: whether it took it.
        std::function<bool(const QKeyEvent& key)> key;
    };

    // The silence after a key that judges its run: a key held back goes to its widget by then. A little
    // longer than the key gap, so that a key the event loop hands over a little late still joins its run.
    static constexpr std::chrono::milliseconds silence =
        WedgeScanBurst::keyGap + std::chrono::milliseconds(50);
    // Once the silence is noticed, keys that came meanwhile may still wait in the event queue behind
    // whatever held the event loop up: the run is judged only after they have passed.
    static constexpr std::chrono::milliseconds recheck{5};
    // The longest a person's key meant for a control waits before it acts.
    static constexpr std::chrono::milliseconds longestHold = silence + recheck;

    explicit WedgeScanWatch(QObject* parent = nullptr);
    ~WedgeScanWatch() override;

    // The application's watch; none before the application made it.
    static WedgeScanWatch* current();
    // For as long as the area lives.
    static void addKeyTaker(QWidget* area, KeyTaker taker);
    // Where the window system sends a key now: a grabber, an open popup, the focused widget, else the
    // active window.
    static QWidget* keyTargetNow();
    // A widget that takes typed text as text (a line, a note that can be written in), rather than as
    // commands.
    static bool takesText(const QWidget* widget);

    // Whether the watch keeps the key event from its receiver: held back, a scan's own, or given to
    // another widget.
    bool takes(QObject* receiver, QEvent* event);
    // Keys are held back until their run is judged.
    bool holdsKeys() const { return !m_held.empty(); }
    // Runs `then` once the run of keys in progress is judged, with whether it proved a person's; at once,
    // with true, when no run is open.
    void whenJudged(std::function<void(bool persons)> then);

private:
    struct Taker {
        QPointer<QWidget> area;
        KeyTaker handlers;
    };
    struct Key {
        QPointer<QWidget> receiver;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool autoRepeat;
        quint64 timestamp;
    };

    bool takesPress(QWidget* receiver, const QKeyEvent& key);
    bool takesRelease(QWidget* receiver, const QKeyEvent& key);
    void settle(const WedgeScanBurst::Step& step);
    void silenceEnded();
    void keep(QWidget* receiver);
    void restore();
    void dropHeld();
    void giveHeld();
    void tellJudged(bool persons);
    // A person's keys typed just before a scanner's code: taken back with the code, they are typed again.
    void retype(const std::vector<Key>& leading);
    // Where a person's key goes now, in place of the widget it was meant for: the widget that has the
    // focus, in the same window, shown and not covered. `followsGiven`: a key given just before may have
    // moved the focus on purpose.
    static QWidget* whereKeysGo(const QWidget* meantFor, bool followsGiven);
    // Remembers where a key's press went (nowhere: none), so that its release goes there too.
    void pressedTo(int key, QWidget* to);
    // Where the release of the key goes, and forgets it; nothing when no press of it was noted.
    std::optional<QPointer<QWidget>> releaseTo(int key);
    static Key keyOf(QWidget* receiver, const QKeyEvent& key);
    // Without this watch looking at it.
    void send(QWidget* to, const Key& key);
    Taker* takerFor(const QWidget* receiver);

    WedgeScanBurst m_burst;
    QTimer m_silence;
    bool m_silenceRechecked = false;
    FieldSnapshot m_field;
    QPointer<QWidget> m_keptTaker;
    std::vector<Taker> m_takers;
    std::vector<Key> m_held;
    // The keys of the open run that may belong to a code, in order: its first ones are typed again when
    // they prove a person's keys before a code.
    std::vector<Key> m_runKeys;
    // Where each key pressed went, for its release.
    std::vector<std::pair<int, QPointer<QWidget>>> m_pressedTo;
    // Keys whose press nothing got: their release goes nowhere either.
    std::vector<int> m_releasesToDrop;
    std::vector<std::function<void(bool persons)>> m_whenJudged;
    bool m_giving = false;
};
