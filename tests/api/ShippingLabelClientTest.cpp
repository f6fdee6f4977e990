/*
 * Checks ShippingLabelClient against a fake label service: the request it posts, the text it
 * returns and the one message its failures are turned into. Most tests use the fixture's client,
 * built directly with the fake's address and short timeouts. The last test goes through the shared
 * client of current(), which takes its address from the preferences file, so reset() must follow a
 * changed setting before current() is asked again.
 */
#include "api/ShippingLabelClient.h"

#include "core/AppPaths.h"
#include "core/UserMessage.h"
#include "support/FakeShippingService.h"
#include "support/WaitForTask.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
const QString retrievalFailed =
    QStringLiteral("Si è verificato un problema durante il recupero dall'etichetta");

// Gives the text of the failure, or a marker that cannot equal the expected message, so an
// unexpected success shows up in the comparison. Exceptions other than UserMessage pass through
// and fail the test.
QString failureOf(ShippingLabelClient& client) {
    try {
        waitForTask(client.fetchZplLabel("TOKEN", "ORD-1"));
    } catch (const UserMessage& e) {
        return e.text();
    }
    return QStringLiteral("no failure");
}

class ShippingLabelClientTest : public ::testing::Test {
protected:
    // Done in the destructor so that it also runs after a failed assertion, and no later test gets
    // a shared client pointing at this test's service.
    ~ShippingLabelClientTest() override { ShippingLabelClient::reset(); }

    FakeShippingService service;
    // Declared after service, whose address it needs at construction.
    ShippingLabelClient client{QUrl(service.baseUrl()), {.connect = 500ms, .send = 500ms, .receive = 300ms}};
};
} // namespace

TEST_F(ShippingLabelClientTest, AsksTheLabelOfTheShipmentAsZplAndGivesTheFirst) {
    service.label = QStringLiteral("^XA\n^FDetichetta^FS\n^XZ\n");

    EXPECT_EQ(waitForTask(client.fetchZplLabel("dG9rZW4=", "ORD-7")), service.label);

    ASSERT_EQ(service.requests().size(), 1u);
    const auto& request = service.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api");
    EXPECT_EQ(request.header("Authorization"), "Basic dG9rZW4=");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // Compared as parsed objects, so the order of the keys in the body does not matter.
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(),
              QJsonObject({{"Method", "GetLabelUrl"},
                           {"Params", QJsonObject{{"OrderID", "ORD-7"}, {"LabelType", "ZPL"}}}}));
}

TEST_F(ShippingLabelClientTest, AnAnswerWithoutLabelGivesAnEmptyText) {
    EXPECT_TRUE(waitForTask(client.fetchZplLabel("TOKEN", "ORD-1")).isEmpty());
}

TEST_F(ShippingLabelClientTest, EveryFailureReadsAsTheRetrievalProblem) {
    // A label is ready throughout, so that a failure below comes from the status, the delay or the
    // connection and not from a missing label.
    service.label = QStringLiteral("^XA\n^XZ\n");
    service.status = 401;
    service.error = QStringLiteral("Invalid token");
    EXPECT_EQ(failureOf(client), retrievalFailed);

    service.status = 200;
    // The answer takes 1500 ms against the 300 ms the client waits to receive, so the fetch times
    // out.
    service.injectFault("/api", {.kind = TestHttpPeer::Fault::Kind::Delay, .delayMs = 1500, .once = true});
    EXPECT_EQ(failureOf(client), retrievalFailed);

    service.setRefusingConnections(true);
    EXPECT_EQ(failureOf(client), retrievalFailed);

    ShippingLabelClient unset{QUrl()};
    EXPECT_EQ(failureOf(unset), retrievalFailed);
}

TEST_F(ShippingLabelClientTest, TheDeploymentSettingNamesTheServiceAndMustBeSecure) {
    service.label = QStringLiteral("^XA\n^XZ\n");
    QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
    settings.setValue("deployment/shippingLabelBaseUrl", service.baseUrl());
    settings.sync();
    ShippingLabelClient::reset();
    EXPECT_EQ(waitForTask(ShippingLabelClient::current().fetchZplLabel("TOKEN", "ORD-1")), service.label);

    settings.setValue("deployment/shippingLabelBaseUrl", "http://labels.example.com");
    settings.sync();
    ShippingLabelClient::reset();
    EXPECT_EQ(failureOf(ShippingLabelClient::current()), retrievalFailed);
    // Still the one request of the first fetch: the second did not reach the fake service.
    EXPECT_EQ(service.requests().size(), 1u);
    // The setting lives in a file that outlasts the fixture, so it is taken out again.
    settings.remove("deployment/shippingLabelBaseUrl");
}
