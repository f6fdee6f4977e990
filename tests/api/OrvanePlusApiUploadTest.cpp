/*
 * Runs the four upload calls of OrvanePlusApi against a fake ERP server and checks how each one
 * moves a record through its ledger. A call marks the record pending, posts the map, then confirms
 * with the outcome, and RecordingLedger notes both ledger steps so that a test can compare whole
 * lists. The kinds table gives the calls one signature, which lets a single test body run over the
 * four paths. Failures come back in two ways: a refused or unreachable upload as a result with
 * false and a text, an invalid id or a failing ledger as an exception out of the task.
 */
#include "api/OrvanePlusApi.h"
#include "api/UploadLedger.h"
#include "core/JsonTypeError.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/TaskOutcome.h"
#include "support/TestEnvironment.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// Records what the upload asked of the record's model; can be told to fail.
class RecordingLedger : public UploadLedger {
public:
    // The defaulted comparison lets a test check id, outcome and text of a whole list of
    // confirmations in one EXPECT_EQ.
    struct Confirmation {
        qint64 id;
        bool result;
        QString error;
        bool operator==(const Confirmation&) const = default;
    };

    // Throws before noting the id, so a refused record does not appear in pending. Being a
    // coroutine, it delivers the exception to whoever awaits the task.
    QCoro::Task<> setToPending(qint64 id) override {
        if (failPending)
            throw UserMessage(QStringLiteral("Dati locali non validi"));
        pending.push_back(id);
        co_return;
    }
    QCoro::Task<> confirmSending(qint64 id, ApiCommandResult result) override {
        // Noted before the possible throw, so a confirmation that fails still shows that it was
        // tried.
        confirmations.push_back({id, result.result, result.error_msg});
        // Counts down, so with 1 the first confirmation throws and a second would succeed; a
        // repeated attempt would then show as a further entry.
        if (failingConfirmations > 0) {
            --failingConfirmations;
            throw UserMessage(QStringLiteral("Scrittura non riuscita"));
        }
        co_return;
    }

    bool failPending = false;
    int failingConfirmations = 0;
    std::vector<qint64> pending;
    std::vector<Confirmation> confirmations;
};

using UploadCall = QCoro::Task<ApiCommandResult> (*)(UploadLedger&, QVariantMap);

// documentoSend yields an ApiSendDocResult, so its address does not fit UploadCall; this wrapper
// awaits it and returns the result as an ApiCommandResult. The ledger is held by reference and
// must outlive the task, while the map is taken by value and lives in the coroutine.
QCoro::Task<ApiCommandResult> sendDocument(UploadLedger& ledger, QVariantMap map) {
    auto sending = OrvanePlusApi::documentoSend(ledger, std::move(map));
    const ApiSendDocResult result = co_await std::move(sending);
    co_return result;
}

struct UploadKind {
    UploadCall call;
    QString path;
    QString invalidIdText;
};

// The paths are written as requestsAt looks them up, without the /mobile prefix that a call of
// route carries.
const std::vector<UploadKind> kinds = {
    {sendDocument, "/documento/send", "Id documento non valido"},
    {OrvanePlusApi::rilevazioneSend, "/rilevazione/send", "Id rilevazione non valido"},
    {OrvanePlusApi::incassiPagamentiSend, "/incpag/send", "Id incasso/pagamento non valido"},
    {OrvanePlusApi::turniSend, "/turni/send", "Id turno non valido"},
};

class UploadTest : public ::testing::Test {
protected:
    FakeErpServer server;
    // Built from server, so it must stay declared after it: members are constructed in this order
    // and destroyed in reverse.
    ErpTestCompany company{server};
    RecordingLedger ledger;
};
} // namespace

