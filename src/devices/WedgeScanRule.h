#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>
#include <vector>

// The rule that tells a keyboard-wedge scanner's code from a person's keys, judging a run of keys as a
// whole: its length, its pace and the gaps inside it, never only what came before it. Scanners type a
// whole code, whatever its characters (blanks, dots, separators), and end it with an end key; USB ones
// 2-10 ms a key, Bluetooth ones 10-60 ms, often in bursts with gaps up to about 30 ms. A quick person
// keeps 50-70 ms a key over three or four keys, rarely six. Between the two lies a band (a few keys at a
// person's quickest pace) that no timing can tell: such a run is a doubt, and nothing of it acts.
class WedgeScanRule {
public:
    // No key of a run comes later than this after the one before.
    static constexpr std::chrono::milliseconds keyGap{100};
    // A run quicker than this on average, its end key included, is a scanner's whatever its length.
    static constexpr std::chrono::milliseconds machinePace{40};
    // A run at up to this pace is a scanner's once it is long enough for no person to keep it up.
    static constexpr std::chrono::milliseconds scanPace{70};
    // Fewer characters are a person's at any pace: a quick "12" and Return is far likelier than a
    // two-character code.
    static constexpr int minLength = 3;
    // From this many characters, a run at up to `scanPace` is a scanner's.
    static constexpr int longRun = 6;
    // A person's key this far or further before a scanner's keys, and further from them than twice any
    // of their own gaps, is the person's; closer, it is the code's first (a scanner's burst, which no
    // person types that close to).
    static constexpr std::chrono::milliseconds personsLead{50};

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

    // A key of a run that may belong to a code (Text, Separator, At), at its moment.
    struct Mark {
        qint64 at;
        QString text;
        Role role;
    };

    enum class Verdict { Person, Scan, Doubt };
    struct Judgement {
        Verdict verdict = Verdict::Person;
        // Of a scan.
        QString code;
        // Of a scan: how many of the run's first keys were a person's, typed just before the code.
        int personsKeys = 0;
    };

    // Judges a run. `endedAt`: the moment of its end key (a terminator, or its last key when that is an
    // "@"); none when a silence or a person's key ended it. `personKeyAt`: the last key before the run
    // known to be a person's.
    static Judgement judge(const std::vector<Mark>& keys, std::optional<qint64> endedAt,
                           std::optional<qint64> personKeyAt);

private:
    // The keys from `first` on, ended at `endedAt`.
    struct Tail {
        QString text;
        qint64 gaps;
        qint64 span;
        qint64 widestGap;
    };
    static Tail tail(const std::vector<Mark>& keys, std::size_t first, qint64 endedAt);
    static bool isScan(const Tail& tail);
    static bool isDoubt(const Tail& tail);
    static int personsKeysBefore(const std::vector<Mark>& keys, qint64 endedAt);
};
