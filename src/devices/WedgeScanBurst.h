#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>

// Tells a keyboard-wedge scanner from a person among the keys that an on-screen editor takes: a
// scanner types a whole code faster than anyone types and ends it with a terminator ("@", carriage
// return or line feed, as the wedge capture reads them). The editor applies each key as it comes;
// when a key starts a new run it keeps its value as it was, so that it can undo the run once the run
// proves to be a scan. Keys are timed by the moments their events carry, not by when they are handled.
class WedgeScanBurst {
public:
    // The slowest scanners (Bluetooth keyboards among them) leave up to this much between keys; a
    // person, even a quick one, leaves more.
    static constexpr std::chrono::milliseconds keyGap{100};
    // Shorter runs are a person's quick quantity and Enter, not a code.
    static constexpr int minLength = 3;

    struct Step {
        // The editor's value before this key is the one to restore should the run become a scan.
        bool startsRun = false;
        // This key ended a scan of that code: the key and the run belong to the scan.
        std::optional<QString> code;
    };

    // One key press (never a release or an auto-repeat) with its text, at the moment in milliseconds
    // that its event carries. A key stamped 0 was made by code, not by a keyboard: it is never part of
    // a scan.
    Step handleKey(const QString& text, qint64 timestamp);

private:
    QString m_run;
    std::optional<qint64> m_lastKey;
};
