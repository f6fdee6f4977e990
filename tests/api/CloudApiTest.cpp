/*
 * Runs the cloud client against a fake HTTP service and checks what it sends, when it logs in and
 * how failures come back. `initialize` makes the client and begins a login; lookups, update checks
 * and backups then use the token and log in first when it is no longer valid, while the tunnel
 * question needs no login. Lookups report a failure as a result with `success` false, but a backup
 * throws a UserMessage. The client reads the shared globals, so these are set before `initialize`,
 * and `finalize` removes the client again.
 */
#include "api/CloudApi.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Globals.h"
#include "core/UserMessage.h"
#include "support/FakeCloud.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Gives the text of the UserMessage that the task throws, or a null string, which compares equal
// to "", when it ends normally. Other exceptions pass through. The task is taken by value so that
// it lives in the coroutine's own frame while it is awaited.
QCoro::Task<QString> thrownText(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const UserMessage& e) {
        co_return e.text();
    }
    co_return QString();
}

// The name is fixed, and the upload test looks for it in the form data. The file is closed when
// `file` goes out of scope, so the content is complete by the time a caller uses the path.
QString writeZip(const QByteArray& content) {
    const QString zip = QDir(AppPaths::tempDir()).filePath("acme.zip");
    QFile file(zip);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return zip;
}

// The temporary QSettings writes its change out when it is destroyed, so the address is in the
// file before the next statement runs.
void pointClientAt(const QString& address) {
    QSettings(AppPaths::preferencesFile(), QSettings::IniFormat).setValue("deployment/cloudBaseUrl", address);
}

class CloudApiTest : public ::testing::Test {
protected:
    // Some request headers are fixed from these globals when the client is made, so they have to
    // be set before `initialize`.
    void SetUp() override {
        globals().resetForTests();
        globals().deviceId = "DEV-0001";
        globals().computerName = "CASSA-1";
        globals().buildNumber = "412";
        cloud.configureClient();
    }
    void TearDown() override {
        // The client goes first, so that the globals are not cleared under a client still at work.
        CloudApi::finalize();
        globals().resetForTests();
    }

    // Starts the client and lets the login that start-up begins finish.
    void startLoggedIn() {
        CloudApi::initialize();
        // Needs a token that lasts: without a duration the client never counts as logged in and
        // this wait fails. Such tests use startAndSettle.
        ASSERT_TRUE(processEventsUntil([] { return CloudApi::instance()->isLoggedIn(); }));
    }
    // `logins` is the total the service has seen, not the number of new ones, as its record
    // outlives a restart of the client.
    void startAndSettle(size_t logins = 1) {
        CloudApi::initialize();
        ASSERT_TRUE(processEventsUntil([&] { return cloud.logins().size() == logins; }));
        // The count rises when the request arrives; the short wait lets the answer get back to the
        // client.
        processEventsFor(std::chrono::milliseconds(50));
    }

    FakeCloud cloud;
};
} // namespace

TEST_F(CloudApiTest, LoginSendsTheDeviceCredentialsAndTheClientHeaders) {
    startLoggedIn();
    const auto logins = cloud.logins();
    ASSERT_EQ(logins.size(), 1u);
    const auto& login = logins[0];
    EXPECT_EQ(login.method, "POST");
    EXPECT_EQ(login.header("content-type"), "application/json");
    // Compared as objects, so the order of the keys in the body does not matter.
    EXPECT_EQ(QJsonDocument::fromJson(login.body).object(),
              (QJsonObject{{"username", "DEV-0001"}, {"password", cloud.loginPassword}}));
    EXPECT_EQ(login.header("x-orv-unique-id"), "DEV-0001");
    EXPECT_EQ(login.header("x-orv-account-name"), "CASSA-1");
    EXPECT_EQ(login.header("x-orv-client-version"), "412");
    EXPECT_EQ(login.header("x-orv-client-type"), "orvanemobile");
    EXPECT_EQ(login.header("x-orv-matricola-type"), "G");
    EXPECT_EQ(login.header("x-orv-token"), cloud.clientToken.toUtf8());
    // These two headers must be absent altogether, not just empty: at the first login there is no
    // token to send yet.
    EXPECT_FALSE(login.headers.contains("x-orv-matricola"));
    EXPECT_FALSE(login.headers.contains("authorization"));
}

TEST_F(CloudApiTest, CallsAfterLoginCarryTheBearerToken) {
    cloud.registry.insert("01234567890", QJsonObject{{"denominazione", "ACME SRL"}, {"sdi", "M5UXCR1"}});
    startLoggedIn();

    const auto result = QCoro::waitFor(CloudApi::searchByPartitaIVA("01234567890"));

    ASSERT_TRUE(result.success);
    ASSERT_TRUE(result.data.has_value());
    EXPECT_EQ(result.data->ragSociale, "ACME SRL");
    EXPECT_EQ(result.data->fe_Tipo, "C");
    EXPECT_EQ(cloud.logins().size(), 1u) << "a valid token needs no new login";
    const auto lookups = cloud.requestsTo("/api2/aziende/01234567890");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].header("authorization"), "Bearer cloud-token-1");
}

