/*
 * Exercises the SQLite layer on a small table in a real file: binding and reading values,
 * transactions, the queue of waiting writers, reused statements and error texts. Work goes through
 * a SqliteConnection, and writes that belong together go through the transaction object it hands
 * out, which rolls back unless committed. Writers using the asynchronous transaction() wait their
 * turn, whereas beginTransaction() fails at once when another is running. The later tests look at
 * SQLite's own handle to see how statements are kept.
 */
#include "data/SqliteConnection.h"
#include "core/ErrorReport.h"
#include "data/SqliteError.h"
#include "data/SqliteStatement.h"
#include "data/SqliteTransaction.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
class SqliteConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A file is needed, not an in-memory database: some tests open it a second time or look at
        // the log beside it.
        db = SqliteConnection::open(QDir(testRoot()).filePath("test.sqlite"));
        db->executeScript("CREATE TABLE T (i INTEGER, r REAL, t TEXT, b BLOB)");
    }
    // Runs outside any transaction, so it sees committed rows and not those of a transaction still
    // open.
    int count() { return db->selectFirst("SELECT COUNT(*) AS n FROM T")->value("n").toInt(); }

    std::shared_ptr<SqliteConnection> db;
};

// The connection and the value are taken by copy because the coroutine outlives the call that
// starts it. The log is a pointer, so the caller's list must live until the task ends.
QCoro::Task<> writeInTransaction(std::shared_ptr<SqliteConnection> db, QString value, QStringList* log) {
    auto transaction = co_await db->transaction();
    *log << "begin " + value;
    transaction->execute("INSERT INTO T (t) VALUES (?)", {value});
    // Keeps the transaction open while the event loop runs, which gives another writer the chance
    // to slip in between begin and commit if the queue let it.
    co_await QCoro::sleepFor(std::chrono::milliseconds(30));
    *log << "commit " + value;
    transaction->commit();
}
} // namespace

