/*
 * Runs Etichette::printLabels against a fake label service and a fake ERP server, and checks which
 * of the two receives the rows, what the operator sees and whether the ERP client changes address.
 * Each test picks a printer through print(), which stores the preferences, runs the task to its
 * end and returns the outcome. The test then reads the requests recorded by the two fakes and the
 * dialogs and toasts recorded by the context. Address changes arrive as events, which a
 * subscription counts and switches() reads.
 */
#include "models/Etichette.h"

#include "api/OrvanePOSApi.h"
#include "core/AppEvents.h"
#include "core/ErrorReport.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/FakeLabelService.h"
#include "support/ScriptedViewContext.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// A company with a local and a remote address, so that a failure could move the ERP client; the label
// service of the preferences is the fake one.
class EtichettePrintTest : public ::testing::Test {
protected:
    // The API state is reset before the test sets its own preferences, and the label address then
    // points at the fake host. Errors reported during a test end in a callback that does nothing.
    EtichettePrintTest() {
        OrvanePOSApi::resetForTests();
        PrefManager::changePrinterLabelArticoliIP(service.host());
        ErrorReport::install({{}, [](const QString&, const QVariantMap&) {
                              }});
    }
    // The body runs before the members are destroyed, so both fakes still exist while the API
    // state is reset.
    ~EtichettePrintTest() override {
        ErrorReport::uninstall();
        OrvanePOSApi::resetForTests();
    }

    // One row carries its article and one has only a code, so that the body shows both forms. The
    // quantity 2.5 would reveal a count cut to a whole number.
    static QList<Etichette> rows() {
        Etichette known;
        known.codiceArticolo = "00001";
        known.articolo = Articoli("00001");
        known.quantita = 2.5;
        Etichette unknown;
        unknown.codiceArticolo = "00404";
        unknown.quantita = 1;
        return {known, unknown};
    }

    ApiLabelsPrintResult print(PrinterLabelArticoliType printer) {
        PrefManager::changePrinterLabelArticoli(printer);
        // A new printer choice forgets the report.
        PrefManager::changeArticoliPrintLabelsReportId(12);
        // The task has finished when this returns, so a test can read requests and toasts straight
        // away.
        return waitForTask(Etichette::printLabels(context, rows()));
    }

    // Events are delivered by the event loop. Without these 20 ms a count of 0 could just mean
    // that a change has not been delivered yet.
    int switches() {
        processEventsFor(20ms);
        return m_switches;
    }

    // The row without an article must still be sent, with a null article and its own count. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    static void expectBody(const QByteArray& received) {
        const QJsonObject body = QJsonDocument::fromJson(received).object();
        EXPECT_EQ(body.value("report-id").toInt(), 12);
        const QJsonArray items = body.value("items").toArray();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].toObject().value("articolo").toString(), "00001");
        EXPECT_EQ(items[0].toObject().value("count").toDouble(), 2.5);
        EXPECT_TRUE(items[1].toObject().value("articolo").isNull());
        EXPECT_EQ(items[1].toObject().value("count").toDouble(), 1);
    }

    // The company is built from the fake server, so erp must stay declared before it.
    FakeErpServer erp;
    ErpTestCompany company{erp, erp.localHost()};
    FakeLabelService service;
    ScriptedViewContext context;

private:
    QObject m_listener;
    int m_switches = 0;
    // Declared after the listener and the counter, since the handler uses the counter: members are
    // built in this order and destroyed in reverse, so the subscription goes first.
    EventSubscription m_subscription = eventbus().listen<NetworkRemoteLocalChangedEvent>(
        &m_listener, [this](const NetworkRemoteLocalChangedEvent&) { ++m_switches; });
};
} // namespace

// The missing printer is noticed before the waiting dialog opens. The same text comes back in the
// result and in a single error toast.
TEST_F(EtichettePrintTest, WithoutALabelPrinterNothingIsSent) {
    const ApiLabelsPrintResult result = print(PrinterLabelArticoliType::none);

    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, "Nessuna stampante per etichette definita");
    EXPECT_TRUE(service.requests().empty());
    EXPECT_TRUE(erp.requests().empty());
    EXPECT_TRUE(context.waitingTexts.isEmpty());
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Nessuna stampante per etichette definita");
    EXPECT_EQ(context.toasts[0].kind, ViewContext::ToastKind::Error);
}

TEST_F(EtichettePrintTest, ThePointOfSaleServicePrintsTheRowsOnceBehindTheWaitingDialog) {
    const ApiLabelsPrintResult result = print(PrinterLabelArticoliType::orvane_pos);

    EXPECT_TRUE(result.result);
    ASSERT_EQ(service.prints().size(), 1u);
    expectBody(service.prints().front().body);
    EXPECT_TRUE(erp.requests().empty());
    EXPECT_EQ(context.waitingTexts, QStringList({"Attendere..."}));
    // Back at 0, so the dialog that was opened has also been closed.
    EXPECT_EQ(context.waitingOpen, 0);
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Etichette inviate in stampa");
    EXPECT_EQ(context.toasts[0].kind, ViewContext::ToastKind::Success);
    EXPECT_EQ(switches(), 0);
}

TEST_F(EtichettePrintTest, AFailingPointOfSaleServiceIsTriedOnceAndNeverMovesTheErpAddress) {
    // Read before the print, because the check is that the address stays the same, whichever it
    // was.
    const bool wasLocal = PrefManager::useLocalUrl();
    // Only the label service fails here. The ERP server stays reachable and must be neither asked
    // instead nor taken for the one that failed.
    service.setRefusingConnections(true);

    const ApiLabelsPrintResult result = print(PrinterLabelArticoliType::orvane_pos);

    EXPECT_FALSE(result.result);
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Si è verificato un errore");
    EXPECT_TRUE(erp.requests().empty());
    EXPECT_EQ(PrefManager::useLocalUrl(), wasLocal);
    EXPECT_EQ(switches(), 0);
}

TEST_F(EtichettePrintTest, TheErpServerPrintsTheRowsWhenChosen) {
    const ApiLabelsPrintResult result = print(PrinterLabelArticoliType::orvane_plus);

    // The server's message is printed on failure, since a bare false would not tell the reason.
    EXPECT_TRUE(result.result) << result.error_msg.toStdString();
    const auto requests = erp.requestsAt("/articolo/labels/print");
    ASSERT_EQ(requests.size(), 1u);
    // Both printers receive the same body, so one helper checks either.
    expectBody(requests.front().body);
    EXPECT_TRUE(service.requests().empty());
    EXPECT_EQ(context.waitingTexts, QStringList({"Attendere..."}));
}

TEST_F(EtichettePrintTest, ARefusalOfTheErpServerIsShownInRed) {
    // The status is 200 and the refusal is in the body, so success has to be judged by "result".
    // The server's own text then reaches the toast unchanged.
    erp.failWithStatus("/articolo/labels/print", 200, R"({"result":false,"error_msg":"Report inesistente"})");

    const ApiLabelsPrintResult result = print(PrinterLabelArticoliType::orvane_plus);

    EXPECT_FALSE(result.result);
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Report inesistente");
    EXPECT_EQ(context.toasts[0].kind, ViewContext::ToastKind::Error);
}