TEST_F(CloudApiTest, AnUnknownNumberIsASuccessWithoutRecord) {
    startLoggedIn();
    // The number is not in the fake registry. A caller must therefore check `data` as well as
    // `success`.
    const auto result = QCoro::waitFor(CloudApi::searchByPartitaIVA("99999999999"));
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(result.data.has_value());
}

TEST_F(CloudApiTest, TheUpdateCheckAtStartRunsALoginOfItsOwn) {
    cloud.updatesData = 1;
    CloudApi::initialize();
    // Called while the start-up login is still under way. The check does not wait for that one but
    // makes its own, hence two logins.
    EXPECT_TRUE(QCoro::waitFor(CloudApi::checkForUpdates()));
    // The check can be done before both logins have been recorded, so the count gets time to reach
    // 2.
    processEventsUntil([&] { return cloud.logins().size() == 2; });
    EXPECT_EQ(cloud.logins().size(), 2u) << "the running login is not joined";
    EXPECT_EQ(cloud.requestsTo("/api2/updates/check/orvanemobile/412").size(), 1u);
}

TEST_F(CloudApiTest, ATokenWithoutDurationMakesEveryCallLogInFirst) {
    // A missing duration counts as 0, so a token has expired the moment it arrives.
    cloud.tokenDurationMs.reset();
    startAndSettle();
    EXPECT_FALSE(CloudApi::instance()->isLoggedIn());

    const auto first = QCoro::waitFor(CloudApi::updatesInfo());
    const auto second = QCoro::waitFor(CloudApi::searchByPartitaIVA("01234567890"));

    // One login at start-up and one for each call. As the new token is expired as well, both calls
    // give up with the text for an unreachable service.
    EXPECT_EQ(cloud.logins().size(), 3u);
    // The two calls give different types, and a braced list needs a single one, hence the
    // conversion to CloudApiResult.
    for (const auto& result : {CloudApiResult(first), CloudApiResult(second)}) {
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, QString("Impossibile contattare il server"));
    }
    EXPECT_EQ(cloud.requests().size(), 3u) << "nothing but logins went out";
}

TEST_F(CloudApiTest, TheTokenLastsForItsDuration) {
    const QDateTime start = QDateTime::currentDateTime();
    Clock::setNowForTests(start);
    cloud.tokenDurationMs = 60000;
    startLoggedIn();

    struct Case {
        qint64 elapsedMs;
        bool loggedIn;
    };
    // The end is exclusive: at 59999 ms the token is still good, at 60000 ms it is not.
    for (const Case c : {Case{59999, true}, Case{60000, false}}) {
        Clock::setNowForTests(start.addMSecs(c.elapsedMs));
        EXPECT_EQ(CloudApi::instance()->isLoggedIn(), c.loggedIn) << c.elapsedMs;
    }
    // The clock still stands at 60000 ms from the last case, so this call finds the token expired.
    QCoro::waitFor(CloudApi::updatesInfo());
    EXPECT_EQ(cloud.logins().size(), 2u) << "an expired token is renewed before the call";
}

TEST_F(CloudApiTest, AnyDurationTheServiceGivesIsTakenWithoutOverflow) {
    const QDateTime start = QDateTime::currentDateTime();
    Clock::setNowForTests(start);
    struct Case {
        qint64 durationMs;
        qint64 elapsedMs;
        bool loggedIn;
    };
    // The current time plus the largest qint64 would not fit in a qint64, yet such a token must
    // still be good after ten years. Negative durations, down to the smallest, count as expired at
    // once.
    for (const Case c : {Case{std::numeric_limits<qint64>::max(), 0, true},
                         Case{std::numeric_limits<qint64>::max(), qint64(10) * 365 * 86400000, true},
                         Case{-1, 0, false}, Case{std::numeric_limits<qint64>::min(), 0, false}}) {
        cloud.tokenDurationMs = c.durationMs;
        // Set back before the login, because the duration counts from the time of the login and
        // the last round may have moved the clock.
        Clock::setNowForTests(start);
        // The requests of earlier rounds are still on record, so one more than before is expected.
        startAndSettle(cloud.logins().size() + 1);
        Clock::setNowForTests(start.addMSecs(c.elapsedMs));
        EXPECT_EQ(CloudApi::instance()->isLoggedIn(), c.loggedIn) << c.durationMs << " after " << c.elapsedMs;
        CloudApi::finalize();
    }
}

