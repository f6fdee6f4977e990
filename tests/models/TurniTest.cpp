/*
 * Checks the life of a work shift: opened on first request, closed while the next one starts, then
 * marked through the states of an upload. The clock is fixed before each test, which makes the
 * stored times exact. inTransaction() runs a single step and commits it, so later calls and the
 * direct table reads see its result. The upload tests check which shifts are selected, how they
 * are converted and how the sending flag moves.
 */
#include "models/Turni.h"

#include "MasterDataFixture.h"
#include "core/AppErrors.h"
#include "core/Clock.h"
#include "core/ScopedTimeZone.h"
#include "core/UserMessage.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/IncassiPagamenti.h"
#include "models/TurniSync.h"
#include "support/WaitForTask.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
class TurniTest : public MasterDataFixture {
protected:
    void SetUp() override { setNow(QTime(9, 0, 0)); }

    static void setNow(QTime time) { Clock::setNowForTests(QDateTime(QDate(2024, 3, 5), time)); }

    // Runs the step in a committed transaction.
    template <typename T> static T inTransaction(QCoro::Task<T> (*step)(DbExecutor&)) {
        return waitForTask(run(step));
    }
    // The commit is reached after the step has finished. If the step throws, the exception skips
    // the commit and passes on to the test, as in the case of closing without an open shift.
    template <typename T> static QCoro::Task<T> run(QCoro::Task<T> (*step)(DbExecutor&)) {
        auto starting = OVMDatabase::dbEx()->transaction();
        const auto transaction = co_await std::move(starting);
        T result = co_await step(*transaction);
        transaction->commit();
        co_return result;
    }

    // "id inizio fine flagInviato" of every shift.
    QStringList shifts() {
        QStringList result;
        for (const QVariantMap& row : company.rows("Turni", "id"))
            result << QString("%1 %2 %3 %4")
                          .arg(row["id"].toInt())
                          .arg(row["inizio"].toString(), row["fine"].isNull() ? "-" : row["fine"].toString())
                          .arg(row["flagInviato"].toInt());
        return result;
    }

    // The result is dereferenced unchecked, so the shift must exist.
    int flagInviato(qint64 id) {
        return company.db().selectValue("SELECT flagInviato FROM Turni WHERE id = ?", {id})->toInt();
    }
};
} // namespace

TEST_F(TurniTest, FirstShiftStartsWhenFirstAsked) {
    EXPECT_EQ(inTransaction(&Turni::currentOrNewId), 1);
    // The second call runs in a new transaction and must find the open shift instead of adding
    // another.
    EXPECT_EQ(inTransaction(&Turni::currentOrNewId), 1);
    EXPECT_EQ(shifts(), QStringList({"1 2024-03-05 09:00:00 - -3"}));
}

TEST_F(TurniTest, TwoSavesInOneTransactionShareOneNewShift) {
    // Both saves happen before the commit, so the second can find the new shift only by reading
    // through the same transaction as the first.
    waitForTask([]() -> QCoro::Task<> {
        auto starting = OVMDatabase::dbEx()->transaction();
        const auto transaction = co_await std::move(starting);
        IncassiPagamenti first("C", "00001", std::nullopt, false, {10, 0, 0, 0, 0, 0}, 0);
        IncassiPagamenti second("C", "00002", std::nullopt, false, {20, 0, 0, 0, 0, 0}, 0);
        co_await first.save(transaction.get());
        co_await second.save(transaction.get());
        transaction->commit();
    }());
    EXPECT_EQ(shifts(), QStringList({"1 2024-03-05 09:00:00 - -3"}));
}

TEST_F(TurniTest, ClosingTheDayStartsTheNextShiftOneSecondLater) {
    inTransaction(&Turni::currentOrNewId);
    // The 400 milliseconds are dropped when the shift is closed, so it ends at 18:30:00 and the
    // next starts at 18:30:01, without an overlap.
    setNow(QTime(18, 30, 0, 400));
    // Returns the newly opened shift, not the one just closed.
    const Turni next = inTransaction(&Turni::terminate);
    EXPECT_EQ(next.id, 2);
    EXPECT_EQ(shifts(),
              QStringList({"1 2024-03-05 09:00:00 2024-03-05 18:30:00 -3", "2 2024-03-05 18:30:01 - -3"}));
    const auto open = inTransaction(&Turni::current);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->id, 2);
}

