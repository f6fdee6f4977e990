/*
 * Checks the save and remove pipelines of BaseModel with a small record, Nota, whose overridden
 * steps write their names to a log. The tests compare that log with the rows left in the table, so
 * both the order of the steps and the effect of a commit or rollback are visible. Nota can refuse,
 * pause or throw at a chosen step. The fixture owns the database and the log, and the log is
 * shared by all records of a test.
 */
#include "data/BaseModel.h"
#include "core/AppErrors.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "support/CompanyDbFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QCoro/QCoroTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// A record of a test table that logs every step of the pipelines.
class Nota : public BaseModel {
public:
    Nota(QStringList* log, QString testo, qint64 id = -1) : log(log), testo(std::move(testo)), id(id) {}

    QVariantMap toMap(bool, bool) const override { return {{"testo", testo}}; }
    void updateFromJson(const QVariantMap& map, bool, bool) override {
        testo = map.value("testo").toString();
    }
    // dbInsert sets the id, so the same object counts as stored in its next save and takes the
    // update path.
    bool isNew() const override { return id < 1; }

    QCoro::Task<> validate(DbExecutor&) override {
        step("validate");
        co_return;
    }
    QCoro::Task<bool> checkIsNew(DbExecutor& db) override {
        step("checkIsNew");
        // Looks for the text, not the id, so a record that calls itself new can still turn out to
        // be stored and be updated instead.
        co_return !db.selectValue("SELECT 1 FROM Note WHERE testo = ?", {testo}).has_value();
    }
    QCoro::Task<bool> beforeSave(bool asNew, DbExecutor&) override {
        step(asNew ? "beforeSave new" : "beforeSave");
        if (pauseBeforeSave)
            co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        co_return !refuse;
    }
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override {
        step("dbInsert");
        id = db.insertRow("Note", toMap(false, false));
        co_return id;
    }
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override {
        step("dbUpdate");
        // Only the row gets the suffix, not testo, so the table shows which write ran while the
        // log lines keep their prefix. The row is found by its text because a record found by
        // checkIsNew still has the id -1.
        co_return db.updateRows("Note", {{"testo", testo + " (agg.)"}}, "testo = ?", {testo});
    }
    QCoro::Task<> afterSave(DbExecutor&) override {
        step("afterSave");
        co_return;
    }
    QCoro::Task<bool> beforeDelete(DbExecutor&) override {
        step("beforeDelete");
        co_return !refuse;
    }
    QCoro::Task<qint64> dbDelete(DbExecutor& db) override {
        step("dbDelete");
        co_return db.execute("DELETE FROM Note WHERE id = ?", {id});
    }
    QCoro::Task<> afterDelete(DbExecutor&) override {
        step("afterDelete");
        co_return;
    }

    // Not owned; it must outlive the record.
    QStringList* log;
    QString testo;
    qint64 id;
    bool refuse = false;
    bool pauseBeforeSave = false;
    // Matched as the beginning of a step name, so "beforeSave" would also stop "beforeSave new".
    // Empty means that no step fails.
    QString failAt;

private:
    // Logs before it throws, so a failing step is still the last one in the log.
    void step(const QString& name) {
        *log << testo + ": " + name;
        // Every text starts with the empty text, so without the second test each step would fail
        // by default.
        if (name.startsWith(failAt) && !failAt.isEmpty())
            throw std::runtime_error("failed at " + name.toStdString());
    }
};

class BaseModelTest : public ::testing::Test {
protected:
    void SetUp() override { db().executeScript("CREATE TABLE Note (id INTEGER PRIMARY KEY, testo TEXT)"); }
    SqliteConnection& db() { return company.db(); }
    QStringList texts() {
        // Sorted by id, which here is the order of insertion.
        QStringList result;
        for (const QVariantMap& row : company.rows("Note", "id"))
            result << row["testo"].toString();
        return result;
    }
    // Picks one record's lines out of the shared log and cuts the prefix: "a: validate" gives
    // "validate".
    QStringList stepsOf(const QString& who) {
        QStringList result;
        for (const QString& line : log)
            if (line.startsWith(who + ": "))
                result << line.mid(who.size() + 2);
        return result;
    }

