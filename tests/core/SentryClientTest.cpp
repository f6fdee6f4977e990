/*
 * Runs the error reporting path end to end against a local peer that records HTTP requests. Each
 * test writes a DSN to the preferences file, starts SentryClient, reports through ErrorReport and
 * then inspects what the peer got. The order matters: the DSN has to be in the file before
 * start(), and the event loop has to run before a request can be seen.
 */
#include "core/SentryClient.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Environment.h"
#include "core/ErrorReport.h"
#include "support/ErrorReportPeer.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSettings>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class SentryClientTest : public ::testing::Test {
protected:
    // The client is reached through static calls and so outlives a test unless stopped; this runs
    // before the fixture's peer is destroyed.
    void TearDown() override { SentryClient::stop(); }

    // The temporary QSettings writes its change out when it is destroyed, so the DSN is in the
    // file when this returns.
    static void configure(const QString& dsn) {
        QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
        settings.setValue("deployment/errorReportDsn", dsn);
    }

    // The single envelope that reached the peer.
    ErrorReportPeer::Envelope received() {
        EXPECT_TRUE(processEventsUntil([&] { return !peer.requests().empty(); }));
        // The wait above ends at the first request. These extra 50 ms give an unwanted second one
        // time to arrive and fail the count.
        processEventsFor(50ms);
        EXPECT_EQ(peer.requests().size(), 1u);
        // EXPECT_EQ does not end the function, and front() on an empty container is undefined, so
        // a timeout has to leave here.
        if (peer.requests().empty())
            return {};
        const auto& request = peer.requests().front();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/api/42/envelope/");
        EXPECT_EQ(request.header("content-type"), "application/x-sentry-envelope");
        EXPECT_EQ(request.header("x-sentry-auth"),
                  QStringLiteral("Sentry sentry_version=7, sentry_client=orvane-mobile/%1, sentry_key=%2")
                      .arg(ORVANE_VERSION, ErrorReportPeer::publicKey())
                      .toUtf8());
        const auto envelope = ErrorReportPeer::parse(request.body);
        EXPECT_TRUE(envelope.has_value()) << request.body.toStdString();
        return envelope.value_or(ErrorReportPeer::Envelope{});
    }

    ErrorReportPeer peer;
};

// Accepts 32 lowercase hex digits without dashes, so the usual dashed UUID text fails.
bool isUuidHex(const QString& text) {
    return QRegularExpression("^[0-9a-f]{32}$").match(text).hasMatch();
}
} // namespace

TEST_F(SentryClientTest, CapturedExceptionArrivesAsAnEventEnvelope) {
    configure(peer.dsn());
    // Fixing the clock before the capture makes the timestamp exact, down to the 400 ms that must
    // appear as ".400Z".
    Clock::setNowForTests(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 400), Qt::UTC));
    SentryClient::start();

    ErrorReport::captureException("Dati locali non validi", {{"where", "sync"}, {"attempt", 2}});
    const auto envelope = received();

    EXPECT_EQ(envelope.itemHeader.value("type").toString(), "event");
    const QJsonObject& event = envelope.payload;
    EXPECT_TRUE(isUuidHex(event.value("event_id").toString()));
    // The id is carried twice, in the envelope header and in the event itself, and both must
    // match.
    EXPECT_EQ(envelope.header.value("event_id"), event.value("event_id"));
    EXPECT_EQ(event.value("level").toString(), "error");
    EXPECT_EQ(event.value("timestamp").toString(), "2024-03-05T10:20:30.400Z");
    EXPECT_EQ(event.value("release").toString(), ORVANE_VERSION);
    EXPECT_EQ(event.value("environment").toString(), environmentText(environment()));
    const QJsonObject exception =
        event.value("exception").toObject().value("values").toArray().at(0).toObject();
    EXPECT_EQ(exception.value("value").toString(), "Dati locali non validi");
    EXPECT_FALSE(exception.value("type").toString().isEmpty());
    EXPECT_EQ(event.value("extra").toObject(), (QJsonObject{{"where", "sync"}, {"attempt", 2}}));
}

TEST_F(SentryClientTest, CapturedMessageArrivesWithItsLevel) {
    configure(peer.dsn());
    SentryClient::start();

    ErrorReport::captureMessage("Upgrade database error from 12 to 169");
    const auto envelope = received();

    EXPECT_EQ(envelope.itemHeader.value("type").toString(), "event");
    EXPECT_EQ(envelope.payload.value("message").toObject().value("formatted").toString(),
              "Upgrade database error from 12 to 169");
    EXPECT_EQ(envelope.payload.value("level").toString(), "info");
    EXPECT_FALSE(envelope.payload.contains("exception"));
}

TEST_F(SentryClientTest, WithoutAValidDsnNothingIsSent) {
    const QString cases[] = {"", "   ", "http://shortkey@127.0.0.1/42"};
    for (const QString& dsn : cases) {
        configure(dsn);
        SentryClient::start();
        ErrorReport::captureException("boom");
        ErrorReport::captureMessage("hello");
    }
    // The absence of a request has no event to wait for, so the loop runs for a fixed time, once
    // for all the DSNs.
    processEventsFor(200ms);
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(SentryClientTest, UnreachableEndpointDoesNotDisturbTheCaller) {
    quint16 closedPort = 0;
    {
        ErrorReportPeer gone;
        // The inner peer is destroyed at the end of this block, which leaves a port number that
        // was valid a moment ago but has no listener.
        closedPort = gone.port();
    }
    configure(QStringLiteral("http://%1@127.0.0.1:%2/42").arg(ErrorReportPeer::publicKey()).arg(closedPort));
    SentryClient::start();
    ErrorReport::captureMessage("nobody listens");
    processEventsFor(200ms);

    configure(peer.dsn()); // a restart replaces the client
    SentryClient::start();
    ErrorReport::captureMessage("after");
    // received() insists on exactly one request, so this also fails if the earlier undelivered
    // message is sent again to the new peer.
    EXPECT_EQ(received().payload.value("message").toObject().value("formatted").toString(), "after");
}