TEST_F(TurniTest, ClosingWithoutAnOpenShiftFailsAndStartsNothing) {
    EXPECT_THROW(inTransaction(&Turni::terminate), UserMessage);
    // The refusal must not open a shift as a side effect.
    EXPECT_EQ(company.count("Turni"), 0);
}

TEST_F(TurniTest, NewShiftsFollowTheHighestStoredOne) {
    // The stored shift is closed, so a new one is needed; its id is the highest stored id plus
    // one, 7 + 1.
    company.insert(
        "Turni",
        {{"id", 7}, {"inizio", "2024-03-01 08:00:00"}, {"fine", "2024-03-01 20:00:00"}, {"flagInviato", -1}});
    EXPECT_EQ(inTransaction(&Turni::currentOrNewId), 8);
}

TEST_F(TurniTest, UploadMapsOfTheShiftsToSend) {
    // Stored times are local and uploaded ones are UTC. Rome is one hour ahead on this date, so
    // 09:00 becomes 08:00Z.
    ScopedTimeZone zone("Europe/Rome");
    company.insert(
        "Turni",
        {{"id", 1}, {"inizio", "2024-03-05 09:00:00"}, {"fine", "2024-03-05 18:30:00"}, {"flagInviato", -3}});
    // Shift 2 is already pending at -2 and shift 3 is sent at -1. The default selection takes just
    // shift 1 at -3; passing true adds the pending one but still leaves out the sent one.
    company.insert("Turni", {{"id", 2}, {"inizio", "2024-03-05 18:30:01"}, {"flagInviato", -2}});
    company.insert("Turni", {{"id", 3}, {"inizio", "2024-03-04 09:00:00"}, {"flagInviato", -1}});
    const QList<QVariantMap> waiting = TurniSync::sendableItems();
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(TurniSync::sendableIds(), QList<qint64>{1});
    EXPECT_EQ(QJsonObject::fromVariantMap(waiting[0]),
              QJsonDocument::fromJson(
                  R"({"id": 1, "inizio": "2024-03-05T08:00:00.000Z", "fine": "2024-03-05T17:30:00.000Z"})")
                  .object());
    const QList<QVariantMap> all = TurniSync::sendableItems(true);
    ASSERT_EQ(all.size(), 2);
    // An open shift is sent with an explicit null end, so the key must be present.
    EXPECT_EQ(
        QJsonObject::fromVariantMap(all[1]),
        QJsonDocument::fromJson(R"({"id": 2, "inizio": "2024-03-05T17:30:01.000Z", "fine": null})").object());
}

TEST_F(TurniTest, UploadStatesOfTheSynchroniser) {
    // A new shift starts at -3 and becomes -2 while pending. A failed reply or resetPending()
    // takes it back to -3, so it can be sent again; a successful reply sets -1. The returned
    // numbers count the changed shifts, hence 0 for the unknown id 5.
    inTransaction(&Turni::currentOrNewId);
    EXPECT_EQ(waitForTask(Turni::setToPending(1)), 1);
    EXPECT_EQ(flagInviato(1), -2);
    waitForTask(Turni::confirmSending(1, ApiCommandResult(false, "Server non disponibile")));
    EXPECT_EQ(flagInviato(1), -3);
    waitForTask(Turni::setToPending(1));
    EXPECT_EQ(waitForTask(Turni::resetPending()), 1);
    EXPECT_EQ(flagInviato(1), -3);
    waitForTask(Turni::setToPending(1));
    waitForTask(Turni::confirmSending(1, ApiCommandResult(true, QString())));
    EXPECT_EQ(flagInviato(1), -1);
    EXPECT_EQ(waitForTask(Turni::setToPending(5)), 0);
}

TEST_F(TurniTest, WithoutADatabase) {
    OVMDatabase::resetForTests();
    EXPECT_THROW(TurniSync::sendableItems(), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(Turni::setToPending(1)), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(Turni::resetPending()), DatabaseInvalidError);
    // Unlike the calls above, confirming without a database must return without throwing.
    waitForTask(Turni::confirmSending(1, ApiCommandResult(true, QString())));
}
