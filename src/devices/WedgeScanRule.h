#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>
#include <vector>

// The rule that tells a keyboard-wedge scanner's code from a person's keys, judging a run of keys as a
// whole, never only what came before it. Scanners type a whole code, whatever its characters (blanks,
// dots, separators), and end it with an end key.
//
// How the keys were let go decides first. A scanner presses a key, lets it go at once and only then
// presses the next; its link hands the release over a few milliseconds later at most. A person holds a key
// 60-130 ms, so that a quick person's key is still down when the next one comes. So a key still down at
// the next press, or held as a person holds it, is a person's at any pace and never part of a code; keys
// let go as a scanner's are a scanner's at any pace up to the band's top: a scan when they keep a
// scanner's rhythm, a doubt otherwise, never typing.
//
// Only where the releases do not tell (a person who taps, letting keys go in 30-55 ms; a platform that
// reports no release) does the timing alone decide: USB scanners send 2-10 ms a key, Bluetooth ones
// 10-70 ms, often in bursts; a quick person's gaps reach 41-70 ms over a few keys, never evenly for long.
// In that band an uneven run is typing, and an even one a scanner's when it is long enough for no person to
// keep it up; shorter even runs are typing until the device has met a slow scanner by its releases
// (`Context::slowScannerKnown`), and doubts from then on.
//
// A run is even when its key moments lie on one straight line, each within a link's event of it, but for
// a key or two handed over an event late: a link hands keys over at its own events (every 7.5, 11.25, 15
// or 20 ms), which turns a scanner's 53 ms into gaps of 45 and 60, yet keeps them on the scanner's line.
class WedgeScanRule {
public:
    // No key of a run comes later than this after the one before,
    static constexpr std::chrono::milliseconds keyGap{100};
    // but once: a scanner's keys that stop without an end key wait this long for the rest of the code, as a
    // Bluetooth link may hold them up that long.
    static constexpr std::chrono::milliseconds pauseGap{250};
    // A link that held a code up longer still hands its rest over within this after the keys before:
    // keys let go as a scanner's that come so soon after such an unfinished piece are no code of their
    // own, as read alone they would be a wrong one.
    static constexpr std::chrono::milliseconds restOfCode{1000};
    // A run this quick a key, its end key included, keeps a scanner's rhythm whatever its evenness (USB
    // scanners, and Bluetooth ones in bursts).
    static constexpr std::chrono::milliseconds machinePace{40};
    // The slowest even rhythm of a scanner's,
    static constexpr std::chrono::milliseconds scanPace{70};
    // and how much slower its link may hand the keys over.
    static constexpr std::chrono::milliseconds paceShake{7};
    // Fewer characters are a person's at any pace: a quick "12" and Return is far likelier than a
    // two-character code.
    static constexpr int minLength = 3;
    // By timing alone: this many characters at an even rhythm in the band are a scanner's, as no person
    // keeps it up so long;
    static constexpr int slowScanLength = 8;
    // and once a slow scanner is known, this many; fewer are a doubt.
    static constexpr int knownSlowScanLength = 6;
    // By timing alone, a key less than this before the next is never a person's alone: a scanner's first
    // key, sent ahead of a burst, comes that close.
    static constexpr std::chrono::milliseconds personsLead{50};
    // A key let go sooner than this after its press, before the next press, is let go as a scanner lets
    // its keys go (its link hands the release over an event after the press at most);
    static constexpr std::chrono::milliseconds scannersHold{30};
    // one held this long or longer is held as a person holds it. Between the two, a key tapped by a
    // person or a release handed over late: the release does not tell.
    static constexpr std::chrono::milliseconds personsHold{60};
    // How far from the line through a code's key moments a link moves a key: half its widest event and
    // the few milliseconds the window system adds.
    static constexpr std::chrono::milliseconds lineShake{12};
    // How much further a key handed over an event late lies: the widest event.
    static constexpr std::chrono::milliseconds linkEvent{20};

