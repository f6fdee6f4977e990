#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

// Tells a keyboard-wedge scanner from a person among the keys that an on-screen editor takes: a
// scanner types a whole code far faster than anyone types and ends it with a terminator ("@",
// carriage return or line feed, as the wedge capture reads them). The editor applies each key as it comes;
// when a key starts a new run it keeps its value as it was, so that it can undo the run once the run proves
// to be a scan.
class WedgeScanBurst {
public:
    // Scanners leave a few milliseconds between keys; people leave far more.
    static constexpr std::chrono::milliseconds keyGap{40};
    // Shorter runs are a person's quick keys, not a code.
    static constexpr int minLength = 4;

    struct Step {
        // The editor's value before this key is the one to restore should the run become a scan.
        bool startsRun = false;
        // This key ended a scan of that code: the key and the run belong to the scan.
        std::optional<QString> code;
    };

    // One key press (never a release or an auto-repeat) with its text.
    Step handleKey(const QString& text);

private:
    QString m_run;
    QDateTime m_lastKey;
};
