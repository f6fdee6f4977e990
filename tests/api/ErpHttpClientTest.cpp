#include "api/ErpHttpClient.h"
#include "core/Globals.h"
#include "core/OVDateTime.h"
#include "support/FakeErpServer.h"
#include "support/TaskOutcome.h"
#include "support/TestEnvironment.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = ErpTransportError::Kind;

namespace {
// The device data the client reads when it is made.
struct DeviceData {
    DeviceData() {
        globals().resetForTests();
        globals().deviceId = QStringLiteral("device-7");
        globals().computerName = QStringLiteral("CASSA-1");
        globals().buildNumber = QStringLiteral("412");
    }
    ~DeviceData() { globals().resetForTests(); }
};

class ErpHttpClientTest : public ::testing::Test {
protected:
    ErpResponse send(ErpRequest request, const QString& url = {}) {
        auto outcome =
            waitForOutcome(client.send(url.isEmpty() ? server.localServiceUrl() : url, std::move(request)));
        outcome.rethrow();
        return *outcome.value;
    }

    // The kind of the transport failure the request ends in.
    std::optional<Kind> failureOf(ErpRequest request, const QString& url = {}) {
        try {
            send(std::move(request), url);
        } catch (const ErpTransportError& e) {
            return e.kind();
        }
        return std::nullopt;
    }

    static ErpRequest get(const QString& path, ErpQuery query = {}) {
        ErpRequest request;
        request.path = path;
        request.query = std::move(query);
        return request;
    }

    DeviceData device;
    FakeErpServer server;
    ErpHttpClient client;
};
} // namespace

TEST_F(ErpHttpClientTest, SendsTheDeviceHeadersFixedWhenTheClientWasMade) {
    globals().deviceId = QStringLiteral("changed-later");
    send(get(QStringLiteral("/ping")));

    ASSERT_EQ(server.requestsAt("/ping").size(), 1u);
    const auto request = server.requestsAt("/ping").front();
    EXPECT_EQ(request.header("UniqueID"), "device-7");
    EXPECT_EQ(request.header("AccountName"), "CASSA-1");
    EXPECT_EQ(request.header("ClientVersion"), "412");
    EXPECT_EQ(request.header("apiVer"), "3");
    EXPECT_FALSE(request.headers.contains("content-type"));
}

TEST_F(ErpHttpClientTest, WithoutADeviceIdTheHeaderIsEmpty) {
    globals().deviceId.clear();
    ErpHttpClient fresh;
    waitForOutcome(fresh.send(server.localServiceUrl(), get(QStringLiteral("/ping")))).rethrow();
    const auto request = server.requestsAt("/ping").front();
    EXPECT_TRUE(request.headers.contains("uniqueid"));
    EXPECT_EQ(request.header("UniqueID"), "");
}

TEST_F(ErpHttpClientTest, ABodyIsSentAsJsonAndABodilessPostCarriesNoContentType) {
    ErpRequest withBody = get(QStringLiteral("/turni/send"));
    withBody.method = ErpRequest::Method::Post;
    withBody.body = QByteArray(R"({"id":3})");
    send(withBody);
    ErpRequest bodiless =
        get(QStringLiteral("/verifichedoc/take"), {{QStringLiteral("guid"), QStringLiteral("g1")}});
    bodiless.method = ErpRequest::Method::Post;
    send(bodiless);

    const auto sent = server.requestsAt("/turni/send").front();
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.body, R"({"id":3})");
    const auto confirm = server.requestsAt("/verifichedoc/take").front();
    EXPECT_EQ(confirm.method, "POST");
    EXPECT_FALSE(confirm.headers.contains("content-type"));
    EXPECT_TRUE(confirm.body.isEmpty());
}

TEST_F(ErpHttpClientTest, QueryValuesArriveAsTheServerReadsThem) {
    struct Case {
        QVariant value;
        QString arrives;
    };
    const std::vector<std::pair<QString, Case>> cases = {
        {"text", {QStringLiteral("a b&c=d+e/?#%é"), QStringLiteral("a b&c=d+e/?#%é")}},
        {"empty", {QStringLiteral(""), QStringLiteral("")}},
        {"yes", {true, QStringLiteral("true")}},
        {"no", {false, QStringLiteral("false")}},
        {"int", {qint64(-42), QStringLiteral("-42")}},
        {"whole", {3.0, QStringLiteral("3.0")}},
        {"fraction", {0.1, QStringLiteral("0.1")}},
        {"shortest", {1.0 / 3.0, QStringLiteral("0.3333333333333333")}},
        {"negative", {-2.5, QStringLiteral("-2.5")}},
        {"local",
         {QVariant::fromValue(OVDateTime::local(2024, 3, 5, 7, 8, 9, 12)), "2024-03-05 07:08:09.012"}},
        {"utc",
         {QVariant::fromValue(OVDateTime::utc(2024, 12, 31, 23, 0, 0, 1, 2)), "2024-12-31 23:00:00.001002Z"}},
    };
    ErpQuery query;
    for (const auto& [key, c] : cases)
        query.append({key, c.value});
    query.append({QStringLiteral("none"), QVariant()});
    send(get(QStringLiteral("/ping"), query));

    const auto arrived = server.requestsAt("/ping").front().query;
    for (const auto& [key, c] : cases)
        EXPECT_EQ(arrived.queryItemValue(key, QUrl::FullyDecoded), c.arrives) << key.toStdString();
    EXPECT_TRUE(arrived.hasQueryItem(QStringLiteral("none")));
    EXPECT_TRUE(arrived.toString().endsWith(QLatin1String("&none"))) << arrived.toString().toStdString();
}

TEST_F(ErpHttpClientTest, AnAnswerArrivesAsTextWhateverItsContentType) {
    server.route("GET", "/mobile/plain", [](const TestHttpPeer::Request&) {
        return TestHttpPeer::Response{200, "{\"result\":true}", "text/plain", {}};
    });
    EXPECT_EQ(send(get(QStringLiteral("/ping"))).text(), QStringLiteral("{\"result\":true}"));
    EXPECT_EQ(send(get(QStringLiteral("/plain"))).text(), QStringLiteral("{\"result\":true}"));
}

TEST_F(ErpHttpClientTest, AnErrorStatusFailsAndCarriesTheAnswer) {
    server.failWithStatus(QStringLiteral("/ping"), 500, R"({"error_msg":"Boom"})");
    try {
        send(get(QStringLiteral("/ping")));
        FAIL() << "no failure";
    } catch (const ErpTransportError& e) {
        EXPECT_EQ(e.kind(), Kind::BadResponse);
        ASSERT_TRUE(e.response());
        EXPECT_EQ(e.response()->status, 500);
        EXPECT_EQ(e.response()->text(), QStringLiteral(R"({"error_msg":"Boom"})"));
    }
}

TEST_F(ErpHttpClientTest, ASilentServerRunsIntoTheReceiveTimeout) {
    server.delay(QStringLiteral("/ping"), 2000);
    ErpRequest request = get(QStringLiteral("/ping"));
    request.receiveTimeout = 200ms;
    request.connectTimeout = 200ms;
    EXPECT_EQ(failureOf(request), Kind::ReceiveTimeout);
}

TEST_F(ErpHttpClientTest, ABodyThatCannotLeaveInTimeRunsIntoTheSendTimeout) {
    ErpRequest request = get(QStringLiteral("/documento/send"));
    request.method = ErpRequest::Method::Post;
    request.body = QByteArray(64 * 1024 * 1024, 'x');
    request.sendTimeout = 1ms;
    EXPECT_EQ(failureOf(request), Kind::SendTimeout);
    EXPECT_TRUE(server.requestsAt("/documento/send").empty());
}

TEST_F(ErpHttpClientTest, TransportFailuresAreClassified) {
    server.dropConnection(QStringLiteral("/drop"));
    EXPECT_EQ(failureOf(get(QStringLiteral("/drop"))), Kind::Unknown);
    EXPECT_EQ(failureOf(get(QStringLiteral("/ping")), QStringLiteral("http://bad..host:3434/mobile")),
              Kind::HostLookupFailed);
    server.setRefusingConnections(true);
    EXPECT_EQ(failureOf(get(QStringLiteral("/ping"))), Kind::ConnectionRefused);
    server.setRefusingConnections(false);
    EXPECT_EQ(failureOf(get(QStringLiteral("/ping"))), std::nullopt);
}
