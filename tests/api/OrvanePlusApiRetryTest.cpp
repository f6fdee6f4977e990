/*
 * Checks when a failed request moves the company to its other address and is repeated there. A
 * company given a local host starts on the remote address, and a switch flips the stored choice
 * and sends an event. Each test sets a fault, runs a call, then compares the result, the requests
 * that arrived per address and the number of switch events. Requests are counted by the fake
 * server, so a request that never reached it does not show up.
 */
#include "support/ErpTestCompany.h"
#include "api/OrvanePlusApi.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "support/FakeErpServer.h"
#include "support/TaskOutcome.h"
#include "support/TestEnvironment.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Two dots in a row leave an empty label, which no valid host name may have, so the lookup fails
// before any connection is made.
const QString unresolvable = QStringLiteral("bad..host");

class RetryTest : public ::testing::Test {
protected:
    // Switch events delivered so far.
    int switches() {
        // Runs the event loop briefly so that pending events are delivered before the count is
        // read. The count is never reset, so it covers everything since the fixture was built.
        processEventsFor(20ms);
        return m_switches;
    }
    size_t requestsAt(const QString& path, const QHostAddress& address) const {
        return server.requestsAt(path, address).size();
    }

    FakeErpServer server;
    QObject context;

private:
    int m_switches = 0;
    // Declared last, so the subscription goes away before the counter and the context object that
    // its callback relies on.
    EventSubscription m_subscription = eventbus().listen<NetworkRemoteLocalChangedEvent>(
        &context, [this](const NetworkRemoteLocalChangedEvent&) { ++m_switches; });
};

const QHostAddress local = FakeErpServer::localAddress();
const QHostAddress remote = FakeErpServer::remoteAddress();
} // namespace

TEST_F(RetryTest, AnUnresolvableLocalHostSwitchesOnceAndRepeatsOnTheRemoteAddress) {
    ErpTestCompany company(server, unresolvable);
    // Moves from the remote start to the local address, so that the call below begins on the host
    // that cannot be resolved.
    company.switchAddress();
    ASSERT_TRUE(PrefManager::useLocalUrl());

    const ApiModelListResult result = QCoro::waitFor(OrvanePlusApi::listMonitorPOS());

    EXPECT_TRUE(result.result) << result.error_msg.toStdString();
    EXPECT_EQ(requestsAt("/orvanepos/list", remote), 1u);
    EXPECT_FALSE(PrefManager::useLocalUrl());
    EXPECT_EQ(switches(), 2); // the set-up's own switch to the local address, then the retry's
}

TEST_F(RetryTest, AFailedRepeatIsTheResultAndTheAddressStaysSwitched) {
    ErpTestCompany company(server, server.localHost());
    // The fault is tied to the path and not to an address, so both the first attempt on remote and
    // the repeat on local fail. One switch therefore remains, and the choice ends on local.
    server.dropConnection(QStringLiteral("/rubrica/update_geo"));

    const ApiCommandResult result = QCoro::waitFor(OrvanePlusApi::rubricaUpdateGeo("R1", 45, 9));

    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, QStringLiteral("Connessione al server fallita"));
    // Qt itself sends a request again once when a reused connection drops, so counts may double.
    EXPECT_GE(requestsAt("/rubrica/update_geo", remote), 1u);
    EXPECT_GE(requestsAt("/rubrica/update_geo", local), 1u);
    EXPECT_TRUE(PrefManager::useLocalUrl());
    EXPECT_EQ(switches(), 1);
    // The next request goes to the new address without the company being opened again.
    server.clearFaults();
    EXPECT_TRUE(QCoro::waitFor(OrvanePlusApi::listVerificheDoc()).result);
    EXPECT_EQ(requestsAt("/verifichedoc", local), 1u);
}

TEST_F(RetryTest, ARefusedConnectionOnTheRemoteAddressMovesToTheLocalOne) {
    // Two servers are needed here: one refuses at the remote address while the fixture's own
    // server answers at the local one. Refusing on a single server would not leave a working
    // address to move to.
    FakeErpServer refusing;
    refusing.setRefusingConnections(true);
    ErpTestCompany company(refusing, server.localHost());

    EXPECT_TRUE(QCoro::waitFor(OrvanePlusApi::listVerificheDoc()).result);
    EXPECT_EQ(requestsAt("/verifichedoc", local), 1u);
    EXPECT_EQ(switches(), 1);
}

TEST_F(RetryTest, APostThatRunsIntoItsSendTimeoutIsNotRepeated) {
    ErpTestCompany company(server, server.localHost());
    // A body of 32 * 1024 * 1024 = 33,554,432 characters cannot be sent within 1 ms, so the
    // failure happens while sending. The task is awaited through its outcome to keep the
    // exception, whose kind is checked below.
    auto post = OrvanePlusApi::current()->_post(
        QStringLiteral("/documento/send"),
        {.body = QString(32 * 1024 * 1024, QLatin1Char('x')), .timeout = 1ms});
    const auto outcome = waitForOutcome(std::move(post));

    try {
        outcome.rethrow();
        ADD_FAILURE() << "no failure";
    } catch (const ErpTransportError& e) {
        EXPECT_EQ(e.kind(), ErpTransportError::Kind::SendTimeout);
    }
    EXPECT_FALSE(PrefManager::useLocalUrl());
    EXPECT_EQ(switches(), 0);
    // The request never arrived whole, so the server has none on record for either address.
    EXPECT_TRUE(server.requestsAt("/documento/send").empty());
}

