#pragma once

#include "devices/WedgeScanMachine.h"
#include "widgets/FieldSnapshot.h"

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

// The one place where the keys in front of the user are told apart, a keyboard-wedge scanner's code from
// a person's keys, for the whole application: the application hands it every key event before any widget
// or filter sees it, whatever holds the focus. WedgeScanMachine decides what happens to each key; the
// watch feeds it each key (its moment first, so that a run the key comes too late for is judged before
// the key goes anywhere) and each silence it asks for, and carries its actions out, one by one, here.
//
//   state    Quiet (no run), Open (a run that may still prove a scan), Silent (open, judged at the next
//            silence unless a key comes)
//   a key    a person's only (Backspace, Tab, an arrow): given. A character: given at once to a text field
//            or the pad, held for any other widget. An end key, or a silence: the run is judged.
//   verdict  a person's: held keys given. A scan: the field taken back, the code announced; one told by
//            its timing alone, which a person may have typed, is refused saying to type more slowly where
//            nothing in front reads codes. A doubt: the field taken back, nothing given, the person told.
//
// Where a key goes is decided in one function, `destination`: to the widget it was typed on while that
// one is shown, enabled and in front, whatever took the focus meanwhile; once a key of the person's given
// before it moved the focus, or its widget is gone, hidden or covered, to the widget that has the keyboard
// focus when it is given, in the window it was typed in, shown, enabled and in front, and never into a
// question, page or sheet laid over the window since the key was typed (such a key is dropped with the
// error sound). The pad in front takes the keys it types. A release goes where its press went.
//
// Once the watch has read a slow scanner's code, the device keeps knowing it (PrefManager), across
// restarts; each run starts from what the preferences hold.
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
        // Whether the key press is one it types into its value.
        std::function<bool(const QKeyEvent& key)> takes;
        // Types a key press that it takes.
        std::function<void(const QKeyEvent& key)> key;
    };

    // The longest a person's key meant for a control waits before it acts, when the application is idle;
    // a busy one gives it when it can.
    static constexpr std::chrono::milliseconds longestHold =
        WedgeScanMachine::silence + WedgeScanMachine::recheck;
    // A run of keys that can be told neither from a quick person's nor from a scanner's.
    static inline const QString doubtText =
        QStringLiteral("Tasti troppo rapidi, non accettati: digitare più lentamente o rileggere il codice");
    // A run at a quick person's pace, read as a code where nothing reads codes.
    static inline const QString typedScanText =
        QStringLiteral("Qui non si leggono codici a barre: se si stava scrivendo, digitare più lentamente");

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

    // Whether the watch keeps the key event from its receiver: held back, dropped, or given elsewhere.
    bool takes(QObject* receiver, QEvent* event);
    // Keys are held back until their run is judged.
    bool holdsKeys() const { return m_state.holdsKeys(); }
    // Runs `then` once the run of keys in progress is judged, with whether it proved a person's; at once,
    // with true, when no run is open.
    void whenJudged(std::function<void(bool persons)> then);

private:
    using Key = WedgeScanMachine::Key;
    using Action = WedgeScanMachine::Action;

    struct Taker {
        QPointer<QWidget> area;
        KeyTaker handlers;
    };
    // Where a key was typed: the widget it was sent to, its window, and the layers laid over that window
    // then (dialogs, pages, sheets), so that a key never goes into one opened after it.
    struct Typed {
        quint64 id;
        QPointer<QWidget> on;
        QPointer<QWidget> window;
        std::vector<QPointer<QWidget>> layers;
        // A key of the person's given since it was typed moved the focus: it follows.
        bool followsFocus = false;
    };
    struct Destination {
        QWidget* widget = nullptr;
        const Taker* taker = nullptr;
    };
    // The key event being handled.
    struct Current {
        quint64 id = 0;
        QPointer<QWidget> receiver;
        // It goes on to its receiver as it is.
        bool passes = false;
    };

    void feed(const WedgeScanMachine::Input& input);
    // Each returns whether a key went nowhere.
    bool carryOut(const Action& action);
    bool give(const Key& key);
    bool giveRelease(const Key& key);
    // Where a key press goes now; nowhere when the rule of the header sends it nowhere.
    Destination destination(const Key& key) const;
    // Shown, enabled and in front, in the window the key was typed in and not in a layer opened since.
    static bool takesKeyTypedThere(QWidget* widget, const Typed* typed);
    bool goesToText(const Key& key) const;
    Typed typedIn(quint64 id, QWidget* receiver) const;
    const Typed* typedOf(quint64 id) const;
    void keep();
    void restore();
    void announce(const Action& action);
    void learnSlowScanner();
    void tellJudged(bool persons);
    void pressedTo(int key, QWidget* to);
    // Where the release of the key goes, and forgets it; nothing when no press of it was noted.
    std::optional<QPointer<QWidget>> releaseTo(int key);
    static Key keyOf(quint64 id, const QKeyEvent& key);
    static std::unique_ptr<QKeyEvent> eventOf(const Key& key);
    // Without this watch looking at it.
    void send(QWidget* to, const Key& key);
    const Taker* takerFor(const QWidget* receiver) const;

    WedgeScanMachine::State m_state;
    QTimer m_silence;
    FieldSnapshot m_field;
    QPointer<QWidget> m_keptTaker;
    std::vector<Taker> m_takers;
    // The keys of the open run and the key being handled.
    std::vector<Typed> m_typed;
    // Where each key pressed went, for its release.
    std::vector<std::pair<int, QPointer<QWidget>>> m_pressedTo;
    std::vector<std::function<void(bool persons)>> m_whenJudged;
    Current m_current;
    quint64 m_lastId = 0;
    // The key and moment of the last event when it was a release.
    std::optional<std::pair<int, qint64>> m_lastRelease;
    bool m_giving = false;
};
