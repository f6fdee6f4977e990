/*
 * Opens and leaves a company on a real SQLite file and checks the process-wide state that results:
 * the open database, the current company in the preferences, the parameters, the API client and
 * the globals. Tests that need parameters write them with prepareCompany and set the device id
 * before they await openDatabase. The last test then runs handleOnQuit on the opened company and
 * expects that state to be gone again.
 */
#include "session/CompanySession.h"
#include "api/OrvanePlusApi.h"
#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/Company.h"
#include "core/EventBus.h"
#include "core/Globals.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/ParamsLocal.h"
#include "data/SqliteConnection.h"
#include "shell/UserMessageOf.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/ScriptedViewContext.h"
#include "support/TestEnvironment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Already on the newer tunnel form: choosing it asks the cloud service nothing. Its address needs no name
// lookup, which the synchroniser's first round would leave running as the test process ends.
const Company acme("Acme", QString("192.0.2.1"), std::nullopt, true);

// Records, in order, the announcements of a company's life.
class Announcements : public QObject {
public:
    Announcements() {
        m_subscriptions.push_back(
            eventbus().listen<OnLoggedOutEvent>(this, [this](auto&) { seen << "logout"; }));
        m_subscriptions.push_back(
            eventbus().listen<ShowExtraChanged>(this, [this](auto&) { seen << "showExtra"; }));
    }
    QStringList seen;

private:
    // Declared after seen, so destroyed before it: the handlers write to that list.
    std::vector<EventSubscription> m_subscriptions;
};

// The state under test is static and outlives the fixture object. Without TearDown the next test
// would start with this one's company still open.
class CompanySessionTest : public ::testing::Test {
protected:
    void TearDown() override {
        Params::close();
        OVMDatabase::resetForTests();
        PrefManager::resetForTests();
        globals().resetForTests();
    }

    // A company database with this device's parameters, closed again so that openDatabase opens it.
    void prepareCompany(const QString& rights) {
        // The temporary ParamsFixture ends with its statement and db ends at the closing brace.
        // What stays is the row in the file at acme.path().
        CompanyDbFixture db(acme.path());
        ParamsFixture(db).insertRow(rights);
    }
};
} // namespace

TEST_F(CompanySessionTest, OpeningACompanyOpensItsDatabaseAndParameters) {
    prepareCompany(ParamsFixture::rights({{"forceextra", true}}));
    globals().deviceId = "DEVICE-1";
    ASSERT_TRUE(QCoro::waitFor(CompanySession::openDatabase(acme.path(), acme)));
    EXPECT_TRUE(OVMDatabase::db()->isOpen());
    ASSERT_TRUE(PrefManager::currentCompany().has_value());
    // The company was built as "Acme"; the preferences hold the lower-case form.
    EXPECT_EQ(PrefManager::currentCompany()->name, "acme");
    EXPECT_TRUE(Params::isValid());
    EXPECT_NE(ParamsLocal::current(), nullptr);
    EXPECT_NE(OrvanePlusApi::current(), nullptr);
    // Follows from the "forceextra" right stored by prepareCompany.
    EXPECT_TRUE(globals().showExtra);
}

TEST_F(CompanySessionTest, ADatabaseWithoutParametersStillCountsAsOpened) {
    ASSERT_TRUE(QCoro::waitFor(CompanySession::openDatabase(acme.path(), acme)));
    EXPECT_TRUE(OVMDatabase::db()->isOpen());
    EXPECT_FALSE(Params::isValid());
}

TEST_F(CompanySessionTest, AFileThatCannotBeOpenedReachesTheCaller) {
    // SQLite cannot open a folder as a database, so the failure does not depend on file
    // permissions.
    ASSERT_TRUE(QDir().mkpath(OVMDatabase::databaseFilename(acme.path()))); // a folder in the file's place
    EXPECT_EQ(userMessageOf(CompanySession::openDatabase(acme.path(), acme)), DatabaseInvalidError().text());
    EXPECT_FALSE(Params::isValid());
}

TEST_F(CompanySessionTest, LeavingTheCompanyDropsItsStateAndReturnsToTheCompanySelection) {
    prepareCompany(ParamsFixture::rights({{"forceextra", true}}));
    globals().deviceId = "DEVICE-1";
    ASSERT_TRUE(QCoro::waitFor(CompanySession::openDatabase(acme.path(), acme)));
    // A precondition: if the flag were not set here, finding it false after leaving would prove
    // nothing.
    ASSERT_TRUE(globals().showExtra);
    // Subscribes after the opening, so that the list is about leaving.
    Announcements announcements;
    ScriptedViewContext view;

    QCoro::waitFor(CompanySession::handleOnQuit(view));

    EXPECT_FALSE(Params::isValid());
    EXPECT_EQ(ParamsLocal::current(), nullptr);
    EXPECT_EQ(OrvanePlusApi::current(), nullptr);
    EXPECT_FALSE(PrefManager::currentCompany().has_value());
    EXPECT_FALSE(globals().showExtra);
    EXPECT_FALSE(OVMDatabase::db()->isOpen());
    EXPECT_EQ(view.routes, QStringList{"replaceAll:/company_select"});
    // Announcements arrive through the event loop. After the first one the loop runs 50 ms more,
    // so that a second would still be recorded; the exact list then shows that clearing showExtra
    // on the way out is not announced.
    ASSERT_TRUE(processEventsUntil([&] { return !announcements.seen.isEmpty(); }));
    processEventsFor(50ms);
    EXPECT_EQ(announcements.seen, QStringList{"logout"});
}
