/*
 * Checks which Italian text a failed request ends up with. The fixture sends a short GET to a fake
 * server told to misbehave, catches the failure as an exception and passes it to _errorToString,
 * whose text the tests compare. Faults have to be set before the request starts. The last test
 * goes through a complete API call instead, where the same text arrives inside the result record.
 */
#include "support/ErpTestCompany.h"
#include "api/OrvanePlusApi.h"
#include "core/JsonTypeError.h"
#include "support/FakeErpServer.h"
#include "support/TaskOutcome.h"
#include "support/TestEnvironment.h"

#include <QCoroTask>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class ErrorTextTest : public ::testing::Test {
protected:
    // The text of the failure a short GET of "/ping" ends in.
    QString textOfFailingGet(ErpRequest::ResponseType type = ErpRequest::ResponseType::Text) {
        // Retry is off, so the text belongs to this one attempt and not to a repeat on another
        // address. The 300 ms limit is what makes a reply delayed by 2000 ms count as a failure.
        auto outcome = waitForOutcome(OrvanePlusApi::current()->_get(
            QStringLiteral("/ping"), {.receiveTimeout = 300ms, .responseType = type, .retry = false}));
        EXPECT_TRUE(outcome.error);
        return OrvanePlusApi::_errorToString(outcome.error);
    }

    // Declared before the company, which is built from it, so the server is also destroyed after
    // it.
    FakeErpServer server;
    ErpTestCompany company{server};
};
} // namespace

TEST_F(ErrorTextTest, TransportFailuresAndErrorAnswersMapToItalianTexts) {
    struct Case {
        const char* what;
        std::function<void(FakeErpServer&)> arrange;
        QString text;
    };
    // Code and body are captured by value because the returned function runs after this call has
    // ended.
    const auto status = [](int code, QByteArray body) {
        return [code, body](FakeErpServer& s) {
            s.failWithStatus(QStringLiteral("/ping"), code, body);
        };
    };
    // The body decides more than the status: a 500 with error_msg shows that message, while a 500
    // with an empty object or blank body gives the invalid answer text. A JSON list parses but is
    // no object, and gets the connection text instead.
    const std::vector<Case> cases = {
        {"receive time-out", [](FakeErpServer& s) { s.delay(QStringLiteral("/ping"), 2000); },
         "Connessione al server fallita"},
        {"refused connection", [](FakeErpServer& s) { s.setRefusingConnections(true); },
         "Connessione al server fallita"},
        {"dropped connection", [](FakeErpServer& s) { s.dropConnection(QStringLiteral("/ping")); },
         "Connessione al server fallita"},
        {"object with error_msg", status(500, R"({"result":false,"error_msg":"Magazzino chiuso"})"),
         "Magazzino chiuso"},
        {"object without error_msg", status(500, R"({"result":false})"), "Risposta non valida dal server"},
        {"object with null error_msg", status(400, R"({"error_msg":null})"),
         "Risposta non valida dal server"},
        {"empty body", status(500, ""), "Risposta non valida dal server"},
        {"blank body", status(500, "  \n"), "Risposta non valida dal server"},
        {"the text 404", status(404, "404"), "Server non disponibile"},
        {"a JSON list", status(500, "[1,2]"), "Connessione al server fallita"},
        {"not JSON", status(502, "<html>Bad gateway</html>"), "Risposta non valida dal server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own server, so no fault leaks into the next. The GET goes through the
        // current API, so it must follow the creation of freshCompany.
        FakeErpServer fresh;
        ErpTestCompany freshCompany(fresh);
        c.arrange(fresh);
        EXPECT_EQ(textOfFailingGet(), c.text);
    }
}

TEST_F(ErrorTextTest, AnErrorAnswerAskedForAsBytesIsNotReadable) {
    // This same kind of body yields its error_msg when asked for as text.
    server.failWithStatus(QStringLiteral("/ping"), 500, R"({"error_msg":"Magazzino chiuso"})");
    EXPECT_EQ(textOfFailingGet(ErpRequest::ResponseType::Bytes),
              QStringLiteral("Risposta non valida dal server"));
}

TEST_F(ErrorTextTest, OtherFailuresGiveTheirOwnText) {
    // A null exception pointer is accepted and gives the generic text.
    EXPECT_EQ(OrvanePlusApi::_errorToString(nullptr), QStringLiteral("Errore generico"));
    EXPECT_EQ(OrvanePlusApi::_errorToString(
                  std::make_exception_ptr(UserMessage(QStringLiteral("Codice mancante")))),
              QStringLiteral("Codice mancante"));
    const JsonTypeError typeError(QStringLiteral("result"), QStringLiteral("booleano"),
                                  QStringLiteral("QString"));
    EXPECT_EQ(OrvanePlusApi::_errorToString(std::make_exception_ptr(typeError)),
              QString::fromUtf8(typeError.what()));
}

TEST_F(ErrorTextTest, ACallGivesTheServersTextOfAnErrorAnswer) {
    server.failWithStatus(QStringLiteral("/extra/delete"), 500,
                          R"({"result":false,"error_msg":"Operazione negata"})");
    const ApiCommandResult result = QCoro::waitFor(OrvanePlusApi::deleteExtra());
    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, QStringLiteral("Operazione negata"));
}
