/*
 * Checks how ParamsLocal loads, creates and updates the row of settings that belongs to one device
 * id. open() is a coroutine that finds or inserts the row and publishes it as current(), while
 * findParams() reads the table directly, which lets the tests compare stored values with loaded
 * ones.
 */
#include "data/ParamsLocal.h"
#include "core/Clock.h"
#include "core/JsonTypeError.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "support/CompanyDbFixture.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace {
class ParamsLocalTest : public ::testing::Test {
protected:
    // current() is static and would otherwise carry one test's row into the next.
    void TearDown() override { ParamsLocal::clearCurrent(); }

    CompanyDbFixture db;
};
} // namespace

TEST_F(ParamsLocalTest, FirstOpeningInsertsTheRowLaterOnesReuseIt) {
    ASSERT_TRUE(QCoro::waitFor(ParamsLocal::open("D1")));
    const auto first = ParamsLocal::current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->syncVersionSaldiMag, 0);
    EXPECT_FALSE(first->updateDataSaldiMag.has_value());
    EXPECT_TRUE(first->magazzino.isNull());

    // Changed behind the loaded object's back, so 41 and "03" can appear only if the second
    // opening reads the table again.
    db.db().execute("UPDATE ParamsLocal SET syncVersionSaldiMag = 41, magazzino = '03'");
    ASSERT_TRUE(QCoro::waitFor(ParamsLocal::open("D1")));
    EXPECT_EQ(ParamsLocal::current()->syncVersionSaldiMag, 41);
    EXPECT_EQ(ParamsLocal::current()->magazzino, "03");
    EXPECT_EQ(db.count("ParamsLocal"), 1);
}

TEST_F(ParamsLocalTest, ChangingTheWarehouseUpdatesTheDeviceRowOnly) {
    // Another device's row, which an UPDATE without a condition on the id would overwrite.
    db.insert("ParamsLocal", {{"uniqueId", "OTHER"}, {"magazzino", "09"}});
    ASSERT_TRUE(QCoro::waitFor(ParamsLocal::open("D1")));
    EXPECT_EQ(QCoro::waitFor(ParamsLocal::current()->changeCurrentMagazzino("02")), 1);
    EXPECT_EQ(ParamsLocal::findParams("D1")->magazzino, "02");
    EXPECT_EQ(ParamsLocal::findParams("OTHER")->magazzino, "09");
    EXPECT_EQ(db.count("ParamsLocal"), 2);
}

TEST_F(ParamsLocalTest, RefreshTimeIsStoredInWholeSeconds) {
    // The 700 milliseconds are cut off, not rounded up: 10:00:00.700 is stored as 10:00:00.
    Clock::setNowForTests(QDateTime(QDate(2024, 5, 6), QTime(10, 0, 0, 700)));
    ASSERT_TRUE(QCoro::waitFor(ParamsLocal::open("D1")));
    EXPECT_TRUE(QCoro::waitFor(ParamsLocal::current()->touchUpdateDataSaldiMag()).has_value());
    EXPECT_EQ(db.rows("ParamsLocal")[0].value("updateDataSaldiMag"), "2024-05-06 10:00:00");
    EXPECT_EQ(ParamsLocal::findParams("D1")->updateDataSaldiMag, OVDateTime::local(2024, 5, 6, 10, 0, 0));
}

TEST_F(ParamsLocalTest, WithoutADatabaseNothingIsLoadedAndTouchingFailsQuietly) {
    ASSERT_TRUE(QCoro::waitFor(ParamsLocal::open("D1")));
    // Keeps the object at hand so it can still be called once the database is gone.
    const auto local = ParamsLocal::current();
    OVMDatabase::resetForTests();

    EXPECT_EQ(QCoro::waitFor(local->touchUpdateDataSaldiMag()), std::nullopt);
    EXPECT_EQ(ParamsLocal::findParams("D1"), nullptr);
    EXPECT_FALSE(QCoro::waitFor(ParamsLocal::open("D1")));
    // A failed opening also clears the row loaded earlier instead of leaving it current.
    EXPECT_EQ(ParamsLocal::current(), nullptr);
}

TEST_F(ParamsLocalTest, ARowOfTheWrongKindIsNotLoaded) {
    // SQLite keeps 2.5 as a real even in an integer column, so the wrong kind is noticed only on
    // reading: findParams() throws, while open() turns the failure into false.
    db.insert("ParamsLocal", {{"uniqueId", "D1"}, {"syncVersionSaldiMag", 2.5}});
    EXPECT_THROW(ParamsLocal::findParams("D1"), JsonTypeError);
    EXPECT_FALSE(QCoro::waitFor(ParamsLocal::open("D1")));
    EXPECT_EQ(ParamsLocal::current(), nullptr);
}
