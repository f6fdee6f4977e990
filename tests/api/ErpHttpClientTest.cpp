/*
 * Exercises the HTTP client against a fake server: headers, query encoding, bodies, timeouts,
 * failure kinds, downloads and cancellation. The fixture sets the device globals before it builds
 * the client. send() runs one request to its end and rethrows a failure, failureOf() turns a
 * transport failure into its kind, and get() builds the request that tests then adjust. Routes
 * added to the server carry the /mobile prefix, while request paths and the fault helpers leave it
 * out.
 */
#include "api/ErpHttpClient.h"
#include "api/CancelToken.h"
#include "core/Globals.h"
#include "core/OVDateTime.h"
#include "support/FakeErpServer.h"
#include "support/TaskOutcome.h"
#include "support/TestEnvironment.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = ErpTransportError::Kind;

namespace {
// The device data the client reads when it is made.
struct DeviceData {
    // Resets first, so that values left by an earlier test cannot reach the client.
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
    // An empty url means the fake server's local service address. A failure is kept in the
    // outcome, so rethrow() has to come before the value is read.
    ErpResponse send(ErpRequest request, const QString& url = {}) {
        auto outcome =
            waitForOutcome(client.send(url.isEmpty() ? server.localServiceUrl() : url, std::move(request)));
        outcome.rethrow();
        return *outcome.value;
    }

    // The kind of the transport failure the request ends in.
    std::optional<Kind> failureOf(ErpRequest request, const QString& url = {}) {
        // Gives nullopt when the request succeeds. Only ErpTransportError is caught; another
        // exception leaves this function and fails the test.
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

    // The order of these members matters: device fills the globals before client is constructed
    // and reads them. Destruction runs in reverse, so the client is gone before the server stops
    // and the globals are reset.
    DeviceData device;
    FakeErpServer server;
    ErpHttpClient client;
};
} // namespace

TEST_F(ErpHttpClientTest, SendsTheDeviceHeadersFixedWhenTheClientWasMade) {
    // The client already exists here, so this change must not show in its headers.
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
    // The fixture's client still holds device-7; a new one is needed to pick up the cleared id.
    ErpHttpClient fresh;
    waitForOutcome(fresh.send(server.localServiceUrl(), get(QStringLiteral("/ping")))).rethrow();
    const auto request = server.requestsAt("/ping").front();
    // Presence is checked apart from the value, since an empty value alone does not show that the
    // header was sent. The container is searched with the lower-case name.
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
    // The body is never assigned, so there is none to announce a content type for.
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
    // A whole double keeps one decimal (3.0 gives "3.0"); others use the shortest digits that read
    // back as the same number, so 1.0 / 3.0 gives sixteen threes. The local time has 12 ms, hence
    // .012 and no suffix; the UTC one has 1 ms and 2 µs, hence .001002 and a closing Z.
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
    // An invalid QVariant becomes a key without a value. It is added last so that the whole query
    // can be checked to end in "&none", with no equals sign.
    query.append({QStringLiteral("none"), QVariant()});
    send(get(QStringLiteral("/ping"), query));

    const auto arrived = server.requestsAt("/ping").front().query;
    // FullyDecoded undoes the percent-encoding. Had the & in the "text" value gone out unescaped,
    // the value would end at "a b" and the rest would read as another item.
    for (const auto& [key, c] : cases)
        EXPECT_EQ(arrived.queryItemValue(key, QUrl::FullyDecoded), c.arrives) << key.toStdString();
    EXPECT_TRUE(arrived.hasQueryItem(QStringLiteral("none")));
    EXPECT_TRUE(arrived.toString().endsWith(QLatin1String("&none"))) << arrived.toString().toStdString();
}

TEST_F(ErpHttpClientTest, AnAnswerArrivesAsTextWhateverItsContentType) {
    server.route("GET", "/mobile/plain", [](const TestHttpPeer::Request&) {
        return TestHttpPeer::Response{200, "{\"result\":true}", "text/plain", {}};
    });
    // /ping gives the server's own answer and /plain the same text under another label; both must
    // come back as they were sent.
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
        // ASSERT ends the test here when there is no response, before the lines below dereference
        // it.
        ASSERT_TRUE(e.response());
        EXPECT_EQ(e.response()->status, 500);
        EXPECT_EQ(e.response()->text(), QStringLiteral(R"({"error_msg":"Boom"})"));
    }
}

TEST_F(ErpHttpClientTest, ASilentServerRunsIntoTheReceiveTimeout) {
    server.delay(QStringLiteral("/ping"), 2000);
    ErpRequest request = get(QStringLiteral("/ping"));
    // The server holds its answer for 2000 ms, far beyond this limit. The connection itself is
    // made, so the receive timeout is the one that has to fire, not the equally short connect
    // timeout.
    request.receiveTimeout = 200ms;
    request.connectTimeout = 200ms;
    EXPECT_EQ(failureOf(request), Kind::ReceiveTimeout);
}

TEST_F(ErpHttpClientTest, ABodyThatCannotLeaveInTimeRunsIntoTheSendTimeout) {
    ErpRequest request = get(QStringLiteral("/documento/send"));
    request.method = ErpRequest::Method::Post;
    // 64 MiB cannot be written within 1 ms, so the limit ends the request before the body is
    // complete and the server has nothing to record.
    request.body = QByteArray(64 * 1024 * 1024, 'x');
    request.sendTimeout = 1ms;
    EXPECT_EQ(failureOf(request), Kind::SendTimeout);
    EXPECT_TRUE(server.requestsAt("/documento/send").empty());
}

