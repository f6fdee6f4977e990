#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

// Tells a keyboard-wedge scanner from a person among the keys that a dialog, an editor or a pad takes:
// a scanner types a whole code, whatever its characters (blanks, dots, separators), faster than anyone
// types, and ends it with a terminator ("@", carriage return or line feed, as the wedge capture reads
// them). The widget applies each key as it comes; when a key starts a new run it keeps its state as it
// was, so that it can undo the run once the run proves to be a scan. Keys are timed by the moments their
// events carry, not by when they are handled.
class WedgeScanBurst {
public:
    // No key of a run comes later than this after the one before: the slowest scanners (Bluetooth
    // keyboards) stay inside it even when one key is late.
    static constexpr std::chrono::milliseconds keyGap{100};
    // A run whose keys came at most this far apart on average, its terminator included, is a scanner's:
    // scanners leave up to about 60 ms between keys, a quick person 80 ms or more.
    static constexpr std::chrono::milliseconds scanPace{70};
    // Shorter runs are a person's, whatever their pace: a quick "12" and Return cannot be told from a
    // two-character code, and is far more likely.
    static constexpr int minLength = 3;

    struct Step {
        // The widget's state before this key is the one to restore should the run become a scan.
        bool startsRun = false;
        // This key came at a scanner's pace after the one before: a key of a code, should it be one that
        // presses a control (a blank on a button).
        bool atScanPace = false;
        // This key ended a scan of that code: the key and the run belong to the scan.
        std::optional<QString> code;
    };

    // One key press (never a release or an auto-repeat) with its text, at the moment in milliseconds that
    // its event carries. A key stamped 0 was made by code, not by a keyboard: it is never part of a scan.
    // Keys without text (Shift, which scanners press too, arrows) neither belong to a run nor end it.
    Step handleKey(const QString& text, qint64 timestamp);

    // What a code keeps of a key: every character that prints, blanks included.
    static bool isPrintable(const QString& text);
    // A separator of data fields (ASCII FS, GS, RS, US), which scanners send inside GS1 and ISO codes: it
    // belongs to the run, though no field can show it, so the code leaves it out.
    static bool isSeparator(const QString& text);

private:
    void endRun();

    QString m_run;
    // The keys of the run since its first, separators included.
    int m_keys = 0;
    qint64 m_runStart = 0;
    std::optional<qint64> m_lastKey;
};
