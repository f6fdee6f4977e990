#pragma once

#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// What a page that reads no codes, or a covered one, says to a scan.
inline const QString notReadHere = QStringLiteral("Qui non si leggono codici a barre");

// A scanner's code read right after a person's key at the counter: its first key `after` the person's,
// the others `pace` apart, ended by CR.
struct ScanAfterAKey {
    QString code;
    UserDriver::Pace after;
    UserDriver::Pace pace;

    void scan() const { UserDriver::scan(code, pace, UserDriver::Terminator::Return, after); }
    testing::Message name() const {
        return testing::Message() << code.toStdString() << " " << after.count() << " ms after the key, "
                                  << pace.count() << " ms a key";
    }
};

// From as soon as a scanner can follow a key to past the person's typing, at a USB scanner's paces, and
// at a Bluetooth one's where a quick person's pace lies too; the codes taken in turn, so that each meets a
// fast and a slow scanner and every delay.
inline QList<ScanAfterAKey> scansAfterAKey() {
    using namespace std::chrono_literals;
    const QString codes[] = {QStringLiteral("8012345000289"), QStringLiteral("AB 12345"),
                             QStringLiteral("LOT.2024")};
    QList<ScanAfterAKey> scans;
    const auto add = [&](UserDriver::Pace after, UserDriver::Pace pace) {
        scans << ScanAfterAKey{codes[scans.size() % 3], after, pace};
    };
    for (const auto after : {20ms, 150ms, 200ms, 300ms})
        for (const auto pace : {5ms, 20ms})
            add(after, pace);
    for (const auto after : {20ms, 150ms})
        for (const auto pace : {45ms, 60ms})
            add(after, pace);
    return scans;
}

// Long enough for the scan watch to have judged the last run and any key held back to have acted.
inline void scanJudged() {
    processEventsFor(std::chrono::milliseconds(400));
}

// What a page still busy with the last code says to the next.
inline const QString waitForTheLast =
    QStringLiteral("Codice non letto: attendere la fine della lettura precedente");

// Scans the first code, then the second while the page in front still stores the first (another write of
// the database is under way, which the page waits for); then lets the write end and the page finish.
inline void scanWhileTheLastIsStored(const QString& first, const QString& second,
                                     const std::function<bool()>& busy) {
    using namespace std::chrono_literals;
    std::unique_ptr<SqliteTransaction> writing = OVMDatabase::db()->beginTransaction();
    UserDriver::scan(first, 5ms);
    ASSERT_TRUE(processEventsUntil(busy)) << "the page did not wait for the write under way";
    UserDriver::scan(second, 5ms);
    scanJudged();
    EXPECT_TRUE(busy());
    writing->commit();
    ASSERT_TRUE(processEventsUntil([&busy] { return !busy(); }));
    scanJudged();
}