TEST_F(ErpHttpClientTest, TransportFailuresAreClassified) {
    server.dropConnection(QStringLiteral("/drop"));
    EXPECT_EQ(failureOf(get(QStringLiteral("/drop"))), Kind::Unknown);
    // The double dot leaves an empty label, so the name is invalid and the lookup fails without
    // depending on a real domain.
    EXPECT_EQ(failureOf(get(QStringLiteral("/ping")), QStringLiteral("http://bad..host:3434/mobile")),
              Kind::HostLookupFailed);
    server.setRefusingConnections(true);
    EXPECT_EQ(failureOf(get(QStringLiteral("/ping"))), Kind::ConnectionRefused);
    server.setRefusingConnections(false);
    // The same client must work again once the server accepts connections; the earlier failures
    // may leave nothing behind.
    EXPECT_EQ(failureOf(get(QStringLiteral("/ping"))), std::nullopt);
}

namespace {
struct CutShortCase {
    const char* name;
    // Chooses whether the answer is collected in memory or written to a file; missing bytes must
    // be noticed on both paths.
    bool toFile;
};

class CutShortTest : public ErpHttpClientTest, public ::testing::WithParamInterface<CutShortCase> {};
} // namespace

TEST_P(CutShortTest, ASuccessStatusWhoseBodyBreaksOffIsAFailure) {
    server.route("GET", "/mobile/short", [](const FakeErpServer::Request&) {
        FakeErpServer::Response response{200, "0123456789", "application/octet-stream", {}};
        // Announces 100000 bytes while only ten are sent, so the body ends early although the
        // status is 200.
        response.announcedLength = 100000;
        return response;
    });
    ErpRequest request = get(QStringLiteral("/short"));
    if (GetParam().toFile)
        request.saveTo = QDir(testRoot()).filePath("short.bin");

    EXPECT_EQ(failureOf(request), Kind::Unknown);
}

INSTANTIATE_TEST_SUITE_P(Bodies, CutShortTest,
                         ::testing::Values(CutShortCase{"InMemory", false}, CutShortCase{"ToFile", true}),
                         [](const ::testing::TestParamInfo<CutShortCase>& info) { return info.param.name; });

TEST_F(ErpHttpClientTest, ASavedAnswerGoesToTheFileAndAnErrorAnswerStaysReadable) {
    server.route("GET", "/mobile/big", [](const FakeErpServer::Request&) {
        FakeErpServer::Response response{200, QByteArray(300000, 'd'), "application/octet-stream", {}};
        // 300000 bytes make four chunks of 65536 and a last one of 37856, so the file has to be
        // put together from several pieces in the right order.
        response.chunkSize = 65536;
        return response;
    });
    ErpRequest request = get(QStringLiteral("/big"));
    request.saveTo = QDir(testRoot()).filePath("big.bin");

    EXPECT_TRUE(send(request).body.isEmpty());
    QFile file(request.saveTo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(300000, 'd'));

    // saveTo is still set, yet this answer must be kept in the response; written to the file, its
    // error text would be lost to the caller.
    server.failWithStatus(QStringLiteral("/big"), 500, R"({"error_msg":"Boom"})");
    try {
        send(request);
        ADD_FAILURE() << "no failure";
    } catch (const ErpTransportError& e) {
        ASSERT_TRUE(e.response());
        EXPECT_EQ(e.response()->text(), QStringLiteral(R"({"error_msg":"Boom"})"));
    }
}

TEST_F(ErpHttpClientTest, ACancelledRequestFailsAsCancelled) {
    server.delay(QStringLiteral("/ping"), 2000);
    CancelToken token;
    ErpRequest request = get(QStringLiteral("/ping"));
    // The request holds a plain pointer, so the token has to outlive both sends below.
    request.cancel = &token;
    // Fires after 50 ms, while the server is still holding back its answer, so the cancellation
    // meets a request under way.
    QTimer::singleShot(50, &token, &CancelToken::cancel);

    EXPECT_EQ(failureOf(request), Kind::Cancelled);
    EXPECT_EQ(failureOf(request), Kind::Cancelled) << "a cancelled token sends nothing more";
    EXPECT_EQ(server.requestsAt("/ping").size(), 1u);
}

namespace {
struct DropCase {
    const char* name;
    // nullopt makes a POST without a body, which is not the same as one with an empty body.
    std::optional<QByteArray> body;
    bool afterStoring; // the server keeps the request, then cuts the connection
};

class KeptAliveDropTest : public ErpHttpClientTest, public ::testing::WithParamInterface<DropCase> {};
} // namespace

// A reused connection that closes without an answer is the case in which an HTTP stack may send a
// request again on its own. For a POST that would deliver the same document twice.
TEST_P(KeptAliveDropTest, APostReachesTheServerOnceWhenTheConnectionDropsWithoutAnswer) {
    const DropCase& c = GetParam();
    send(get(QStringLiteral("/ping"))); // the connection is kept alive for the POST
    if (c.afterStoring)
        server.dropConnectionAfterAnswer(QStringLiteral("/documento/send"));
    else
        server.dropConnection(QStringLiteral("/documento/send"));
    ErpRequest request = get(QStringLiteral("/documento/send"));
    request.method = ErpRequest::Method::Post;
    request.body = c.body;

    EXPECT_EQ(failureOf(request), Kind::Unknown);
    // Gives a late second copy time to arrive; counting at once could miss it.
    processEventsFor(100ms);
    EXPECT_EQ(server.requestsAt("/documento/send").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Posts, KeptAliveDropTest,
    ::testing::Values(DropCase{"WithBody", QByteArray(R"({"id":1,"guid":"g-1"})"), false},
                      DropCase{"WithBodyAfterStoring", QByteArray(R"({"id":1,"guid":"g-1"})"), true},
                      DropCase{"Bodiless", std::nullopt, false}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });
