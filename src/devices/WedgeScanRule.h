#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>
#include <vector>

// The rule that tells a keyboard-wedge scanner's code from a person's keys, judging a run of keys as a
// whole: its length, its pace and how even its gaps are, never only what came before it. Scanners type
// a whole code, whatever its characters (blanks, dots, separators), and end it with an end key; USB ones
// 2-10 ms a key, Bluetooth ones 10-60 ms, often in bursts, at an even rhythm that their link shakes by a
// few milliseconds (one key now and then up to about 25 ms late). A person's gaps vary: a quick typist
// keeps 41-70 ms a key over a few keys, never evenly for long. In that band an uneven run is typing, and
// an even one a scanner's when it is long enough for no person to keep it up. Shorter even runs there
// are typing until the device has met a slow scanner (`Context::slowScannerKnown`); from then on they
// are doubts, and nothing of them acts. How the keys were let go tells more where the timing cannot: a
// scanner lets each key go a few milliseconds after pressing it, before it sends the next; a person holds
// a key 80-120 ms, so that a quick person's keys are still down when the next one comes.
class WedgeScanRule {
public:
    // No key of a run comes later than this after the one before.
    static constexpr std::chrono::milliseconds keyGap{100};
    // A run this quick a key, its end key included, is a scanner's whatever its evenness.
    static constexpr std::chrono::milliseconds machinePace{40};
    // The slowest even rhythm read as a scanner's.
    static constexpr std::chrono::milliseconds scanPace{70};
    // Fewer characters are a person's at any pace: a quick "12" and Return is far likelier than a
    // two-character code.
    static constexpr int minLength = 3;
    // This many characters at an even rhythm in the band are a scanner's: no person keeps it up so long.
    static constexpr int slowScanLength = 8;
    // A code of this many characters in the band, every gap within the link's shake of its median, tells
    // that a slow scanner is in use: a quick person's steadiest entries fall well short of it.
    static constexpr int slowScannerEvidence = 10;
    // Once a slow scanner is known, this many even characters in the band are read as its code; fewer
    // are a doubt.
    static constexpr int knownSlowScanLength = 6;
    // How far a scanner's link moves a key about its rhythm, but for a key now and then handed over
    // late: it hands keys over at its own events, up to 14 ms after the scanner sent them. A run is even
    // when three gaps in four lie this close to its median gap: one late key does not upset it, and a
    // person's gaps vary more.
    static constexpr std::chrono::milliseconds linkShake{14};
    // How much slower than its scanner's pace a code may come, the link's events shaking its keys.
    static constexpr std::chrono::milliseconds paceShake{7};
    // A key less than this before the next is never a person's alone: a scanner's first key, sent ahead
    // of a burst, comes that close; no person types that close to a scan.
    static constexpr std::chrono::milliseconds personsLead{50};
    // How late a scanner's link hands a key over beyond its rhythm, at most.
    static constexpr std::chrono::milliseconds lateKey{25};
    // A key this much wider apart than the code's widest gap still keeps its rhythm: the keys' moments
    // are whole milliseconds, and a link shakes them a little.
    static constexpr std::chrono::milliseconds rhythmSlack{3};
    // A key let go sooner than this after its press was let go as a scanner lets its keys go, its release
    // handed over by its link an event or two after its press at most; a person holds a key 80-120 ms.
    static constexpr std::chrono::milliseconds scannersHold{40};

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
        // How long it was held, when it was let go before the next key was pressed; none when it was still
        // down then, or is still down.
        std::optional<qint64> heldFor = std::nullopt;
    };

    struct Context {
        // The moment of the person's last edit key, when no other key came since.
        std::optional<qint64> editKeyAt;
        // The device has read a slow scanner's code.
        bool slowScannerKnown = false;
    };

    enum class Verdict { Person, Scan, Doubt };
    struct Judgement {
        Verdict verdict = Verdict::Person;
        // Of a scan.
        QString code;
        // Of a scan: how many of the run's first keys were a person's, typed just before the code.
        int personsKeys = 0;
        // Of a scan: at a pace a quick person reaches, so a person who typed it can be told to type more
        // slowly.
        bool typable = false;
        // Of a scan: evidence that a slow scanner is in use.
        bool slowScanner = false;
    };

    // Judges a run. `endedAt`: the moment of its end key (a terminator, or its last key when that is an
    // "@"); none when a silence or a person's key ended it.
    static Judgement judge(const std::vector<Mark>& keys, std::optional<qint64> endedAt,
                           const Context& context);

private:
    enum class Pace { Person, Machine, Band };
    // The keys from `first` on, ended at `endedAt`.
    struct Tail {
        QString text;
        // One for each key after the first, the end key's included.
        std::vector<qint64> gaps;
        qint64 median = 0;
        // The widest gap that keeps the rhythm: the gaps' upper quartile and one and a half times the spread
        // between their quartiles, never below the median, and the keys' whole milliseconds.
        qint64 limit = 0;
        bool even = false;
        // Every gap lies within the link's shake of the median.
        bool steady = false;
        // Every key was let go before the next was pressed, and as soon as a scanner lets its keys go.
        bool letGoAsScanners = false;
        Pace pace = Pace::Person;
    };
    static Tail tail(const std::vector<Mark>& keys, std::size_t first, qint64 endedAt);
    // The first key of the code whose rhythm is given: the keys before it are a person's. None when the
    // key next to them could as well be the code's first.
    static std::optional<std::size_t> codeStart(const std::vector<Mark>& keys, const Tail& rhythm);
    static bool isScan(const Tail& tail, bool slowScannerKnown);
    static bool isDoubt(const Tail& tail, bool slowScannerKnown);
};