TEST_F(RetryTest, FailuresThatAChangeOfAddressCannotCureAreNotRepeated) {
    ErpTestCompany company(server, server.localHost());
    // A 503 is an answer, so the address works and the call ends after one request on remote.
    server.failWithStatus(QStringLiteral("/extra/delete"), 503);
    const ApiCommandResult result = QCoro::waitFor(OrvanePlusApi::deleteExtra());
    EXPECT_FALSE(result.result);
    EXPECT_EQ(requestsAt("/extra/delete", remote), 1u);
    EXPECT_EQ(requestsAt("/extra/delete", local), 0u);
    EXPECT_EQ(switches(), 0);
}

TEST_F(RetryTest, TwoFailuresWithinTenSecondsSwitchOnce) {
    ErpTestCompany company(server, server.localHost());
    server.dropConnection(QStringLiteral("/rubrica/update_geo"));

    QCoro::waitFor(OrvanePlusApi::rubricaUpdateGeo("R1", 45, 9));
    // Counts are kept as a baseline instead of fixed numbers because Qt may resend on a dropped
    // connection. The first call has already used both addresses, going from remote to local.
    const size_t remoteAfterFirst = requestsAt("/rubrica/update_geo", remote);
    const size_t localAfterFirst = requestsAt("/rubrica/update_geo", local);
    // Starts on local and fails there too. A second switch would bring the choice back to remote,
    // which the checks below would show as two events and a higher remote count.
    QCoro::waitFor(OrvanePlusApi::rubricaUpdateGeo("R1", 45, 9));

    EXPECT_EQ(switches(), 1);
    EXPECT_TRUE(PrefManager::useLocalUrl());
    // The second call failed on the local address and was not repeated on the remote one.
    EXPECT_GT(requestsAt("/rubrica/update_geo", local), localAfterFirst);
    EXPECT_EQ(requestsAt("/rubrica/update_geo", remote), remoteAfterFirst);
}

TEST_F(RetryTest, ACompanyWithoutALocalHostNeverSwitches) {
    // Without a local host there is nothing to switch to, so neither the dropped connection nor
    // the refused ping below may change the address.
    ErpTestCompany company(server);
    server.dropConnection(QStringLiteral("/rubrica/update_geo"));
    EXPECT_FALSE(QCoro::waitFor(OrvanePlusApi::rubricaUpdateGeo("R1", 45, 9)).result);
    EXPECT_GE(requestsAt("/rubrica/update_geo", remote), 1u);
    server.setRefusingConnections(true);
    QCoro::waitFor(OrvanePlusApi::pingAndSwitch());
    EXPECT_EQ(switches(), 0);
    EXPECT_TRUE(server.requestsAt("/rubrica/update_geo", local).empty());
}

TEST_F(RetryTest, LabelPrintingNeverSwitches) {
    ErpTestCompany company(server, server.localHost());
    // The same fault makes other calls move to the local address; label printing reports the
    // failure and stays on remote.
    server.dropConnection(QStringLiteral("/articolo/labels/print"));
    EXPECT_FALSE(QCoro::waitFor(OrvanePlusApi::articoloPrintLabels({{QStringLiteral("A"), 1}})).result);
    EXPECT_EQ(switches(), 0);
    EXPECT_EQ(requestsAt("/articolo/labels/print", local), 0u);
}

TEST_F(RetryTest, PingAndSwitchFlipsOnlyWhenThePingFails) {
    ErpTestCompany company(server, server.localHost());
    // A ping answered with a negative result still proves that the server is reachable, so it must
    // not flip the address. Only the refused connection further down does.
    server.pingResult = false;
    QCoro::waitFor(OrvanePlusApi::pingAndSwitch());
    EXPECT_EQ(switches(), 0);

    server.setRefusingConnections(true);
    QCoro::waitFor(OrvanePlusApi::pingAndSwitch());
    EXPECT_EQ(switches(), 1);
    EXPECT_TRUE(PrefManager::useLocalUrl());
}

TEST_F(RetryTest, PingAndCheckIsTrueOnlyForASuccessfulJsonAnswer) {
    ErpTestCompany company(server, server.localHost());
    EXPECT_TRUE(QCoro::waitFor(OrvanePlusApi::pingAndCheck()));
    // The answer now arrives but reports failure, which makes the check false without a switch.
    server.pingResult = false;
    EXPECT_FALSE(QCoro::waitFor(OrvanePlusApi::pingAndCheck()));
    server.route("GET", "/mobile/ping", [](const FakeErpServer::Request&) {
        return FakeErpServer::Response{200, "pong", "text/plain", {}};
    });
    EXPECT_FALSE(QCoro::waitFor(OrvanePlusApi::pingAndCheck()));
    EXPECT_EQ(switches(), 0);
}

TEST_F(RetryTest, PingAndCheckMovesToTheOtherAddressWhenTheFirstOneIsSilent) {
    ErpTestCompany company(server, server.localHost());
    // The delay must not hold up the repeat: the call has to end true after one switch, with a
    // single ping on the local address.
    server.delay(QStringLiteral("/ping"), 5000, true);
    EXPECT_TRUE(QCoro::waitFor(OrvanePlusApi::pingAndCheck()));
    EXPECT_EQ(requestsAt("/ping", local), 1u);
    EXPECT_EQ(switches(), 1);
}