TEST_F(SqliteConnectionTest, ValuesAreBoundAndReadBackByKind) {
    // 1 << 40 does not fit in 32 bits, so a value narrowed on the way in or out would show. The
    // apostrophe passes because the text is bound, not pasted into the SQL.
    db->execute("INSERT INTO T VALUES (?, ?, ?, ?)",
                {qint64(1) << 40, 2.5, QString("l'oca"), QByteArray("\x01\x02")});
    db->execute("INSERT INTO T VALUES (?, ?, ?, ?)", {true, false, QString(), QVariant()});

    const auto rows = db->select("SELECT * FROM T ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["i"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(rows[0]["i"], qint64(1) << 40);
    EXPECT_EQ(rows[0]["r"].typeId(), QMetaType::Double);
    EXPECT_EQ(rows[0]["t"], "l'oca");
    EXPECT_EQ(rows[0]["b"], QByteArray("\x01\x02"));
    EXPECT_EQ(rows[1]["i"], -1); // booleans bind as the stored encoding
    EXPECT_EQ(rows[1]["r"], 0.0);
    EXPECT_TRUE(rows[1]["t"].isNull()); // a null text binds NULL
    EXPECT_TRUE(rows[1]["b"].isNull());
}

TEST_F(SqliteConnectionTest, MisusedBindingsFail) {
    // Too few values, too many, and a kind with no binding are all refused. SQLite itself would
    // take an unbound parameter as NULL, so the first case needs a check in the wrapper.
    EXPECT_THROW(db->execute("INSERT INTO T (t) VALUES (?)", {}), SqliteError);
    EXPECT_THROW(db->execute("INSERT INTO T (t) VALUES (?)", {1, 2}), SqliteError);
    EXPECT_THROW(db->execute("INSERT INTO T (t) VALUES (?)", {QDate(2024, 5, 6)}), SqliteError);
    EXPECT_THROW(db->execute("INSERT INTO Missing VALUES (1)"), SqliteError);
    // Each failure has to come before anything is written.
    EXPECT_EQ(count(), 0);
}

TEST_F(SqliteConnectionTest, RowHelpersWriteTheMapsColumns) {
    // The returned id is the rowid, which the update and the select below use to find the row
    // again.
    const qint64 id = db->insertRow("T", {{"i", 5}, {"t", "a"}});
    EXPECT_EQ(db->updateRows("T", {{"t", "b"}}, "rowid = ?", {id}), 1);
    EXPECT_EQ(db->selectFirst("SELECT i, t FROM T WHERE rowid = ?", {id}),
              (QVariantMap{{"i", 5}, {"t", "b"}}));
    // Column names can't be bound as parameters and end up in the SQL text, so a name that is not
    // a plain column has to be refused.
    EXPECT_THROW(db->insertRow("T", {{"t; DROP TABLE T", "x"}}), SqliteError);
    EXPECT_FALSE(db->selectFirst("SELECT * FROM T WHERE i = 99").has_value());
}

TEST_F(SqliteConnectionTest, TransactionWithoutCommitRollsBack) {
    {
        // Leaving the scope without a commit is the rollback: the row is gone and the connection
        // is free for the next transaction.
        auto transaction = db->beginTransaction();
        transaction->execute("INSERT INTO T (i) VALUES (1)");
    }
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(db->inTransaction());

    auto transaction = db->beginTransaction();
    transaction->execute("INSERT INTO T (i) VALUES (1)");
    transaction->commit();
    EXPECT_EQ(count(), 1);
    // A finished transaction refuses further work; otherwise this row would be written on its own,
    // outside any transaction.
    EXPECT_THROW(transaction->execute("INSERT INTO T (i) VALUES (2)"), SqliteError);
}

TEST_F(SqliteConnectionTest, SecondImmediateBeginIsRefused) {
    auto first = db->beginTransaction();
    // Refused immediately instead of waiting. The first transaction is not harmed and can still be
    // rolled back.
    EXPECT_THROW(db->beginTransaction(), SqliteError);
    first->rollback();
    EXPECT_NO_THROW(db->beginTransaction()->commit());
}

TEST_F(SqliteConnectionTest, TransactionsWaitForTheRunningOne) {
    QStringList log;
    // A QCoro task starts running when it is called, so "a" already holds the transaction when "b"
    // asks for one and has to wait.
    auto a = writeInTransaction(db, "a", &log);
    auto b = writeInTransaction(db, "b", &log);

    waitForTask(std::move(a));
    waitForTask(std::move(b));

    // "commit a" before "begin b" is the point: both tasks sleep in the middle, and without the
    // queue their entries would mix.
    EXPECT_EQ(log, (QStringList{"begin a", "commit a", "begin b", "commit b"}));
    EXPECT_EQ(count(), 2);
}

TEST_F(SqliteConnectionTest, WaitingWritersBeginInTheOrderTheyAskedWhateverEndsBeforeTheyRun) {
    QStringList log;
    auto held = db->beginTransaction();
    auto a = writeInTransaction(db, "a", &log);
    auto b = writeInTransaction(db, "b", &log);
    // Both tasks have run up to their first suspension and are queued behind the held transaction;
    // nothing has been logged yet.
    EXPECT_EQ(db->writersWaiting(), 2);

    // Ends the wait, but the waiters resume through the event loop, which has not run yet. The
    // next lines make use of that gap.
    held->commit();
    // Before the waiters run, a write that needs no waiting begins and ends as well, and a third writer
    // asks: it queues behind the two.
    db->beginTransaction()->commit();
    auto c = writeInTransaction(db, "c", &log);
    // Still three: the short transaction in between neither woke a waiter out of turn nor took one
    // off the queue.
    EXPECT_EQ(db->writersWaiting(), 3);

    waitForTask(std::move(a));
    waitForTask(std::move(b));
    waitForTask(std::move(c));
    // Gives any leftover wake-up the time to run before the checks, so a writer resumed twice or
    // too late would be noticed.
    processEventsFor(std::chrono::milliseconds(50));

    EXPECT_EQ(log, (QStringList{"begin a", "commit a", "begin b", "commit b", "begin c", "commit c"}));
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(db->writersWaiting(), 0);
}

TEST_F(SqliteConnectionTest, ClosingFailsEveryWaitingWriter) {
    QStringList log;
    auto held = db->beginTransaction();
    auto a = writeInTransaction(db, "a", &log);
    auto b = writeInTransaction(db, "b", &log);

    // Closing with a transaction held and two writers queued must wake the writers with an error;
    // otherwise their tasks would wait for ever. The held transaction may still be rolled back
    // afterwards without throwing.
    db->close();
    held->rollback();

    EXPECT_THROW(waitForTask(std::move(a)), SqliteError);
    EXPECT_THROW(waitForTask(std::move(b)), SqliteError);
    // Neither writer got past its wait, so no "begin" was logged.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(db->writersWaiting(), 0);
}

TEST_F(SqliteConnectionTest, OnlyALazySyncTransactionCommitsWithoutWaitingForTheDisk) {
    // SQLite reports this setting as a number, 1 for NORMAL and 2 for FULL.
    db->executePragma("PRAGMA synchronous = FULL");
    const auto synchronous = [](DbExecutor& executor) {
        return executor.selectValue("PRAGMA synchronous")->toInt();
    };

    auto lazy = db->beginTransaction(SqliteConnection::TransactionKind::ImmediateLazySync);
    EXPECT_EQ(synchronous(*lazy), 1);
    lazy->commit();
    auto full = db->beginTransaction();
    // Back to 2 after the lazy transaction: the lower setting must not stay behind, or later
    // commits would lose their guarantee without notice.
    EXPECT_EQ(synchronous(*full), 2);
    full->rollback();
}

TEST_F(SqliteConnectionTest, ClosedConnectionRefusesWork) {
    db->close();
    EXPECT_THROW(db->select("SELECT 1"), SqliteError);
    EXPECT_THROW(db->beginTransaction(), SqliteError);
}

TEST_F(SqliteConnectionTest, ReadsOutsideATransactionSeeOnlyCommittedRows) {
    db->execute("INSERT INTO T (t) VALUES ('committed')");
    auto transaction = db->beginTransaction();
    transaction->execute("INSERT INTO T (t) VALUES ('pending')");

    // One committed row and one pending: a read outside must give 1 and a read through the
    // transaction 2. SQLite shows a handle its own uncommitted rows, so the outside read can't
    // share the writer's handle.
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(transaction->selectValue("SELECT COUNT(*) FROM T")->toInt(), 2) << "the writer sees its own";
    transaction->rollback();
    EXPECT_EQ(count(), 1);
}

TEST_F(SqliteConnectionTest, CommitAfterCloseThrowsAndStoresNothing) {
    // Taken before closing, to reopen the same file afterwards and see what really reached it.
    const QString fileName = db->fileName();
    auto transaction = db->beginTransaction();
    transaction->execute("INSERT INTO T (t) VALUES ('lost')");

    db->close();

    EXPECT_FALSE(db->isOpen());
    EXPECT_THROW(transaction->execute("INSERT INTO T (t) VALUES ('more')"), SqliteError);
    // A commit that can't be carried out has to throw. Returning quietly would let the caller
    // believe that 'lost' was stored.
    EXPECT_THROW(transaction->commit(), SqliteError);
    EXPECT_FALSE(db->inTransaction());
    const auto reopened = SqliteConnection::open(fileName);
    EXPECT_EQ(reopened->selectValue("SELECT COUNT(*) FROM T")->toInt(), 0);
    // Beginning a write needs the write lock, so this fails if the closed connection still held
    // it.
    EXPECT_NO_THROW(reopened->beginTransaction()->commit()) << "no lock is left behind";
}

TEST_F(SqliteConnectionTest, ADatabaseAttachedToATransactionIsReadOnlyAndGoesWithIt) {
    const QString other = QDir(testRoot()).filePath("download.sqlite");
    SqliteConnection::open(other)->executeScript("CREATE TABLE D (v TEXT); INSERT INTO D VALUES ('x')");

    // The pair names the file and the schema name under which the transaction's statements reach
    // it.
    auto transaction = db->beginTransaction(SqliteConnection::TransactionKind::Immediate, {other, "tempDb"});
    EXPECT_EQ(transaction->selectValue("SELECT v FROM tempDb.D"), QVariant("x"));
    // Writing into the attached file fails, but the transaction goes on: the copy and the commit
    // after it still work.
    EXPECT_THROW(transaction->execute("INSERT INTO tempDb.D VALUES ('y')"), SqliteError);
    transaction->execute("INSERT INTO T (t) SELECT v FROM tempDb.D");
    transaction->commit();

    EXPECT_EQ(count(), 1);
    auto next = db->beginTransaction();
    // The name must be unknown again here, so that a later transaction can't read an old download
    // by mistake.
    EXPECT_THROW(next->select("SELECT * FROM tempDb.D"), SqliteError) << "detached when it ended";
}

namespace {
// Walks the prepared statements that SQLite holds for the handle; a null start gives the first
// one. Each exact match of the text adds 1.
int preparedStatements(sqlite3* handle, const QString& sql) {
    int found = 0;
    for (sqlite3_stmt* statement = sqlite3_next_stmt(handle, nullptr); statement;
         statement = sqlite3_next_stmt(handle, statement))
        found += QString::fromUtf8(sqlite3_sql(statement)) == sql;
    return found;
}

// How many times SQLite compiled again the kept statement of the text.
int timesPreparedAgain(sqlite3* handle, const QString& sql) {
    // The final 0 leaves SQLite's counter as it is. When no statement with this text is kept the
    // result is -1, so a check for 0 also proves that the statement was kept.
    for (sqlite3_stmt* statement = sqlite3_next_stmt(handle, nullptr); statement;
         statement = sqlite3_next_stmt(handle, statement))
        if (QString::fromUtf8(sqlite3_sql(statement)) == sql)
            return sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0);
    return -1;
}
} // namespace

TEST_F(SqliteConnectionTest, AStatementRunAgainIsPreparedOnceAndMayRunNested) {
    db->execute("INSERT INTO T (i) VALUES (1), (2)");
    const QString sql = "SELECT i FROM T WHERE i >= ? ORDER BY i";

    QList<qint64> pairs;
    // The same text runs inside its own loop, so the inner run can't reset the statement the outer
    // one is stepping through. Row 1 meets 1 and 2, row 2 meets only itself, which gives 11, 12
    // and 22.
    db->selectEach(sql, {1}, [&](const SqliteStatement& outer) {
        for (const QVariantMap& inner : db->select(sql, {outer.integer(0)}))
            pairs << outer.integer(0) * 10 + inner.value("i").toLongLong();
    });
    for (int i = 0; i < 5; ++i)
        db->select(sql, {2});

    EXPECT_EQ(pairs, (QList<qint64>{11, 12, 22}));
    // The nested run needed a second statement for a while; after it and the five further runs a
    // single one is left.
    EXPECT_EQ(preparedStatements(db->statementHandle(), sql), 1);
}

TEST_F(SqliteConnectionTest, AKeptStatementRunWithOtherValuesIsNotCompiledAgain) {
    db->execute("INSERT INTO T (t) VALUES ('vite'), ('dado'), ('bullone')");
    // SQLite may recompile a statement by itself when a newly bound value could change its plan,
    // and a bound LIKE pattern is such a case. Reuse would then save nothing.
    const QString sql = "SELECT t FROM T WHERE t LIKE ? ORDER BY t";

    QStringList found;
    for (const char* pattern : {"%i%", "%a%", "%o%", "%e"})
        for (const QVariantMap& row : db->select(sql, {QString::fromLatin1(pattern)}))
            found << row.value("t").toString();

    // Four runs in pattern order, each sorted: "%i%" finds vite, "%a%" dado, "%o%" bullone and
    // dado, "%e" bullone and vite. A pattern left over from the run before would change the list.
    EXPECT_EQ(found, (QStringList{"vite", "dado", "bullone", "dado", "bullone", "vite"}));
    EXPECT_EQ(timesPreparedAgain(db->statementHandle(), sql), 0);
}

TEST_F(SqliteConnectionTest, AReadStoppedAfterItsFirstRowStillSeesLaterCommits) {
    db->executePragma("PRAGMA journal_mode = WAL");
    db->execute("INSERT INTO T (t) VALUES ('a'), ('b')");
    // Two rows match but one is read, so the statement stops halfway. In WAL mode a statement not
    // reset keeps its snapshot, and the count below would stay at 2 instead of 3.
    ASSERT_TRUE(db->selectFirst("SELECT t FROM T").has_value());

    auto transaction = db->beginTransaction();
    transaction->execute("INSERT INTO T (t) VALUES ('c')");
    transaction->commit();

    EXPECT_EQ(count(), 3);
}

TEST_F(SqliteConnectionTest, AKeptStatementFollowsASchemaChange) {
    db->execute("INSERT INTO T (i) VALUES (1)");
    // Four columns, and the statement is now kept. The same text after the ALTER must give the new
    // column too, so the column names can't be remembered from the first run.
    EXPECT_EQ(db->selectFirst("SELECT * FROM T")->size(), 4);

    db->executeScript("ALTER TABLE T ADD COLUMN extra TEXT DEFAULT 'x'");

    EXPECT_EQ(db->selectFirst("SELECT * FROM T")->value("extra"), "x");
}