TEST_F(CloudApiTest, HeadersAreFixedWhenTheClientIsMadeButTheLoginUsesTheCurrentDeviceId) {
    // The client is made while the id is empty; the change further down comes too late for its
    // headers.
    globals().deviceId = "";
    cloud.tokenDurationMs.reset();
    startAndSettle();
    globals().deviceId = "DEV-0002";

    // No duration was given, so this call has to log in again and shows which id goes out now.
    QCoro::waitFor(CloudApi::updatesInfo());

    const auto logins = cloud.logins();
    ASSERT_EQ(logins.size(), 2u);
    const auto& later = logins[1];
    EXPECT_EQ(QJsonDocument::fromJson(later.body).object().value("username").toString(), "DEV-0002");
    // The body has the new id, while the header keeps the empty one from when the client was made.
    EXPECT_EQ(later.header("x-orv-unique-id"), "");
}

TEST_F(CloudApiTest, AFailedLoginLeavesTheClientLoggedOut) {
    // Changes what the service accepts; the client goes on sending its own password and is
    // refused.
    cloud.loginPassword = "another-password";
    startAndSettle();
    EXPECT_FALSE(CloudApi::instance()->isLoggedIn());
    // The check runs into the same refusal and answers false instead of throwing.
    EXPECT_FALSE(QCoro::waitFor(CloudApi::checkForUpdates()));
}

TEST_F(CloudApiTest, TheUpdateCheckGivesFalseWhenTheServiceCannotBeReached) {
    struct Case {
        const char* why;
        QString address;
    };
    // The third address fails for its scheme: plain HTTP is accepted for the local fake but not
    // for another host.
    const Case cases[] = {{"nothing listens", "http://127.0.0.1:1/api2"},
                          {"no address configured", ""},
                          {"plain HTTP to another host", "http://cloud.example.invalid/api2"}};
    for (const auto& c : cases) {
        pointClientAt(c.address);
        CloudApi::initialize();
        EXPECT_FALSE(QCoro::waitFor(CloudApi::checkForUpdates())) << c.why;
        CloudApi::finalize();
    }
    // None of the cases falls back to the fake service, which is still running.
    EXPECT_TRUE(cloud.requests().empty());
}

TEST_F(CloudApiTest, FailedAnswersComeBackAsFailedResults) {
    startLoggedIn();
    struct Case {
        TestHttpPeer::Fault::Kind kind;
        const char* expected;
    };
    // The message tells an HTTP error from an unreadable body, but the code is the same for both.
    const Case cases[] = {{TestHttpPeer::Fault::Kind::Status, "Exception: risposta HTTP 500"},
                          {TestHttpPeer::Fault::Kind::MalformedBody, "Exception: risposta non valida"}};
    for (const auto& c : cases) {
        cloud.injectFault("/api2/aziende", {c.kind, 0, 500, true});
        const auto result = QCoro::waitFor(CloudApi::searchByPartitaIVA("01234567890"));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message, QString(c.expected));
        EXPECT_EQ(result.error, QString("invalid_reponse"));
    }
}

TEST_F(CloudApiTest, PathSegmentsFromDataArePercentEncoded) {
    startLoggedIn();
    // The slashes become %2F, so the whole text stays one segment below "aziende" and cannot lead
    // to "login".
    QCoro::waitFor(CloudApi::searchByPartitaIVA("../../login"));
    QCoro::waitFor(CloudApi::tunnelInfo(QString("Acme.Example/x?y")));

    ASSERT_EQ(cloud.requests().size(), 3u);
    EXPECT_EQ(cloud.requests()[1].encodedPath, "/api2/aziende/..%2F..%2Flogin");
    // The host is put in lower case as well as encoded.
    EXPECT_EQ(cloud.requests()[2].encodedPath, "/api2/tunnel/version/acme.example%2Fx%3Fy");
}

TEST_F(CloudApiTest, ADotSegmentFromDataIsNeverSent) {
    startLoggedIn();
    // Percent encoding leaves dots as they are, so a segment made up of "." or ".." would still
    // move the path. Such a value fails before a request is made.
    const auto lookup = QCoro::waitFor(CloudApi::searchByPartitaIVA(".."));
    const auto tunnel = QCoro::waitFor(CloudApi::tunnelInfo(QString(".")));

    EXPECT_FALSE(lookup.success);
    EXPECT_FALSE(tunnel.success);
    EXPECT_EQ(cloud.requests().size(), 1u) << "only the login went out";
}

TEST_F(CloudApiTest, TunnelInfoNeedsNoLoginAndReadsTheVersion) {
    // With an expired token any call that needs a login would add a second one, so the single
    // login at the end shows that this call needs none.
    cloud.tokenDurationMs.reset();
    startAndSettle();
    cloud.tunnelData = QJsonObject{{"version", 2}};

    const auto result = QCoro::waitFor(CloudApi::tunnelInfo(QString("ACME.orvane.it")));

    EXPECT_TRUE(result.success);
    EXPECT_TRUE(result.useTunnel2());
    EXPECT_EQ(cloud.logins().size(), 1u);
    EXPECT_EQ(cloud.requestsTo("/api2/tunnel/version/acme.orvane.it").size(), 1u);
}

