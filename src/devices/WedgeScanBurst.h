#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>
#include <vector>

// The one rule that tells a keyboard-wedge scanner from a person among all the keys the application
// takes: a scanner types a whole code, whatever its characters (blanks, dots, separators), faster than
// anyone types, and ends it with a terminator (carriage return, line feed, or "@" as its last key). The
// pace of a run decides, not what came before it: a run quicker than any person is a scan even right
// after a person's key; one at a pace a quick person reaches is a scan only after a moment of silence.
// Keys are timed by the moments their events carry, not by when they are handled. The rule only judges;
// its caller applies what each step says.
class WedgeScanBurst {
public:
    // No key of a run comes later than this after the one before: the slowest scanners (Bluetooth
    // keyboards) stay inside it even when one key is late.
    static constexpr std::chrono::milliseconds keyGap{100};
    // A run whose keys came at most this far apart on average, its terminator included, is a scanner's:
    // scanners leave up to about 60 ms between keys, a quick person 80 ms or more.
    static constexpr std::chrono::milliseconds scanPace{70};
    // No person keeps up this pace over a run of several keys (a quick person's run is about 60 ms a key
    // or more); USB scanners leave 2-10 ms between keys, many Bluetooth ones 20-40 ms. A run this quick
    // is a scan whenever it starts.
    static constexpr std::chrono::milliseconds machinePace{40};
    // Shorter runs are a person's, whatever their pace: a quick "12" and Return cannot be told from a
    // two-character code, and is far more likely.
    static constexpr int minLength = 3;
    // A run that begins this soon after a person's key (an edit key, a key of a run that proved to be
    // typing) at a pace a person can reach is that person typing on: a quick correction ("com" and Return
    // right after two Backspaces) is not a scan. Picking up and aiming a scanner takes longer.
    static constexpr std::chrono::milliseconds personQuiet{250};
    // A USB scanner sends its keys evenly, this far apart or closer.
    static constexpr std::chrono::milliseconds evenPace{10};
    // A person's keys just before a USB scanner's code: the code's keys follow them after a gap more than
    // three times their own and at least this long, and the person's keys came at a person's pace (one
    // key, or over `machinePace` apart on average). Closer than that, or before a slower scanner whose keys
    // may come late, a key cannot be told from the code's first and is taken as part of the code.
    static constexpr std::chrono::milliseconds leadingKeyGap{15};

    // What a key is to a code.
    enum class Role {
        // No text and no meaning to a code (Shift, which scanners press too, and the other modifiers).
        Silent,
        // A character of the code's text: every printable one, blanks included.
        Text,
        // A separator of data fields (ASCII FS, GS, RS, US), which scanners send inside GS1 and ISO codes:
        // a key of the code, though no field can show it, so its text leaves it out.
        Separator,
        // "@": it ends a code when it is the run's last key, and is a character of it otherwise.
        At,
        // Carriage return and line feed.
        Terminator,
        // Any other key (Backspace, Delete, Tab, Escape, the arrows, Home, End, a repeated key): only a
        // person presses it.
        Person,
    };

    struct Step {
        // A scan ended: its code. What its keys did is to be taken back; this key may belong to it too
        // (`scanKey`) or begin something new.
        std::optional<QString> code;
        // With a code: how many of the run's first keys (of those that may belong to a code) a person typed
        // just before the scanner's code began. They stay as the person typed them; only the keys after
        // them are the scan's.
        int personsLeadingKeys = 0;
        // The run open before this key proved to be a person's typing: keys held back for it go to their
        // widgets now, before this one.
        bool personsRun = false;
        // This key begins a run: the state before it is the one a scan would restore.
        bool startsRun = false;
        // This key is a scan's own (its terminator, or a further terminator right after it): nothing gets it.
        bool scanKey = false;
        // This key belongs to a run that may still prove a scan: a key that would press or tick a control
        // is held back until the run is judged.
        bool mayBeScan = false;
    };

    static Role roleOf(int key, const QString& text, bool autoRepeat = false);

    // One key press with its key code and text, at the moment in milliseconds that its event carries. A
    // key stamped 0 was made by code, not by a keyboard: it is never part of a scan.
    Step handleKey(int key, const QString& text, qint64 timestamp, bool autoRepeat = false);
    // No key came for a key gap after the last one: the open run is judged.
    Step silence();
    // A run is open that only a further key or a silence can judge: until then it may still prove a scan.
    bool isOpen() const { return m_open; }

private:
    void open(qint64 timestamp);
    void add(Role role, const QString& text, qint64 timestamp);
    // The gaps from the run's key of that index to the end key, the end key's own included: one a key.
    qint64 gapsFrom(qint64 key) const;
    // Judges the open run as it stands, ended at that moment by a terminator.
    Step judge(std::optional<qint64> endedAt);
    bool qualifies(qint64 endedAt) const;
    // How many of the run's first keys are a person's, followed by a scanner's code; none when the run is
    // not such.
    int personsKeysBeforeACode(qint64 endedAt) const;
    void close();

    bool m_open = false;
    // The keys' text since the run's first, separators included.
    QString m_run;
    qint64 m_runStart = 0;
    qint64 m_lastKey = 0;
    // Each key of the run: its moment, and how much of the run's text came before it.
    struct Mark {
        qint64 at;
        qsizetype textBefore;
    };
    std::vector<Mark> m_marks;
    // The run began right after a person's key: only a machine's pace makes it a scan.
    bool m_persons = false;
    // The moment of an "@" that is the run's last key so far.
    std::optional<qint64> m_at;
    std::optional<qint64> m_lastPersonKey;
    // The last key of the last scan, for the terminators that follow it.
    std::optional<qint64> m_scanEnd;
};