TEST_F(SqliteConnectionTest, RowMapsTakeTheLastOfEqualNamesAlsoFromAKeptStatement) {
    db->execute("INSERT INTO T VALUES (7, 1.5, 'x', NULL)");
    // Two columns are called "a": i with 7 and then t with 'x', and the later one wins. The names
    // are also out of alphabetical order, unlike the keys of the map, so values must be matched to
    // names with care.
    const QString sql = "SELECT t AS z, i AS a, r AS m, t AS a, b AS c FROM T";
    const QVariantMap expected = {{"a", "x"}, {"c", QVariant()}, {"m", 1.5}, {"z", "x"}};
    // The second round runs on the statement kept from the first and must build the same map.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(db->selectFirst(sql), expected);
        EXPECT_EQ(db->select(sql), QList<QVariantMap>{expected});
    }
}

TEST_F(SqliteConnectionTest, ClosingWithKeptStatementsReleasesTheFile) {
    db->executePragma("PRAGMA journal_mode = WAL");
    db->execute("INSERT INTO T (t) VALUES ('a')");
    db->select("SELECT * FROM T");
    // The transaction is a temporary dropped without a commit, so the update is rolled back, but
    // its statement may still be kept by the writer.
    db->beginTransaction()->execute("UPDATE T SET t = 'b'");
    const QString wal = db->fileName() + "-wal";
    // Without this check the test would pass even if no log had ever been made.
    ASSERT_TRUE(QFile::exists(wal));

    // SQLite won't fully close a handle that still has unfinalized statements, so the kept ones
    // have to be released first. A handle left open would leave the log in place.
    db->close();

    EXPECT_FALSE(QFile::exists(wal)) << "the last handle to close removes the log";
}

namespace {
// Outside the test because a Qt message handler is a plain function pointer and can't capture a
// local list.
QStringList logged;
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    logged << message;
}
} // namespace

// The user reads an Italian text; the engine's message and the statement go to the log and to the
// error report.
TEST_F(SqliteConnectionTest, AFailureIsToldInItalianAndKeepsTheStatementForTheLogAndTheReport) {
    // Caps the file at its present number of pages, so a blob of 1000000 bytes fails as on a full
    // disk without needing one.
    db->executePragma("PRAGMA max_page_count = " + db->selectValue("PRAGMA page_count")->toString());
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    QStringList reports;
    ErrorReport::install({{}, [&](const QString& text, const QVariantMap&) {
                              reports << text;
                          }});
    try {
        db->execute("INSERT INTO T (b) VALUES (zeroblob(1000000))");
        ADD_FAILURE() << "the insert went through";
    } catch (const SqliteError& error) {
        // SQLite's extended codes keep the primary code in the low byte, so the mask makes the
        // check hold for either form.
        EXPECT_EQ(error.code() & 0xff, SQLITE_FULL);
        EXPECT_STREQ(error.what(), "Spazio su disco esaurito");
        EXPECT_EQ(error.detail(),
                  "database or disk is full in: INSERT INTO T (b) VALUES (zeroblob(1000000))");
        ErrorReport::captureException(error);
    }
    // The installed callback refers to the local list of reports, so it must be removed before the
    // test ends. The message handler is put back for the same reason of not outliving its use.
    ErrorReport::uninstall();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(logged.join('\n').contains("INSERT INTO T (b)")) << logged.join('\n').toStdString();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("INSERT INTO T (b)")) << reports[0].toStdString();

    // Two of these are extended codes. A failed write gives the text for input and output errors
    // in general, and the constraint code, which has no text of its own, gives the generic one.
    const struct {
        int code;
        const char* text;
    } texts[] = {
        {SQLITE_BUSY, "Dati locali occupati da un'altra operazione: riprova"},
        {SQLITE_IOERR_WRITE, "Impossibile leggere o scrivere i dati locali"},
        {SQLITE_CORRUPT, "Dati locali danneggiati"},
        {SQLITE_CONSTRAINT_TRIGGER, "Si è verificato un errore nei dati locali"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(SqliteError::userText(t.code), QString::fromUtf8(t.text)) << t.code;
}
