/*
 * Checks the HTTP server that other tests talk to, by sending it real requests through
 * QNetworkAccessManager. A request goes out when get is called, but the answer arrives only while
 * processEventsUntil runs the event loop. The peer answers from its routes, keeps what it
 * received, and can be told to fail on a path instead.
 */
#include "support/TestEnvironment.h"
#include "support/TestHttpPeer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace {
QNetworkReply* get(QNetworkAccessManager& manager, const QString& url) {
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("UniqueID", "device-1");
    return manager.get(request);
}
} // namespace

TEST(TestHttpPeer, AnswersRoutesAndRecordsRequests) {
    TestHttpPeer peer;
    peer.route("GET", "/mobile/ping", [](const TestHttpPeer::Request&) {
        return TestHttpPeer::Response::json(QByteArray("{\"ok\":true}"));
    });
    QNetworkAccessManager manager;
    // The route was registered without the query, so matching goes by the path alone and x=1 is
    // read from the recorded request.
    auto* reply = get(manager, peer.baseUrl() + "/mobile/ping?x=1");
    ASSERT_TRUE(processEventsUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll(), "{\"ok\":true}");
    ASSERT_EQ(peer.requests().size(), 1u);
    // The header was sent as UniqueID, so its case does not matter in the lookup.
    EXPECT_EQ(peer.requests()[0].header("uniqueid"), "device-1");
    EXPECT_EQ(peer.requests()[0].query.queryItemValue("x"), "1");
    reply->deleteLater();
}

TEST(TestHttpPeer, InjectedDropAndStatusFaults) {
    TestHttpPeer peer;
    peer.route("GET", "/a", [](const TestHttpPeer::Request&) { return TestHttpPeer::Response::json(QByteArray("{}")); });
    // Qt retries a dropped idempotent request once, so the drop stays in force.
    peer.injectFault("/drop", {TestHttpPeer::Fault::Kind::Drop, 0, 0, false});
    // With true as the last field the fault is spent after one request: the first call to /a gets
    // the 503, the second reaches the route.
    peer.injectFault("/a", {TestHttpPeer::Fault::Kind::Status, 0, 503, true});
    QNetworkAccessManager manager;

    auto* dropped = get(manager, peer.baseUrl() + "/drop");
    ASSERT_TRUE(processEventsUntil([&] { return dropped->isFinished(); }));
    // The connection closes without an answer, so there is an error but no HTTP status to check.
    EXPECT_EQ(dropped->error(), QNetworkReply::RemoteHostClosedError);

    auto* failed = get(manager, peer.baseUrl() + "/a");
    ASSERT_TRUE(processEventsUntil([&] { return failed->isFinished(); }));
    EXPECT_EQ(failed->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 503);

    auto* fine = get(manager, peer.baseUrl() + "/a");
    ASSERT_TRUE(processEventsUntil([&] { return fine->isFinished(); }));
    EXPECT_EQ(fine->error(), QNetworkReply::NoError);
    for (auto* r : {dropped, failed, fine})
        r->deleteLater();
}
