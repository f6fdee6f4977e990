#pragma once

#include "devices/WedgeScanBurst.h"
#include "widgets/FieldSnapshot.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

// The one place where the keys in front of the user are told apart, a keyboard-wedge scanner's code from
// a person's keys (WedgeScanBurst), for the whole application: the application hands it every key event
// before any widget or filter sees it, whatever holds the focus.
//
// A person's keys go on to their widgets; printing keys reach a text field at once, so typing shows no
// delay. A key that would press or tick a control (a blank on a button, keys on a list or a calendar)
// while a run of keys may still prove a scan is held back, and given to its widget only once the run
// proves a person's. A scan takes back what its keys typed into the focused field, presses nothing, and
// is announced whole as a BarcodeScannedEvent, which BarcodeScanRouter hands to the reader of codes in
// front, or refuses.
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
    // How late the silence may be noticed before the event loop is taken to have been busy meanwhile: keys
    // that came during the stall wait in its queue, so the silence is judged again once they have passed.
    static constexpr std::chrono::milliseconds stall{20};

    explicit WedgeScanWatch(QObject* parent = nullptr);
    ~WedgeScanWatch() override;

    // The application's watch; none before the application made it.
    static WedgeScanWatch* current();
    // For as long as the area lives.
    static void addKeyTaker(QWidget* area, KeyTaker taker);
    // A widget that takes typed text as text (a line, a note that can be written in), rather than as
    // commands.
    static bool takesText(const QWidget* widget);

    // Whether the watch keeps the key event from its receiver: held back, or a scan's own.
    bool takes(QObject* receiver, QEvent* event);
    // Keys are held back until their run is judged.
    bool holdsKeys() const { return !m_held.empty(); }
    // Runs `then` once the run of keys in progress is judged, with whether it proved a person's; at once,
    // with true, when no run that may still prove a scan is open.
    void whenJudged(std::function<void(bool persons)> then);

private:
    struct Taker {
        QPointer<QWidget> area;
        KeyTaker handlers;
    };
    struct HeldKey {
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
    void hold(QWidget* receiver, const QKeyEvent& key);
    void dropHeld();
    void giveHeld();
    void tellJudged(bool persons);
    Taker* takerFor(const QWidget* receiver);

    WedgeScanBurst m_burst;
    QTimer m_silence;
    QElapsedTimer m_sinceKey;
    bool m_silenceRechecked = false;
    FieldSnapshot m_field;
    QPointer<QWidget> m_keptTaker;
    std::vector<Taker> m_takers;
    std::vector<HeldKey> m_held;
    // Keys whose press nothing got: their release goes nowhere either.
    std::vector<int> m_releasesToDrop;
    std::vector<std::function<void(bool persons)>> m_whenJudged;
    bool m_giving = false;
};