TEST_F(UploadTest, EachKindSendsTheMapAndMarksTheRecordSent) {
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.path.toStdString());
        // Hides the fixture's ledger so that each kind starts with empty lists; with a shared one
        // the second kind would find 5 pending twice.
        RecordingLedger ledger;
        const QVariantMap map = {{"id", 5}, {"guid", "g-5"}};
        const ApiCommandResult result = QCoro::waitFor(kind.call(ledger, map));
        EXPECT_TRUE(result.result);
        EXPECT_EQ(ledger.pending, std::vector<qint64>{5});
        // A null QString equals an empty one, so this asks for no error text, whichever of the two
        // the call gives.
        EXPECT_EQ(ledger.confirmations, (std::vector<RecordingLedger::Confirmation>{{5, true, QString()}}));
        const auto requests = server.requestsAt(kind.path);
        // Has to stop the test here, since front() below needs a request to exist.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().header("Content-Type"), "application/json");
        EXPECT_EQ(QJsonDocument::fromJson(requests.front().body).object().value("guid").toString(), "g-5");
    }
    EXPECT_EQ(server.documentiRicevuti.size(), 1);
    EXPECT_EQ(server.turniRicevuti.size(), 1);
}

TEST_F(UploadTest, AnInvalidIdFailsWithTheKindsTextBeforeAnythingChanges) {
    // The twelve calls, four kinds by three maps, share the fixture's ledger and server, so the
    // emptiness checks at the end cover them together.
    for (const auto& kind : kinds) {
        for (const QVariantMap& map : {QVariantMap{{"id", 0}}, QVariantMap{{"id", -3}}, QVariantMap{}}) {
            // The outcome keeps the exception of the finished task, and rethrow raises it here. A
            // call that succeeded would run on to ADD_FAILURE.
            const auto outcome = waitForOutcome(kind.call(ledger, map));
            try {
                outcome.rethrow();
                ADD_FAILURE() << "no failure for " << kind.path.toStdString();
            } catch (const UserMessage& e) {
                EXPECT_EQ(e.text(), kind.invalidIdText);
            }
        }
    }
    // An id held as text is not converted to the number 5: it fails as a wrong type, not with the
    // kind's invalid id text.
    const auto textId = waitForOutcome(OrvanePlusApi::turniSend(ledger, {{"id", "5"}}));
    EXPECT_THROW(textId.rethrow(), JsonTypeError);
    EXPECT_TRUE(ledger.pending.empty());
    EXPECT_TRUE(ledger.confirmations.empty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(UploadTest, AFailedUploadLeavesTheRecordToSendWithTheErrorText) {
    server.setRefusingConnections(true);
    // An unreachable server does not throw out of the call; the failure arrives as a result with
    // false, and the ledger is still told.
    const ApiSendDocResult result = QCoro::waitFor(OrvanePlusApi::documentoSend(ledger, {{"id", 8}}));
    EXPECT_FALSE(result.result);
    EXPECT_EQ(ledger.pending, std::vector<qint64>{8});
    EXPECT_EQ(ledger.confirmations,
              (std::vector<RecordingLedger::Confirmation>{{8, false, "Connessione al server fallita"}}));
}

TEST_F(UploadTest, ARefusedUploadCarriesTheServersText) {
    server.route("POST", "/mobile/turni/send",
                 [](const FakeErpServer::Request&) { return FakeErpServer::refused("Turno già chiuso"); });
    const ApiCommandResult result = QCoro::waitFor(OrvanePlusApi::turniSend(ledger, {{"id", 2}}));
    EXPECT_FALSE(result.result);
    EXPECT_EQ(ledger.confirmations,
              (std::vector<RecordingLedger::Confirmation>{{2, false, "Turno già chiuso"}}));
}

TEST_F(UploadTest, AFailingLedgerAroundTheUpload) {
    ledger.failPending = true;
    EXPECT_TRUE(waitForOutcome(OrvanePlusApi::rilevazioneSend(ledger, {{"id", 4}})).error);
    EXPECT_TRUE(server.requests().empty());

    // A record the server took but that cannot be marked sent is not queued to be sent again: the
    // call fails and the record stays as being sent.
    ledger.failPending = false;
    // The id 4 is reused, yet confirmations is still empty here because the first call ended at
    // setToPending. The single entry below therefore belongs to this second call.
    ledger.failingConfirmations = 1;
    EXPECT_TRUE(waitForOutcome(OrvanePlusApi::rilevazioneSend(ledger, {{"id", 4}})).error);
    EXPECT_EQ(ledger.confirmations, (std::vector<RecordingLedger::Confirmation>{{4, true, QString()}}));
    EXPECT_EQ(server.requestsAt("/rilevazione/send").size(), 1u);
}
