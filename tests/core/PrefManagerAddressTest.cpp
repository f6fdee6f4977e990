/*
 * Checks which service address results from the selected company, when it may switch between
 * remote and local, and where the device id comes from. The usual path is to store raw
 * preferences, initialize PrefManager, select a company and read the address. Selecting a company
 * is also the step that settles the device id and may ask the cloud which tunnel serves the host.
 * Time comes from a clock set by the tests, and switches are counted through an event that arrives
 * later, from the event loop.
 */
#include "PreferencesFixture.h"
#include "api/CloudApi.h"
#include "core/AppErrors.h"
#include "core/Clock.h"
#include "core/DeploymentSettings.h"
#include "core/PrefManager.h"
#include "support/CompanyDbFixture.h"
#include "support/FakeCloud.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// A fixed base for at(), so the waiting time between two switches does not depend on how fast the
// test runs.
const QDateTime start(QDate(2024, 3, 1), QTime(9, 0));

// The second tunnel is the default because a company already on it causes no tunnel request, so
// tests not about the cloud need no fake one.
Company company(const QString& name, std::optional<QString> host, std::optional<QString> localHost,
                std::optional<bool> tunnel2 = true) {
    return Company(name, std::move(host), std::move(localHost), tunnel2);
}

// A file that can't be opened reads as empty, the same as an empty file.
QByteArray preferencesFileContent() {
    QFile file(AppPaths::preferencesFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PrefManagerAddressTest : public PreferencesFixture {
protected:
    void SetUp() override {
        PreferencesFixture::SetUp();
        storeRawPreference("deployment/tunnelBaseDomain", "tunnel-base.test");
        // The reload must follow the write, so that the settings take up the tunnel domain just
        // stored.
        DeploymentSettings::reload();
    }
    void TearDown() override {
        // Runs for the tests that never initialized CloudApi as well, so finalize() has to accept
        // that.
        CloudApi::finalize();
        PreferencesFixture::TearDown();
    }

    // With an id stored, selecting a company needs no database. The last call uses up the change
    // notices from the setup, so later counts start from zero.
    void initializeWithDeviceId(const QString& id = QStringLiteral("DEVICE-1")) {
        storeRawPreference("deviceId", id);
        PrefManager::initialize();
        settledChanges();
    }
    // Waits for the coroutine to end; an empty text means that the selection did not fail.
    static void select(Company selected) {
        EXPECT_EQ(QCoro::waitFor(failureOf(PrefManager::selectCompany(std::move(selected)))), "");
    }
    static void at(qint64 msAfterStart) { Clock::setNowForTests(start.addMSecs(msAfterStart)); }

    // Declared before the subscription whose callback increments it, so it exists first and is
    // destroyed last.
    int switches = 0;
    EventSubscription switchSubscription = eventbus().listen<NetworkRemoteLocalChangedEvent>(
        &context, [this](const NetworkRemoteLocalChangedEvent&) { ++switches; });
    const Company both = company("Both", "srv1", "192.168.1.10");
};
} // namespace

TEST_F(PrefManagerAddressTest, AddressesFollowTheCurrentCompany) {
    initializeWithDeviceId();
    EXPECT_EQ(PrefManager::servicesHost(false), "localhost");

    // A leading @ marks a host that is reached directly, by http on port 3434, with no tunnel in
    // between.
    select(company("Direct", "@srv", std::nullopt));
    EXPECT_EQ(PrefManager::serviceUrl(), "http://srv:3434/mobile");

    select(both);
    EXPECT_EQ(PrefManager::serviceUrl(), "https://srv1.tunnel2.tunnel-base.test/mobile");
    // The argument asks for the local host and is independent of the switch: the company is still
    // on its remote address here.
    EXPECT_EQ(PrefManager::servicesHost(true), "http://192.168.1.10:3434");
}

TEST_F(PrefManagerAddressTest, RunStartsOnTheRemoteAddressAndASwitchGoesLocal) {
    initializeWithDeviceId();
    select(both);
    EXPECT_FALSE(PrefManager::useLocalUrl());

    PrefManager::switchLocalRemoteUrl();
    EXPECT_TRUE(PrefManager::useLocalUrl());
    EXPECT_EQ(PrefManager::serviceUrl(), "http://192.168.1.10:3434/mobile");
    EXPECT_TRUE(processEventsUntil([this] { return switches == 1; }));
}

TEST_F(PrefManagerAddressTest, ASecondSwitchWaitsMoreThanTenSeconds) {
    initializeWithDeviceId();
    select(both);
    at(0);
    PrefManager::switchLocalRemoteUrl();

    // Exactly ten seconds is still too early; the switch works from one millisecond later. A
    // refused call changes nothing and reports no error.
    for (qint64 ms : {5000, 10000}) {
        at(ms);
        EXPECT_FALSE(PrefManager::canSwitchLocalRemote()) << ms;
        PrefManager::switchLocalRemoteUrl();
        EXPECT_TRUE(PrefManager::useLocalUrl()) << ms;
    }

    at(10001);
    PrefManager::switchLocalRemoteUrl();
    EXPECT_FALSE(PrefManager::useLocalUrl());
    // Leaves time for events that refused calls might have sent. The count of 2 stands for the two
    // accepted switches.
    processEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(switches, 2);
}

TEST_F(PrefManagerAddressTest, LeavingTheCompanyForgetsTheWaitButNotTheAddress) {
    initializeWithDeviceId();
    select(both);
    at(0);
    PrefManager::switchLocalRemoteUrl();

    PrefManager::clearCurrentCompany();
    EXPECT_FALSE(PrefManager::useLocalUrl()) << "no company, no local host";
    // Five seconds would still be inside the wait, so the switch below works because clearing the
    // company reset it.
    at(5000);
    select(company("Other", "srv2", "192.168.1.20"));
    EXPECT_EQ(PrefManager::serviceUrl(), "http://192.168.1.20:3434/mobile")
        << "the flag outlives the company";
    EXPECT_TRUE(PrefManager::canSwitchLocalRemote());
    PrefManager::switchLocalRemoteUrl();
    EXPECT_FALSE(PrefManager::useLocalUrl());
}

TEST_F(PrefManagerAddressTest, ACompanyWithoutLocalHostNeverSwitches) {
    initializeWithDeviceId();
    EXPECT_FALSE(PrefManager::canSwitchLocalRemote()) << "no company";
    // A blank local host counts as missing.
    for (const auto& localHost : {std::optional<QString>(), std::optional<QString>("  ")}) {
        select(company("Remote", "srv2", localHost));
        EXPECT_FALSE(PrefManager::canSwitchLocalRemote());
        PrefManager::switchLocalRemoteUrl();
        EXPECT_FALSE(PrefManager::useLocalUrl());
        EXPECT_EQ(PrefManager::serviceUrl(), "https://srv2.tunnel2.tunnel-base.test/mobile");
    }
    // The events arrive late, so the count is checked after a pause; at once, zero would prove
    // nothing.
    processEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(switches, 0);
}

TEST_F(PrefManagerAddressTest, LabelServiceAddressComesFromItsPreference) {
    PrefManager::initialize();
    EXPECT_EQ(PrefManager::printerLabelArticoliOrvanePOS(), "");
    PrefManager::changePrinterLabelArticoliIP("pos1");
    // Port 3437 is added when the preference names no port; a port of its own, as in pos1:8080, is
    // kept.
    EXPECT_EQ(PrefManager::printerLabelArticoliOrvanePOS(), "http://pos1:3437/remote");
    PrefManager::changePrinterLabelArticoliIP("pos1:8080");
    EXPECT_EQ(PrefManager::printerLabelArticoliOrvanePOS(), "http://pos1:8080/remote");
}

TEST_F(PrefManagerAddressTest, StoredDeviceIdIsUsedWithoutReadingTheDatabaseOrWritingTheStore) {
    initializeWithDeviceId("STORED-ID");
    const QByteArray before = preferencesFileContent();

    select(both); // no database is open: reading one would throw
    EXPECT_EQ(globals().deviceId, "STORED-ID");
    EXPECT_EQ(settledChanges(), 0);
    EXPECT_EQ(preferencesFileContent(), before);
}

TEST_F(PrefManagerAddressTest, WithoutStoredDeviceIdTheFirstParametersRowThatHasOneGivesIt) {
    PrefManager::initialize();
    CompanyDbFixture database;
    // The row with an empty id must be skipped, and the third row shows that the search stops at
    // the first id found.
    database.insert("Params", {{"uniqueId", ""}});
    database.insert("Params", {{"uniqueId", "PARAMS-ID"}});
    database.insert("Params", {{"uniqueId", "LATER-ID"}});
    settledChanges();

    select(both);
    EXPECT_EQ(globals().deviceId, "PARAMS-ID");
    EXPECT_EQ(rawPreference("deviceId").toString(), "PARAMS-ID");
    EXPECT_EQ(settledChanges(), 1);
}

TEST_F(PrefManagerAddressTest, WithoutStoredDeviceIdOrParametersARandomIdIsMadeAndStoredOnce) {
    PrefManager::initialize();
    CompanyDbFixture database;
    settledChanges();

    select(both);
    const QString id = globals().deviceId;
    // 36 letters and digits without dashes, so not the form of a UUID.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{36}$").match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(rawPreference("deviceId").toString(), id);
    EXPECT_EQ(settledChanges(), 1);

    PrefManager::clearCurrentCompany();
    // The id made before is now stored and wins over the one in the parameters, which would
    // otherwise be taken; nothing is written again.
    database.insert("Params", {{"uniqueId", "PARAMS-ID"}});
    select(company("Other", "srv2", std::nullopt));
    EXPECT_EQ(globals().deviceId, id);
    EXPECT_EQ(settledChanges(), 0);
}

TEST_F(PrefManagerAddressTest, WithoutStoredDeviceIdSelectingNeedsAnOpenDatabase) {
    PrefManager::initialize();
    EXPECT_EQ(QCoro::waitFor(failureOf(PrefManager::selectCompany(both))), DatabaseInvalidError().text());
}

TEST_F(PrefManagerAddressTest, DevelopmentStoresTheDevelopmentIdEveryTime) {
    initializeWithDeviceId("STORED-ID");
    setEnvironment(Environment::DEV);
    // Set before selecting, because in DEV this id wins over the stored one and is written over
    // it.
    globals().deviceId = "0123456789ABCDEF";
    select(both);
    EXPECT_EQ(globals().deviceId, "0123456789ABCDEF");
    EXPECT_EQ(rawPreference("deviceId").toString(), "0123456789ABCDEF");
}

TEST_F(PrefManagerAddressTest, TheCloudTellsWhichTunnelServesTheHost) {
    FakeCloud cloud;
    cloud.configureClient();
    cloud.tunnelData = QJsonObject{{"version", 2}};
    CloudApi::initialize();
    initializeWithDeviceId();

    // The host is lowercased for the question to the cloud, port included, but the service address
    // keeps its case and drops the port. Version 2 in the answer turns the company's tunnel flag
    // from false to true.
    select(company("Acme", "Srv1:4000", std::nullopt, false));
    EXPECT_EQ(PrefManager::currentCompany()->tunnel2, std::optional<bool>(true));
    EXPECT_EQ(cloud.requestsTo("/api2/tunnel/version/srv1:4000").size(), 1u);
    EXPECT_EQ(PrefManager::serviceUrl(), "https://Srv1.tunnel2.tunnel-base.test/mobile");
}

TEST_F(PrefManagerAddressTest, TheTunnelIsAskedOnlyForRemoteHostsNotYetOnTheSecondTunnel) {
    FakeCloud cloud;
    cloud.configureClient();
    CloudApi::initialize();
    initializeWithDeviceId();

    // Four reasons not to ask: already on the second tunnel, a direct host, a blank host and no
    // host. Requests to other cloud paths are allowed.
    select(company("A", "srv1", std::nullopt, true));
    select(company("B", "@srv2", std::nullopt, false));
    select(company("C", "  ", "192.168.1.3", false));
    select(company("D", std::nullopt, "192.168.1.4", std::nullopt));
    for (const auto& request : cloud.requests())
        EXPECT_FALSE(request.path.startsWith("/api2/tunnel")) << request.path.toStdString();
}

TEST_F(PrefManagerAddressTest, AFailedTunnelAnswerLeavesTheCompanyAsItWas) {
    FakeCloud cloud;
    cloud.configureClient();
    cloud.injectFault("/api2/tunnel", {TestHttpPeer::Fault::Kind::Status, 0, 500, false});
    CloudApi::initialize();
    initializeWithDeviceId();

    // The selection itself still succeeds when the cloud answers 500, and the address stays on the
    // first tunnel.
    select(company("Acme", "srv1", std::nullopt, false));
    EXPECT_EQ(cloud.requestsTo("/api2/tunnel/version/srv1").size(), 1u);
    EXPECT_EQ(PrefManager::currentCompany()->tunnel2, std::optional<bool>(false));
    EXPECT_EQ(PrefManager::serviceUrl(), "https://srv1.tunnel.tunnel-base.test/mobile");
}