TEST_F(CloudApiTest, TunnelInfoWithoutHostAsksNothing) {
    startLoggedIn();
    // Without a host the call fails by itself, with its own message and no request beyond the
    // login.
    const auto result = QCoro::waitFor(CloudApi::tunnelInfo(std::nullopt));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, QString("Domain non valido"));
    EXPECT_FALSE(result.useTunnel2());
    EXPECT_EQ(cloud.requests().size(), 1u);
}

TEST_F(CloudApiTest, BackupUploadsTheFileAsAFormField) {
    const QString zip = writeZip("PK-zipped-database");
    startLoggedIn();

    // An empty text means that nothing was thrown: a backup has no result to ask.
    EXPECT_EQ(QCoro::waitFor(thrownText(CloudApi::orvback(zip, "MAT/01"))), "");

    const auto uploads = cloud.requestsTo("/api2/orvback/backup/orvanemobile/MAT/01");
    ASSERT_EQ(uploads.size(), 1u);
    // The path above is the decoded one. Here the slash in "MAT/01" is seen to travel as %2F and
    // not as a separator.
    EXPECT_EQ(uploads[0].encodedPath, "/api2/orvback/backup/orvanemobile/MAT%2F01");
    EXPECT_EQ(uploads[0].method, "POST");
    // Only the start is compared, as the boundary that follows varies.
    EXPECT_TRUE(uploads[0].header("content-type").startsWith("multipart/form-data"));
    EXPECT_EQ(uploads[0].header("authorization"), "Bearer cloud-token-1");
    EXPECT_TRUE(uploads[0].body.contains("name=\"file\"; filename=\"acme.zip\""));
    EXPECT_TRUE(uploads[0].body.contains("PK-zipped-database"));
}

TEST_F(CloudApiTest, BackupFailuresThrowTheirTexts) {
    const QString zip = writeZip("PK");
    startLoggedIn();

    cloud.injectFault("/api2/orvback", {TestHttpPeer::Fault::Kind::Status, 0, 500, true});
    EXPECT_EQ(QCoro::waitFor(thrownText(CloudApi::orvback(zip, "M1"))),
              "Si è verificato un errore durante l'invio dei dati");
    // A file that cannot be read gives the same text as a refusal by the server.
    EXPECT_EQ(QCoro::waitFor(thrownText(CloudApi::orvback(zip + ".missing", "M1"))),
              "Si è verificato un errore durante l'invio dei dati");

    cloud.loginPassword = "changed";
    // A day later the token has expired, so the backup must log in again and meets the changed
    // password. The text then names the login and not the upload.
    Clock::setNowForTests(QDateTime::currentDateTime().addDays(1));
    cloud.clearRequests();
    EXPECT_EQ(QCoro::waitFor(thrownText(CloudApi::orvback(zip, "M1"))), "Autenticazione fallita");
    EXPECT_EQ(cloud.requests().size(), 1u) << "only the failed login went out";
}

TEST_F(CloudApiTest, FinalizeEndsWhatIsInFlight) {
    // Both logins hang on this delay, the one from the start and the one `updatesInfo` makes.
    cloud.injectFault("/api2/login", {TestHttpPeer::Fault::Kind::Delay, 5000, 0, false});
    CloudApi::initialize();
    auto check = CloudApi::updatesInfo();
    ASSERT_TRUE(processEventsUntil([&] { return cloud.logins().size() == 2; }));

    CloudApi::finalize();

    // The wait is far shorter than the delay of 5000, so a finished task shows that `finalize`
    // ended it and not a late answer.
    ASSERT_TRUE(processEventsUntil([&] { return check.isReady(); }, std::chrono::milliseconds(1000)));
    EXPECT_FALSE(QCoro::waitFor(check).success);
    EXPECT_EQ(CloudApi::instance(), nullptr);
}

TEST_F(CloudApiTest, AnAnswerCutShortIsAFailureEvenWhenWhatCameParses) {
    startAndSettle();
    cloud.route("GET", "/api2/tunnel/version/*", [](const TestHttpPeer::Request&) {
        TestHttpPeer::Response response =
            TestHttpPeer::Response::json(QByteArray(R"({"success":true,"data":{"version":2}})"));
        // Announces more bytes than the body has, so the transfer ends early. The body by itself
        // is valid JSON with version 2 and would choose the second tunnel if parsing alone
        // decided.
        response.announcedLength = 100000;
        return response;
    });

    const auto result = QCoro::waitFor(CloudApi::tunnelInfo(QString("acme.orvane.it")));

    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.useTunnel2());
}
