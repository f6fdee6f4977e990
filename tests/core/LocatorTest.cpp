/*
 * Checks the global registry of services: a service is made by its factory at the first lookup,
 * kept for later ones and destroyed by reset, which also forgets the registration. Services go in
 * the reverse order of their making, so one that looks up another while being made is destroyed
 * before it. The fixture empties the registry around each test.
 */
#include "core/Locator.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {
class LocatorTest : public ::testing::Test {
protected:
    void SetUp() override { locator().reset(); }
    void TearDown() override { locator().reset(); }
};

struct Counted {
    // The list belongs to the test and is written to on destruction too, so a test that looks up a
    // service must call reset before its list goes out of scope.
    explicit Counted(QStringList& log) : log(log) { log << "made"; }
    ~Counted() { log << "gone"; }
    QStringList& log;
};

struct User {
    explicit User(QStringList& log) : log(log) { log << "user made"; }
    ~User() { log << "user gone"; }
    QStringList& log;
};
} // namespace

TEST_F(LocatorTest, ServicesAreMadeAtTheirFirstLookupAndGoOnReset) {
    QStringList log;
    locator().registerLazySingleton<Counted>([&log] { return std::make_unique<Counted>(log); });
    EXPECT_TRUE(log.isEmpty());
    locator().get<Counted>();
    locator().get<Counted>();
    EXPECT_EQ(log, QStringList{"made"});

    locator().reset();
    EXPECT_EQ(log, (QStringList{"made", "gone"}));
    EXPECT_FALSE(locator().isRegistered<Counted>());
    EXPECT_THROW(locator().get<Counted>(), std::logic_error);
}

TEST_F(LocatorTest, ResetDropsAServiceBeforeTheServicesItUses) {
    QStringList log;
    locator().registerLazySingleton<User>([&log] {
        // Looked up inside the factory, so Counted is complete before User exists, although it is
        // registered later. That order decides which one goes first on reset.
        locator().get<Counted>();
        return std::make_unique<User>(log);
    });
    locator().registerLazySingleton<Counted>([&log] { return std::make_unique<Counted>(log); });
    locator().get<User>();
    locator().reset();
    EXPECT_EQ(log, (QStringList{"made", "user made", "user gone", "gone"}));
}

TEST_F(LocatorTest, RegisteringTheSameServiceTwiceIsRefused) {
    QStringList log;
    locator().registerLazySingleton<Counted>([&log] { return std::make_unique<Counted>(log); });
    // Refused even though the first registration has not made a service yet.
    EXPECT_THROW(locator().registerLazySingleton<Counted>([&log] { return std::make_unique<Counted>(log); }),
                 std::logic_error);
}