    // What a key is to a code.
    enum class Role {
        // No text and no meaning to a code (Shift, which scanners press too, and the other modifiers).
        Silent,
        // A character of the code's text: every printable one, blanks included.
        Text,
        // A separator of data fields (ASCII FS, GS, RS, US), which scanners send inside GS1 and ISO codes:
        // a key of the code, though no field can show it.
        Separator,
        // "@": it ends a code when it is the run's last key, and is a character of it otherwise.
        At,
        // Carriage return and line feed.
        Terminator,
        // Any other key (Backspace, Delete, Tab, Escape, the arrows, a repeated key): only a person
        // presses it.
        Person,
    };
    static Role roleOf(int key, const QString& text, bool autoRepeat = false);
    // A key that corrects what was just typed (Backspace, Delete, an arrow): the keys right after it are
    // the same person typing on.
    static bool isEditKey(int key);

    // A key of a run that may belong to a code (Text, Separator, At), at its moment.
    struct Mark {
        qint64 at;
        QString text;
        Role role;
        // How long it was held, when it was let go before the next key was pressed.
        std::optional<qint64> heldFor = std::nullopt;
        // It was let go, before the next key or after it.
        bool letGo = false;
    };

    struct Context {
        // The moment of the person's last edit key, when no other key came since.
        std::optional<qint64> editKeyAt;
        // The device has read a slow scanner's code.
        bool slowScannerKnown = false;
        // The moment of the last key of a scanner's keys that waited for the rest of a code and got none.
        std::optional<qint64> unfinishedCodeAt;
    };

    enum class Verdict { Person, Scan, Doubt };
    struct Judgement {
        Verdict verdict = Verdict::Person;
        // Of a scan.
        QString code;
        // Of a scan or a doubt: how many of the run's first keys were a person's, typed before the code.
        int personsKeys = 0;
        // Of a scan: told by its timing alone, so that a person may have typed it and can be told to type
        // more slowly.
        bool typable = false;
        // Of a scan: a slow scanner's, told by its releases.
        bool slowScanner = false;
    };

    // Judges a run. `endedAt`: the moment of its end key (a terminator, or its last key when that is an
    // "@"); none when a silence or a person's key ended it.
    static Judgement judge(const std::vector<Mark>& keys, std::optional<qint64> endedAt,
                           const Context& context);
    // Whether a run that stopped without an end key waits up to `pauseGap` for the rest of a code: its last
    // keys were let go as a scanner's, the last no "@".
    static bool awaitsMore(const std::vector<Mark>& keys);

private:
    // The slowest pace of a scanner's code, as its link hands it over.
    static constexpr qint64 bandTop() { return (scanPace + paceShake).count(); }

    enum class Letting { Scanners, Persons, Unclear };
    enum class Pace { Person, Machine, Band };
    // The keys from `first` on, ended at `endedAt`, as a code.
    struct Code {
        QString text;
        // The mean gap between its keys and to its end key, but a pause.
        double mean = 0;
        // Of the quickest line its keys lie on, but for a key or two an event late; none when they lie on
        // none.
        std::optional<double> slope;
        Pace kind = Pace::Person;
    };
    // The keys of a run from `first` on; a gap as long as the key gap or longer among them is a pause
    // that a scanner's keys waited through.
    struct Span {
        const std::vector<Mark>& keys;
        std::size_t first;
        qint64 endedAt;
    };

    static Judgement judgeRun(const Span& run, const Context& context);
    static Judgement byReleases(const Span& run, std::size_t personsEnd, std::size_t first);
    static Judgement byTiming(const Span& run, const Context& context);
    static std::vector<Letting> lettings(const std::vector<Mark>& keys);
    // The first of the keys from `from` on let go as a scanner's, when most of those from it on were.
    static std::optional<std::size_t> scannersFrom(const std::vector<Letting>& letting, std::size_t from);
    static Code code(const Span& run, std::size_t first, bool letGoAsScanners);
    // The text of the keys from `first` on, as a code keeps it.
    static QString textOf(const Span& run, std::size_t first);
    // Whether the moments, in pieces split at a pause, lie on one line but for `late` keys an event
    // late; the slope of the quickest such line then.
    static std::optional<double> line(const std::vector<std::vector<std::pair<int, qint64>>>& pieces,
                                      int late);
    // Whether the key before `first` came further before it than the code's rhythm allows its first key.
    static bool standsApart(const Span& run, std::size_t first, const Code& code);
    static bool isScan(const Code& code, bool slowScannerKnown);
    static bool isDoubt(const Code& code, bool slowScannerKnown);
};