    CompanyDbFixture company;
    QStringList log;
};

struct SaveCase {
    const char* name;
    bool stored; // the row is already in the table
    qint64 id;   // -1: the record says it is new
    QStringList steps;
    QStringList texts;
};

class SavePipelineTest : public BaseModelTest, public ::testing::WithParamInterface<SaveCase> {};

// Found by GoogleTest through the argument type, so that a failure shows the name of the case
// rather than its raw bytes.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}
} // namespace

TEST_P(SavePipelineTest, RunsTheStepsInOrder) {
    if (GetParam().stored)
        company.insert("Note", {{"id", 5}, {"testo", "a"}});
    Nota nota(&log, "a", GetParam().id);

    waitForTask(nota.save());

    EXPECT_EQ(stepsOf("a"), GetParam().steps);
    EXPECT_EQ(texts(), GetParam().texts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SavePipelineTest,
    ::testing::Values(SaveCase{"NewRecordIsInserted",
                               false,
                               -1,
                               {"validate", "checkIsNew", "beforeSave new", "dbInsert", "afterSave"},
                               {"a"}},
                      SaveCase{"NewRecordFoundStoredIsUpdated",
                               true,
                               -1,
                               {"validate", "checkIsNew", "beforeSave", "dbUpdate", "afterSave"},
                               {"a (agg.)"}},
                      SaveCase{"StoredRecordIsUpdatedWithoutCheck",
                               true,
                               5,
                               {"validate", "beforeSave", "dbUpdate", "afterSave"},
                               {"a (agg.)"}}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

TEST_F(BaseModelTest, SaveGivesWhatTheWriteGave) {
    Nota nota(&log, "a");
    const auto id = waitForTask(nota.save());
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, nota.id);
    // The result changes its meaning with the path: an id after an insert, a number of rows after
    // an update.
    EXPECT_EQ(waitForTask(nota.save()), 1); // stored now: the update gives the rows it changed
}

TEST_F(BaseModelTest, RefusingBeforeSaveGivesMinusOneAndWritesNothing) {
    Nota nota(&log, "a");
    nota.refuse = true;

    // A refusal is an ordinary result and not an exception, so callers have to compare with -1.
    EXPECT_EQ(waitForTask(nota.save()), -1);

    EXPECT_EQ(stepsOf("a"), (QStringList{"validate", "checkIsNew", "beforeSave new"}));
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(BaseModelTest, FailureInALaterStepRollsTheOwnTransactionBack) {
    Nota nota(&log, "a");
    // By this step the row has been inserted, so an empty table afterwards can only come from the
    // rollback.
    nota.failAt = "afterSave";

    EXPECT_THROW(waitForTask(nota.save()), std::runtime_error);

    EXPECT_TRUE(texts().isEmpty());
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(BaseModelTest, ValidationFailureStopsBeforeAnyWrite) {
    Nota nota(&log, "a");
    nota.failAt = "validate";

    EXPECT_THROW(waitForTask(nota.save()), std::runtime_error);

    EXPECT_EQ(stepsOf("a"), QStringList{"validate"});
}

TEST_F(BaseModelTest, GivenExecutorCarriesTheWholeSave) {
    Nota first(&log, "a"), second(&log, "b");
    {
        auto transaction = db().beginTransaction();
        // The save writes through the given transaction instead of opening its own, and leaves the
        // commit to the caller.
        waitForTask(first.save(transaction.get()));
        waitForTask(second.save(transaction.get()));
        EXPECT_TRUE(transaction->isActive()); // the pipeline does not commit a transaction it was given
        // Read through the same transaction, which sees its own rows before any commit.
        EXPECT_EQ(transaction->selectValue("SELECT COUNT(*) FROM Note"), 2);
    }
    EXPECT_TRUE(texts().isEmpty()); // rolled back with the caller's transaction
}

TEST_F(BaseModelTest, PipelinesWithoutExecutorRunOneAfterTheOther) {
    Nota first(&log, "a"), second(&log, "b");
    first.pauseBeforeSave = true;

    auto a = first.save();
    // Both are started before either is waited for. While the first sleeps in beforeSave, the
    // second could run its steps in between if it did not wait for its turn.
    auto b = second.save();
    waitForTask(std::move(a));
    waitForTask(std::move(b));

    // The first save logs five steps at 0 to 4, so the second has to begin at 5.
    EXPECT_EQ(log.indexOf("b: validate"), log.indexOf("a: afterSave") + 1);
    EXPECT_EQ(texts(), (QStringList{"a", "b"}));
}

TEST_F(BaseModelTest, DeleteRunsItsStepsAndCanBeRefused) {
    const qint64 id = company.insert("Note", {{"testo", "a"}});
    Nota nota(&log, "a", id);
    nota.refuse = true;

    EXPECT_EQ(waitForTask(nota.remove()), -1);
    EXPECT_EQ(texts(), QStringList{"a"});

    nota.refuse = false;
    EXPECT_EQ(waitForTask(nota.remove()), 1);
    // The first beforeDelete belongs to the refused call, which went no further.
    EXPECT_EQ(stepsOf("a"), (QStringList{"beforeDelete", "beforeDelete", "dbDelete", "afterDelete"}));
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(BaseModelTest, FailureAfterTheDeleteKeepsTheRow) {
    const qint64 id = company.insert("Note", {{"testo", "a"}});
    Nota nota(&log, "a", id);
    // The DELETE has already run when this step throws, so the row survives only because the
    // transaction is rolled back.
    nota.failAt = "afterDelete";

    EXPECT_THROW(waitForTask(nota.remove()), std::runtime_error);

    EXPECT_EQ(texts(), QStringList{"a"});
}

TEST_F(BaseModelTest, WithoutOpenDatabaseSaveAndDeleteFail) {
    // Leaves no company database open, while the record itself stays usable.
    OVMDatabase::resetForTests();
    Nota nota(&log, "a");

    try {
        waitForTask(nota.save());
        FAIL() << "no error";
    } catch (const DatabaseInvalidError& error) {
        EXPECT_EQ(error.text(), "Dati locali non validi");
    }
    EXPECT_THROW(waitForTask(nota.remove()), DatabaseInvalidError);
    // The missing database is noticed before the first step, so not even validate runs.
    EXPECT_TRUE(log.isEmpty());
}

TEST(BaseModelStatics, BuildLimitOffset) {
    // SQLite's short form puts the offset first, so 50 rows from 100 on are written "100, 50".
    EXPECT_EQ(BaseModel::buildLimitOffset(50, 100), " LIMIT 100, 50");
    EXPECT_EQ(BaseModel::buildLimitOffset(50, 0), " LIMIT 0, 50");
    // A negative offset is left out, but 0 is written. A negative limit drops the whole clause,
    // the offset with it.
    EXPECT_EQ(BaseModel::buildLimitOffset(50, -1), " LIMIT 50");
    EXPECT_EQ(BaseModel::buildLimitOffset(-1, 100), "");
}

TEST_F(BaseModelTest, ReadCountGivesTheFirstNumber) {
    company.insert("Note", {{"testo", "a"}});
    company.insert("Note", {{"testo", "b"}});

    EXPECT_EQ(BaseModel::readCount("SELECT COUNT(*) FROM Note WHERE testo <> ?", {"b"}), 1);
    // A fraction is cut, not rounded.
    EXPECT_EQ(BaseModel::readCount("SELECT 2.9"), 2);
    // A text that is not a number gives no count, and neither does a query without rows; neither
    // case is reported as 0.
    EXPECT_EQ(BaseModel::readCount("SELECT testo FROM Note"), std::nullopt);
    EXPECT_EQ(BaseModel::readCount("SELECT id FROM Note WHERE id < 0"), std::nullopt);

    OVMDatabase::resetForTests();
    EXPECT_THROW(BaseModel::readCount("SELECT 1"), DatabaseInvalidError);
}
