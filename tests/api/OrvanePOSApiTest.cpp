/*
 * Exercises label printing through OrvanePOSApi against a fake label service, with a fake ERP
 * server beside it. Tests call print(), which blocks until the task ends, then look at the result,
 * the requests the service received and the errors reported. The ERP server and switches() are
 * there to show that a printing failure does not move the ERP client to its other address. The API
 * keeps state between calls, so the fixture resets it before and after each test.
 */
#include "api/OrvanePOSApi.h"
#include "core/AppEvents.h"
#include "core/ErrorReport.h"
#include "core/EventBus.h"
#include "core/Globals.h"
#include "core/PrefManager.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/FakeLabelService.h"
#include "support/TestEnvironment.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Expected alike for a refused connection, a timeout, a missing host and the 502 answer.
const QString connectionFailed = QStringLiteral("Connessione al server fallita");

// An open company that has a local host, so the ERP client could switch address; the label
// service of the preferences is the fake one.
class OrvanePOSApiTest : public ::testing::Test {
protected:
    OrvanePOSApiTest() {
        // Drops what an earlier test left, such as the device headers that the first request fixes
        // for later ones. The device has to be set before the first print.
        OrvanePOSApi::resetForTests();
        setDevice(QStringLiteral("device-7"));
        PrefManager::changePrinterLabelArticoliIP(service.host());
        // The handler captures this, so the destructor must uninstall it before the fixture goes
        // away.
        ErrorReport::install({{}, [this](const QString& text, const QVariantMap& context) {
                                  reported.push_back({text, context});
                              }});
    }
    ~OrvanePOSApiTest() override {
        ErrorReport::uninstall();
        // Members are destroyed after this body has run, so the API is reset while both fake
        // servers still exist.
        OrvanePOSApi::resetForTests();
        globals().resetForTests();
    }

    static void setDevice(const QString& deviceId) {
        globals().deviceId = deviceId;
        globals().computerName = QStringLiteral("CASSA-1");
        globals().buildNumber = QStringLiteral("412");
    }
    static ApiLabelsPrintResult print(QList<LabelRow> rows = {{QStringLiteral("ART1"), 1}}) {
        return QCoro::waitFor(OrvanePOSApi::articoloPrintLabels(std::move(rows)));
    }
    int switches() {
        // Lets pending events run for 20 ms first, so that a change event delivered late is still
        // counted.
        processEventsFor(20ms);
        return m_switches;
    }

    // Has to stay declared before company, whose constructor takes it.
    FakeErpServer erp;
    ErpTestCompany company{erp, erp.localHost()};
    FakeLabelService service;
    std::vector<QPair<QString, QVariantMap>> reported;

private:
    // The context and the counter come before the subscription because its handler uses them; in
    // the reverse order of destruction the subscription ends first.
    QObject m_context;
    int m_switches = 0;
    EventSubscription m_subscription = eventbus().listen<NetworkRemoteLocalChangedEvent>(
        &m_context, [this](const NetworkRemoteLocalChangedEvent&) { ++m_switches; });
};

QJsonObject bodyOf(const TestHttpPeer::Request& request) {
    return QJsonDocument::fromJson(request.body).object();
}
} // namespace

TEST_F(OrvanePOSApiTest, PostsTheLabelRowsOnceToTheConfiguredService) {
    // The report id reaches the request through the preferences; print() takes no argument for it.
    ASSERT_TRUE(PrefManager::changeArticoliPrintLabelsReportId(7));

    const ApiLabelsPrintResult result = print({{QStringLiteral("ART1"), 2.5}, {QString(), 1}});

    EXPECT_TRUE(result.result);
    // A success carries a null text, not merely an empty one.
    EXPECT_TRUE(result.error_msg.isNull());
    ASSERT_EQ(service.prints().size(), 1u);
    const auto request = service.prints().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    const QJsonObject body = bodyOf(request);
    EXPECT_EQ(body.value("report-id").toInt(), 7);
    const QJsonArray items = body.value("items").toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toObject().value("articolo").toString(), QStringLiteral("ART1"));
    EXPECT_EQ(items[0].toObject().value("count").toDouble(), 2.5);
    // isNull() is false for a missing key, so this proves that a null QString goes out as an
    // explicit JSON null and the row is kept.
    EXPECT_TRUE(items[1].toObject().value("articolo").isNull());
    EXPECT_EQ(items[1].toObject().value("count").toDouble(), 1.0);
    // Labels go straight to their own service, even with a company open on the ERP server.
    EXPECT_TRUE(erp.requests().empty());
    EXPECT_TRUE(reported.empty());
}

TEST_F(OrvanePOSApiTest, AHostWithoutAPortReachesTheDefaultPort) {
    if (!service.listenOnDefaultPort())
        GTEST_SKIP() << "port 3437 is taken on this machine";
    // No port is given here, so the client has to add 3437 itself; the service must already be
    // listening there.
    PrefManager::changePrinterLabelArticoliIP(QStringLiteral("127.0.0.1"));

    EXPECT_TRUE(print().result);
    ASSERT_EQ(service.prints().size(), 1u);
    EXPECT_EQ(bodyOf(service.prints().front()).value("items").toArray().size(), 1);
}

TEST_F(OrvanePOSApiTest, SendsTheDeviceHeadersOfItsFirstRequestForTheWholeRun) {
    print();
    // The first print has already fixed the headers, so device-8 must not appear in the second
    // request.
    setDevice(QStringLiteral("device-8"));
    print();

    ASSERT_EQ(service.prints().size(), 2u);
    for (const auto& request : service.prints()) {
        EXPECT_EQ(request.header("UniqueID"), "device-7");
        EXPECT_EQ(request.header("AccountName"), "CASSA-1");
        EXPECT_EQ(request.header("ClientVersion"), "412");
        EXPECT_EQ(request.header("client_ver"), "1");
        // The ERP client sends apiVer; requests to the label service carry client_ver instead.
        EXPECT_FALSE(request.headers.contains("apiver"));
    }
}

TEST_F(OrvanePOSApiTest, AnAnswerGivesItsResultAndText) {
    service.printResult = false;
    service.printError = QStringLiteral("Stampante etichette non pronta");

    const ApiLabelsPrintResult result = print();

    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, QStringLiteral("Stampante etichette non pronta"));
    // A refusal inside a proper answer is an ordinary result and not an error to report.
    EXPECT_TRUE(reported.empty());
}

TEST_F(OrvanePOSApiTest, AnErrorStatusGivesTheErrorTextOfTheAnswerAfterOneAttempt) {
    struct Case {
        int status;
        QByteArray body;
        QString text;
    };
    // An error_msg in the body wins. Without one, the three other cases each give a fallback text
    // of their own.
    const std::vector<Case> cases = {
        {500, R"({"result":false,"error_msg":"Report non trovato"})", QStringLiteral("Report non trovato")},
        {500, "", QStringLiteral("Risposta non valida dal server")},
        {404, "404", QStringLiteral("Server non disponibile")},
        {502, "[]", connectionFailed},
    };
    for (const auto& c : cases) {
        // The cases share one service, so faults, requests and reports are cleared first;
        // otherwise the counts of 1 below would add up.
        service.clearFaults();
        service.clearRequests();
        reported.clear();
        service.failWithStatus(c.status, c.body);

        const ApiLabelsPrintResult result = print();

        EXPECT_FALSE(result.result) << c.status;
        EXPECT_EQ(result.error_msg, c.text) << c.body.constData();
        EXPECT_EQ(service.prints().size(), 1u);
        ASSERT_EQ(reported.size(), 1u);
        // The report's context names the API method that failed.
        EXPECT_EQ(reported.front().second.value("call").toString(), QStringLiteral("articoloPrintLabels"));
    }
    // Checked once after the loop, because the counter covers all the cases together.
    EXPECT_EQ(switches(), 0);
}

TEST_F(OrvanePOSApiTest, ARefusedConnectionFailsOnceAndLeavesTheErpAddressAlone) {
    const bool wasLocal = PrefManager::useLocalUrl();
    // Makes sure a switch is possible at all; if it were not, the unchanged address below would
    // prove nothing.
    ASSERT_TRUE(PrefManager::canSwitchLocalRemote());
    service.setRefusingConnections(true);

    const ApiLabelsPrintResult result = print();

    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, connectionFailed);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(PrefManager::useLocalUrl(), wasLocal);
    EXPECT_EQ(switches(), 0);
    EXPECT_TRUE(erp.requests().empty());
}

TEST_F(OrvanePOSApiTest, AnAnswerThatIsNotARecordGivesTheParsingFailure) {
    struct Case {
        QByteArray body;
        QString text;
    };
    // The first two bodies are not JSON objects. The third is one, but "si" is not a boolean, and
    // its text names the field at fault.
    const std::vector<Case> cases = {
        {"[1, 2]", QStringLiteral("Risposta non valida dal server")},
        {"stampato", QStringLiteral("Risposta non valida dal server")},
        {R"({"result":"si"})", QStringLiteral("Valore non valido per \"result\"")},
    };
    for (const auto& c : cases) {
        // The body is copied into the handler, which therefore does not depend on the loop
        // variable.
        service.route("POST", FakeLabelService::printPath(), [body = c.body](const TestHttpPeer::Request&) {
            return TestHttpPeer::Response::json(body);
        });
        reported.clear();

        const ApiLabelsPrintResult result = print();

        EXPECT_FALSE(result.result) << c.body.constData();
        // Only the beginning is compared, which leaves room for further detail after the field's
        // name.
        EXPECT_TRUE(result.error_msg.startsWith(c.text)) << result.error_msg.toStdString();
        EXPECT_EQ(reported.size(), 1u);
    }
}

TEST_F(OrvanePOSApiTest, WithoutAHostTheRequestFailsWithTheTransportText) {
    // With no host there is no address to call, and the ERP server must not be used in its place.
    PrefManager::changePrinterLabelArticoliIP(QString());

    const ApiLabelsPrintResult result = print();

    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, connectionFailed);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(erp.requests().empty());
    EXPECT_EQ(switches(), 0);
}

// Waits out the ten-second limit of the service.
TEST_F(OrvanePOSApiTest, AServiceSilentForTenSecondsTimesOutAfterOneAttempt) {
    // 13 seconds lie well past the limit, so the answer cannot win even when the timeout fires a
    // little late.
    service.delay(13000);

    const ApiLabelsPrintResult result = print();

    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, connectionFailed);
    EXPECT_EQ(service.prints().size(), 1u);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(switches(), 0);
}
