/*
 * Tests the numbered counters kept in the Progressivi table, one row per key. Progressivi::calc
 * proposes the next number or, when asked to update, also stores it; forceUpdate writes a given
 * number as it is. Both take the connection or transaction to work on, so a number can be taken
 * back together with the document it was meant for. The list functions take no connection and
 * depend on the open company database.
 */
#include "data/Progressivi.h"
#include "core/AppErrors.h"
#include "core/JsonTypeError.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "support/CompanyDbFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <gtest/gtest.h>

namespace {
const QString key = QStringLiteral("Documenti@2024FT");

// The helpers write and read the table with plain SQL, so that a fault in Progressivi can't hide
// itself by being used on both sides of a check.
class ProgressiviTest : public ::testing::Test {
protected:
    void store(const QString& chiave, qint64 prog) {
        company.insert("Progressivi", {{"chiave", chiave}, {"prog", prog}});
    }
    // Keeps a missing row apart from a counter at 0, which the tests of keys that must not be
    // created depend on.
    std::optional<qint64> stored(const QString& chiave) {
        const auto value =
            company.db().selectValue("SELECT prog FROM Progressivi WHERE chiave = ?", {chiave});
        return value ? std::optional<qint64>(value->toLongLong()) : std::nullopt;
    }
    // Force comes before update. The defaults describe a plain proposal: no number from the
    // caller, nothing stored.
    qint64 calc(const QString& chiave, qint64 current = 0, bool force = false, bool update = false) {
        return waitForTask(Progressivi::calc(chiave, company.db(), current, force, update));
    }
    QStringList listed(const QString& search, int limit = 50, int offset = 0) {
        QStringList keys;
        for (const Progressivi& p : waitForTask(Progressivi::findModels(search, limit, offset)))
            keys << p.chiave;
        return keys;
    }

    CompanyDbFixture company;
};

struct CalcCase {
    // Becomes part of the test's name through the generator below, so it must be unique and made
    // of letters, digits or underscores.
    const char* name;
    std::optional<qint64> before; // none: the key has no row
    qint64 current;
    bool force;
    bool update;
    qint64 result;
    // The row after the call; none means that the key must still have no row.
    std::optional<qint64> after;
};

class CalcTest : public ProgressiviTest, public ::testing::WithParamInterface<CalcCase> {};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of CalcCase.
// Otherwise failures would show the raw bytes of the struct.
void PrintTo(const CalcCase& c, std::ostream* os) {
    *os << c.name;
}
} // namespace

TEST_P(CalcTest, GivesAndStoresTheNumber) {
    const CalcCase& c = GetParam();
    if (c.before)
        store(key, *c.before);

    EXPECT_EQ(calc(key, c.current, c.force, c.update), c.result);
    EXPECT_EQ(stored(key), c.after);
}

// The rules behind the cases: without flags a nonzero current comes back unchanged, otherwise the
// counter plus one. With update the result is the higher of counter plus one and current: 41 and
// 50 give 50, 41 and 30 give 42. With force and update it is one past the higher of the two: 41
// and 50 give 51, 41 and 30 give 42.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalcTest,
    ::testing::Values(CalcCase{"NewKeyProposesOneAndStoresNothing", std::nullopt, 0, false, false, 1,
                               std::nullopt},
                      CalcCase{"ProposesTheNextNumber", 41, 0, false, false, 42, 41},
                      CalcCase{"GivesBackTheCallersNumber", 41, 30, false, false, 30, 41},
                      CalcCase{"UpdateAllocatesTheNext", 41, 0, false, true, 42, 42},
                      CalcCase{"UpdateTakesAHigherCurrent", 41, 50, false, true, 50, 50},
                      CalcCase{"UpdateIgnoresALowerCurrent", 41, 30, false, true, 42, 42},
                      CalcCase{"UpdateOnANewKeyCreatesIt", std::nullopt, 0, false, true, 1, 1},
                      CalcCase{"ForceProposesPastTheCurrent", 41, 50, true, false, 51, 41},
                      CalcCase{"ForceWithUpdateStoresPastTheCurrent", 41, 50, true, true, 51, 51},
                      CalcCase{"ForceWithUpdateBelowTheCounterTakesTheNext", 41, 30, true, true, 42, 42}),
    [](const ::testing::TestParamInfo<CalcCase>& info) { return info.param.name; });

// The current 5 and the forced 9 would both be stored under a real key. A null, empty or
// whitespace key must give 0 instead and leave the table empty.
TEST_F(ProgressiviTest, BlankKeyGivesZeroAndCreatesNoRow) {
    for (const QString& blank : {QString(), QStringLiteral(""), QStringLiteral(" \t")}) {
        EXPECT_EQ(calc(blank, 5, false, true), 0);
        EXPECT_EQ(waitForTask(Progressivi::forceUpdate(company.db(), blank, 9)), 0);
    }
    EXPECT_EQ(company.count("Progressivi"), 0);
}

