#pragma once

#include "devices/WedgeScanRule.h"

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>
#include <variant>
#include <vector>

// What happens to each key the application takes, while WedgeScanRule tells a scanner's code from a
// person's keys: a pure machine, its whole state in one value, that takes one input at a time and says
// what to do. It knows no widgets; the scan watch carries its actions out.
//
// States (`State::Phase`):
//   Quiet   no run open. It remembers the person's last edit key (the keys right after it are a
//           correction), the end of the last scan (the end keys that follow a scan within the key gap are
//           its own), a code's head that waited for its rest in vain (what comes soon after is that rest),
//           whether the platform reports releases and whether the device has met a slow scanner.
//   Open    a run of keys that may still prove a scan. Keys that go to a text field (or a pad) are given
//           at once and taken back if the run proves a scan; any other key that may be a code's is held.
//   Paused  open, keys that may be a scanner's stopped without an end key: the rest of the code may still
//           come, up to the pause gap after them (a link's hiccup).
//   Silent  open, and a silence was noticed once: keys that a busy loop held up pass before it is judged.
//
// Inputs and what they do:
//   Press     Shift and its kin: given. Made by code (moment 0): the open run is judged, the key given.
//             A terminator within the key gap after a scan: dropped, the scan's own; soon after a code's
//             head that waited in vain: dropped with the head, refused. A person's key (Backspace, Tab, an
//             arrow, a held key's repeat): the open run is judged without an end key, the key given. A
//             terminator: the open run is judged, ended by it. Any other character: it opens a run or joins
//             the open one, given at once to a text field, held otherwise; the silence is awaited.
//   Release   dropped when its press was; held behind its press while that is held; given otherwise (it
//             goes where its press went). The open run keeps it: how soon a key was let go, against its
//             press and the next key's, tells the rule a scanner's key from a person's.
//   Until     a key comes at that moment: a run it comes too late for is judged first, as a silence would.
//   Silence   no key came for the wait asked: keys that may be a scanner's wait on for the rest (Paused);
//             then it is noticed once (Silent), and the run is judged.
//
// A judged run is told part by part (WedgeScanRule::Part). When every part is a person's, its held keys
// are given, in order. Otherwise the field is taken back, and then each part in order: a person's keys are
// given again with their releases; a scan's code is announced, and a slow scanner's learned from; a doubt
// acts on nothing and the person is told once. The keys of scans and doubts and their releases to come
// are dropped.
class WedgeScanMachine {
public:
    // The silence after a key that judges its run: a little longer than the key gap, so that a key the
    // event loop hands over a little late still joins its run.
    static constexpr std::chrono::milliseconds silence =
        WedgeScanRule::keyGap + std::chrono::milliseconds(50);
    // Once the silence is noticed, keys that came meanwhile may still wait in the event queue behind
    // whatever held the event loop up: the run is judged only after they have passed.
    static constexpr std::chrono::milliseconds recheck{5};
    // The same for a scanner's keys that stopped without an end key, which wait longer for the rest.
    static constexpr std::chrono::milliseconds pauseSilence =
        WedgeScanRule::pauseGap + std::chrono::milliseconds(50);

    // A key event as the keyboard sent it.
    struct Key {
        // Given by the caller; actions name the key by it.
        quint64 id = 0;
        bool press = true;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        QString text;
        // The moment in milliseconds that the event carries; 0 for a key made by code.
        qint64 at = 0;
        bool autoRepeat = false;
    };

    struct Press {
        Key key;
        // It goes to a text field or a pad, which show it at once and can take it back.
        bool toText = false;
    };
    struct Release {
        Key key;
    };
    struct Until {
        qint64 at;
    };
    struct Silence {};
    using Input = std::variant<Press, Release, Until, Silence>;

    struct RunKey {
        Key key;
        WedgeScanRule::Role role;
        // Held back, rather than given at once.
        bool held;
    };

    struct State {
        enum class Phase { Quiet, Open, Paused, Silent };
        Phase phase = Phase::Quiet;
        // The open run's presses and releases, in order.
        std::vector<RunKey> run;
        std::optional<qint64> editKeyAt;
        std::optional<qint64> scanEndAt;
        // The end key of the last scan.
        int scanEndKey = 0;
        // The last key of a scanner's keys that waited for the rest of a code and got none, until another
        // run or a person's key.
        std::optional<qint64> unfinishedCodeAt;
        // Those keys came at a scanner's pace: an end key alone soon after is their code's.
        bool unfinishedPaced = false;
        // The person was told those keys were not taken: the rest of their code, refused with them, is the
        // same refusal and not told again.
        bool unfinishedTold = false;
        // Keys whose press nothing got: their releases go nowhere either.
        std::vector<int> releasesToDrop;
        // The device has read a slow scanner's code: short even runs at a quick person's pace are scans.
        bool slowScannerKnown = false;
        // The platform has reported a key's release: from then on a key not let go is still down.
        bool releasesReported = false;

        bool holdsKeys() const;
    };

    struct Action {
        enum class Kind {
            // The key goes to where the person is now.
            Give,
            // The key waits for its run's verdict.
            Hold,
            // Nothing gets the key.
            Drop,
            // A run begins: what a scan would put back is the field as it is now.
            Keep,
            // The field goes back as it was kept.
            TakeBack,
            // A scan's code, to the reader of codes in front; `typable` when a quick person reaches its pace.
            Announce,
            // A slow scanner's code was read: the device keeps knowing that one is in use.
            LearnSlowScanner,
            // A doubtful run: the person is told that its keys were not taken.
            Refuse,
            // The run is judged when this silence passes without a key.
            Wait,
            // A run was judged: `persons` tells whether it was a person's.
            Judged,
        };
        Kind kind;
        Key key{};
        QString code{};
        std::chrono::milliseconds wait{};
        bool persons = false;
        bool typable = false;
    };

    struct Outcome {
        State state;
        std::vector<Action> actions;
    };

    static Outcome step(State state, const Input& input);

private:
    class Stepper;
};
