/*
 * Copies a live SQLite database into a new file by running VACUUM INTO on a separate read-only
 * connection that closes when the copy ends or fails.
 */
#include "data/DatabaseSnapshot.h"

#include "data/SqliteError.h"
#include "data/SqliteStatement.h"

#include <memory>
#include <sqlite3.h>

namespace {
constexpr int snapshotBusyTimeoutMs = 5000;

struct HandleCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, HandleCloser>;

Handle openForReading(const QString& fileName) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result is checked, because SQLite can hand out a handle even when opening
    // fails, and that handle must be closed too.
    Handle handle(db);
    if (rc != SQLITE_OK)
        throw SqliteError(QStringLiteral("Cannot open %1: %2")
                              .arg(fileName, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))),
                          rc);
    sqlite3_busy_timeout(db, snapshotBusyTimeoutMs);
    return handle;
}
} // namespace

void DatabaseSnapshot::write(const QString& databaseFile, const QString& target) {
    const Handle source = openForReading(databaseFile);
    // VACUUM INTO reads in one transaction: the copy is the snapshot of its start.
    SqliteStatement vacuum(source.get(), QStringLiteral("VACUUM INTO ?"));
    // The path is bound as a value, so quotes in it need no escaping.
    vacuum.bind({target});
    vacuum.step();
}