// Unlike calc with update, which never went below 42 from a counter of 41, this takes the given
// number even when it is lower.
TEST_F(ProgressiviTest, ForceUpdateCanLowerTheCounter) {
    store(key, 41);
    EXPECT_EQ(waitForTask(Progressivi::forceUpdate(company.db(), key, 39)), 39);
    EXPECT_EQ(stored(key), 39);
}

TEST_F(ProgressiviTest, CounterWrittenInATransactionGoesWithIt) {
    store(key, 41);
    {
        // The first call stores 42 inside the transaction and the second builds on it to give 43.
        // The scope then ends without a commit, so both are rolled back and the counter is 41
        // again.
        auto transaction = company.db().beginTransaction();
        EXPECT_EQ(waitForTask(Progressivi::calc(key, *transaction, 0, false, true)), 42);
        EXPECT_EQ(waitForTask(Progressivi::calc(key, *transaction, 0, false, true)), 43);
    }
    EXPECT_EQ(stored(key), 41);
}

TEST_F(ProgressiviTest, RowReading) {
    const Progressivi read = Progressivi::fromJson({{"chiave", "K"}, {"prog", 7}});
    EXPECT_EQ(read.chiave, "K");
    EXPECT_EQ(read.prog, 7);
    EXPECT_FALSE(read.isNew());
    EXPECT_EQ(read.toString(), "K");
    // An unreadable or missing number falls back to 0, but a key of the wrong kind throws: a
    // counter under a wrong key would be worse than none.
    EXPECT_EQ(Progressivi::fromJson({{"chiave", "K"}, {"prog", "x"}}).prog, 0);
    EXPECT_EQ(Progressivi::fromJson({{"chiave", "K"}}).prog, 0);
    EXPECT_THROW(Progressivi::fromJson({{"chiave", 1.5}}), JsonTypeError);

    // A made counter is new and a read one is not, although both can hold the same key and a
    // number of 0.
    const Progressivi made = Progressivi::createNew("K");
    EXPECT_TRUE(made.isNew());
    EXPECT_EQ(made.prog, 0);
    EXPECT_EQ(made.toMap(), (QVariantMap{{"chiave", "K"}, {"prog", 0}}));
}

TEST_F(ProgressiviTest, FindByChiaveMatchesTheWholeKey) {
    store(key, 3);
    // This key is the start of the searched one, so a prefix match could return 9 in place of 3.
    store("Documenti@2024F", 9);
    const auto found = waitForTask(Progressivi::findByChiave(company.db(), key));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->prog, 3);
    EXPECT_FALSE(waitForTask(Progressivi::findByChiave(company.db(), "Documenti@2024FT'")).has_value());
}

TEST_F(ProgressiviTest, ListShowsOnlyDocumentCountersInKeyOrder) {
    store("Documenti@2025FT", 1);
    // This key and the lowercase one below are not document counters and must not show up, not
    // even when the search text names them exactly, as "Altro" does further down.
    store("Altro", 1);
    store("documenti minuscolo", 1);
    store("Documenti@2024DT", 1);
    store("Documenti@2024FT", 1);

    EXPECT_EQ(listed(""), (QStringList{"Documenti@2024DT", "Documenti@2024FT", "Documenti@2025FT"}));
    EXPECT_EQ(listed("2024"), (QStringList{"Documenti@2024DT", "Documenti@2024FT"}));
    EXPECT_EQ(listed("Altro"), QStringList{});
    // The limit and offset apply after sorting: skipping one of the three keys leaves 2024FT
    // first, although it was inserted last.
    EXPECT_EQ(listed("", 1, 1), QStringList{"Documenti@2024FT"});
}

TEST_F(ProgressiviTest, ProviderLoadsTheCounters) {
    store("Documenti@2024FT", 4);
    auto provider = Progressivi::createProvider();
    // Posting only starts the load. The items arrive while the event loop runs, hence the wait for
    // the loaded state.
    provider->post(ListModelEvent::fetch(-1, true, false));
    ASSERT_TRUE(processEventsUntil([&] { return provider->state().isLoaded(); }));
    // Has to stop the test on failure, since first() on an empty list is undefined.
    ASSERT_EQ(provider->itemsCount(), 1);
    EXPECT_EQ(provider->items().first()->prog, 4);
}

// The fixture still holds its own connection; what is missing is the program-wide one the list
// reads from.
TEST_F(ProgressiviTest, ListNeedsAnOpenDatabase) {
    OVMDatabase::resetForTests();
    EXPECT_THROW(waitForTask(Progressivi::findModels("", 50, 0)), DatabaseInvalidError);
}
