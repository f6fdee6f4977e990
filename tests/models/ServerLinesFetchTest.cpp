/*
 * Runs the fetch calls of SchedaContabile and AnalisiPeriodica against a fake server and checks
 * the answers they hand back. Each test first sets the server's rows or failure, then awaits the
 * fetch and looks at result, items and error_msg. Failures arrive as an answer with result false
 * and a text, not as an exception. Some tests also read the recorded requests to see what was
 * sent.
 */
#include "models/AnalisiPeriodica.h"
#include "models/SchedaContabile.h"

#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/WaitForTask.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
class ServerLinesFetchTest : public ::testing::Test {
protected:
    // Must stay declared before company, which is built from it: members are constructed in
    // declaration order and destroyed in reverse.
    FakeErpServer server;
    ErpTestCompany company{server};
};

const OVDateTime from = OVDateTime::local(2024, 1, 1);
// The period runs to the last second of 31 March rather than to its midnight.
const OVDateTime to = OVDateTime::local(2024, 3, 31, 23, 59, 59);
} // namespace

TEST_F(ServerLinesFetchTest, LedgerCardAnswerGivesItsLines) {
    server.schedaContabile = QJsonArray{
        QJsonObject{{"recordType", "IN"}, {"dare", 150.0}, {"causaleDesc", "Saldo iniziale"}},
        QJsonObject{{"serialeDoc", "DOC1"},
                    {"dataDoc", "2024-02-10T00:00:00"},
                    {"numeroDoc", 12},
                    {"avere", 40.5},
                    {"tipologia", ""},
                    {"flagExtra", true}},
    };

    const auto answer = waitForTask(SchedaContabile::fetch("C", "00012", {{"anno", 2024}}));

    ASSERT_TRUE(answer.result);
    ASSERT_EQ(answer.items.size(), 2);
    EXPECT_TRUE(answer.items[0].recordType.isSaldoIniziale());
    EXPECT_EQ(answer.items[0].dare, 150.0);
    EXPECT_EQ(answer.items[0].causaleDesc, "Saldo iniziale");
    EXPECT_EQ(answer.items[1].serialeDoc, "DOC1");
    EXPECT_EQ(answer.items[1].dataDoc, OVDateTime::local(2024, 2, 10));
    EXPECT_EQ(answer.items[1].numeroDoc, 12.0);
    EXPECT_EQ(answer.items[1].avere, 40.5);
    EXPECT_EQ(answer.items[1].tipologia, "N");
    EXPECT_TRUE(answer.items[1].flagExtra);
    // The party code keeps its leading zeros in the query, and the entries of the extra map, here
    // anno, are sent beside it.
    const auto request = server.requestsAt("/clientefornitore/schedacontabile").at(0);
    EXPECT_EQ(request.query.queryItemValue("clienteFornitore"), "00012");
    EXPECT_EQ(request.query.queryItemValue("anno"), "2024");
}

TEST_F(ServerLinesFetchTest, MalformedElementFailsTheWholeAnswer) {
    const struct {
        const char* name;
        QJsonValue element;
    } cases[] = {{"not an object", QJsonValue(7)},
                 {"wrong kind", QJsonObject{{"causale", QJsonArray{"FT"}}}}};
    for (const auto& c : cases) {
        // The first element is valid, so an empty list below shows that one bad element discards
        // the whole answer instead of being skipped.
        server.schedaContabile = QJsonArray{QJsonObject{{"dare", 1.0}}, c.element};

        const auto answer = waitForTask(SchedaContabile::fetch("C", "00012", {}));

        EXPECT_FALSE(answer.result) << c.name;
        EXPECT_TRUE(answer.items.isEmpty()) << c.name;
        EXPECT_TRUE(answer.error_msg.startsWith("Valore non valido"))
            << c.name << ": " << answer.error_msg.toStdString();
    }
}

TEST_F(ServerLinesFetchTest, RefusalAndTransportFailureKeepTheirTexts) {
    // Despite status 500 the body is still read, and its error_msg reaches the caller unchanged.
    // The dropped connection further down has no body, so there the text is a fixed one.
    server.failWithStatus("/clientefornitore/schedacontabile", 500,
                          R"({"result": false, "error_msg": "Cliente inesistente"})", true);
    auto answer = waitForTask(SchedaContabile::fetch("C", "99999", {}));
    EXPECT_FALSE(answer.result);
    EXPECT_EQ(answer.error_msg, "Cliente inesistente");

    server.dropConnection("/statistiche/analisiperiodica/clienti");
    const auto analysis = waitForTask(AnalisiPeriodica::fetch("clienti", from, to, false));
    EXPECT_FALSE(analysis.result);
    EXPECT_EQ(analysis.error_msg, "Connessione al server fallita");
}

TEST_F(ServerLinesFetchTest, AnalysisAnswerGivesItsLinesWithTheirFigures) {
    server.analisi["clienti"] = QJsonArray{
        QJsonObject{{"code", "C00012"},
                    {"description", "Rossi Mario"},
                    {"venduto", 100.0},
                    {"costo", 80.0},
                    {"count", 3},
                    {"ricavo", 20.0},
                    {"media", 33.33}},
    };

    const auto answer = waitForTask(AnalisiPeriodica::fetch("clienti", from, to, true));

    ASSERT_TRUE(answer.result);
    ASSERT_EQ(answer.items.size(), 1);
    EXPECT_EQ(answer.items[0].description, "Rossi Mario");
    EXPECT_EQ(answer.items[0].count, 3);
    EXPECT_DOUBLE_EQ(answer.items[0].margine(), 20);
    // Sales of 100 at a cost of 80 leave 20. The markup is measured on the cost, 20 / 80 = 25
    // percent; measured on sales it would be 20.
    EXPECT_DOUBLE_EQ(answer.items[0].ricarico(), 25);
    EXPECT_EQ(server.requestsAt("/statistiche/analisiperiodica/clienti").size(), 1u);
}

TEST_F(ServerLinesFetchTest, AnalysisElementOfTheWrongKindFailsTheCall) {
    // A count must be a whole number: 3 is accepted in the test above, while 2.5 is refused. The
    // error text names the key, the expected kind and the kind found.
    server.analisi["sedi"] = QJsonArray{QJsonObject{{"count", 2.5}}};

    const auto answer = waitForTask(AnalisiPeriodica::fetch("", from, to, false));

    EXPECT_FALSE(answer.result);
    EXPECT_TRUE(answer.items.isEmpty());
    EXPECT_EQ(answer.error_msg, "Valore non valido per \"count\": atteso intero, trovato double");
}
