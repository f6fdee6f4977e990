#include "devices/EpsonEthernet.h"

#include "support/FakeEpsonPrinter.h"
#include "support/WaitForTask.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {
using Answer = FakeEpsonPrinter::Answer;

const QByteArray closing =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
    "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><printerFiscalReport>"
    "<printXZReport operator=\"1\"/></printerFiscalReport></s:Body></s:Envelope>";

TEST(EpsonEthernetTest, PostsTheRequestAsXmlToTheServiceOfThePrinter) {
    FakeEpsonPrinter printer;
    EpsonEthernet epson;

    EXPECT_EQ(waitForTask(epson.sendToRC(printer.host(), closing)), QString(""));
    const auto received = printer.received();
    ASSERT_EQ(received.size(), 1u);
    const auto& request = received.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "text/xml");
    EXPECT_EQ(request.body, closing);
}

struct AnswerCase {
    Answer answer;
    QString emptyReply;
    QString expected;
};

class EpsonAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(EpsonAnswerTest, TheAnswerGivesTheErrorText) {
    FakeEpsonPrinter printer;
    printer.answerWith(GetParam().answer);
    EpsonEthernet epson;
    EXPECT_EQ(waitForTask(epson.sendToRC(printer.host(), closing, GetParam().emptyReply)),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EpsonAnswerTest,
    ::testing::Values(AnswerCase{Answer::Success, EpsonEthernet::connectionFailed, ""},
                      AnswerCase{Answer::ErrorCode, EpsonEthernet::connectionFailed, "EPTR_REC_EMPTY"},
                      AnswerCase{Answer::NoCode, EpsonEthernet::connectionFailed, "Errore sconosciuto"},
                      AnswerCase{Answer::NotXml, EpsonEthernet::connectionFailed, "Connessione fallita"},
                      AnswerCase{Answer::Nothing, EpsonEthernet::connectionFailed, "Connessione fallita"},
                      AnswerCase{Answer::Empty, EpsonEthernet::connectionFailed, "Connessione fallita"},
                      AnswerCase{Answer::Empty, EpsonEthernet::unknownError, "Errore sconosciuto"}));

TEST(EpsonEthernetTest, ReplyErrorReadsTheFirstResponseElement) {
    struct Case {
        QByteArray reply;
        std::optional<QString> error;
    } cases[] = {
        {"<r><response success=\"true\"/><response success=\"false\" code=\"X\"/></r>", QString("")},
        {"<r><a><response success=\"false\" code=\"PRINTER ERROR\"/></a><response success=\"true\"/></r>",
         QString("PRINTER ERROR")},
        // A refusal with an empty code is still a refusal.
        {"<response success=\"false\" code=\"\"/>", QString("Errore sconosciuto")},
        {"<response success=\"TRUE\"/>", QString("Errore sconosciuto")},
        {"<Envelope><Body/></Envelope>", QString("Errore sconosciuto")},
        {"<response success=\"true\">", std::nullopt},
        {"OK", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EpsonEthernet::replyError(c.reply), c.error) << c.reply.constData();
}

TEST(EpsonEthernetTest, NoPrinterListeningFailsToConnect) {
    auto gone = std::make_unique<FakeEpsonPrinter>();
    const QString host = gone->host();
    gone.reset();
    EpsonEthernet epson;
    EXPECT_EQ(waitForTask(epson.sendToRC(host, closing)), "Connessione fallita");
}

TEST(EpsonEthernetTest, APrinterThatDoesNotAnswerInTimeFails) {
    FakeEpsonPrinter printer;
    printer.injectFault("/cgi-bin/fpmate.cgi", {TestHttpPeer::Fault::Kind::Delay, 2000});
    using std::chrono::milliseconds;
    EpsonEthernet epson({milliseconds(1000), milliseconds(200), milliseconds(200)});
    QElapsedTimer elapsed;
    elapsed.start();

    EXPECT_EQ(waitForTask(epson.sendToRC(printer.host(), closing)), "Connessione fallita");
    EXPECT_LT(elapsed.elapsed(), 1500);
    EXPECT_EQ(printer.received().size(), 1u);
}
} // namespace
