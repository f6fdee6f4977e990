/*
 * Sends fiscal printer requests with EpsonEthernet to a fake printer and checks both sides: the
 * request that arrives and the error text made from the answer. An empty text means success;
 * otherwise it is the printer's code or an Italian message. The tests also cover the reading of
 * replies alone, an absent and a slow printer, and how EpsonRequest deals with characters that XML
 * does not allow.
 */
#include "devices/EpsonEthernet.h"

#include "core/UserMessage.h"
#include "devices/EpsonRequest.h"
#include "support/FakeEpsonPrinter.h"
#include "support/WaitForTask.h"

#include <QElapsedTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <memory>

namespace {
using Answer = FakeEpsonPrinter::Answer;

// A complete request, which the first test expects to arrive byte for byte.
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

// The text in emptyReply is what sendToRC is told to return when the answer has no body. The two
// rows with Answer::Empty differ only in it, and so do their results.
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
    // The result has three kinds: no value when the reply is not well-formed XML, an empty text
    // for success, and an error text otherwise. The first response element in document order
    // decides, however deep it lies. Only the exact "true" is success, so "TRUE" is a refusal
    // without a code. An unclosed element gives no value even though its success attribute was
    // readable.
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
    // A printer is started only to get a usable address and then destroyed, so that nothing
    // listens there.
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
    // The time limits stay well below the delay of 2000 ms, so the call has to end before the
    // answer comes.
    EpsonEthernet epson({milliseconds(1000), milliseconds(200), milliseconds(200)});
    QElapsedTimer elapsed;
    elapsed.start();

    EXPECT_EQ(waitForTask(epson.sendToRC(printer.host(), closing)), "Connessione fallita");
    // Below the delay, which shows that the call gave up by itself instead of waiting for the late
    // answer.
    EXPECT_LT(elapsed.elapsed(), 1500);
    // The request arrived once: a timeout does not send it again, which could make a printer carry
    // it out twice.
    EXPECT_EQ(printer.received().size(), 1u);
}

// A value may hold half of a surrogate pair on its own (a description the server sent as "\ud800"):
// it reaches the printer as a blank, in a body that is XML, while a whole pair stays as it is.
TEST(EpsonEthernetTest, CharactersXmlCannotCarryReachThePrinterAsBlanks) {
    // The lone halves are added as QChar because a C++ string literal cannot name a surrogate.
    // Four characters become blanks: 0xD800, 0xDC00, 0xFFFF and the final 0xD83D. The three blanks
    // before the emoji are 0xDC00, 0xFFFF and the space that was already in the text.
    const QString text = QStringLiteral("Caff") + QChar(0xD800) + QStringLiteral("\u00E8") + QChar(0xDC00) +
                         QChar(0xFFFF) + QStringLiteral(" \U0001F642 fine") + QChar(0xD83D);
    EpsonRequest request;
    request.begin(QStringLiteral("printerNonFiscal"));
    request.element(QStringLiteral("printNormal"),
                    {{QStringLiteral("Font"), QStringLiteral("1")}, {QStringLiteral("Text"), text}});
    FakeEpsonPrinter printer;
    EpsonEthernet epson;

    EXPECT_EQ(waitForTask(epson.sendToRC(printer.host(), request.finish())), QString(""));

    const auto received = printer.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().body.toStdString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope "
              "xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><printerNonFiscal>"
              "<printNormal Font=\"1\" Text=\"Caff \xC3\xA8   \xF0\x9F\x99\x82 fine \"/>"
              "</printerNonFiscal></s:Body></s:Envelope>");
    // The loop also ends at the first error, since atEnd is then true, and the check after it
    // tells the two apart.
    QXmlStreamReader reader(received.front().body);
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

TEST(EpsonEthernetTest, ARequestTheWriterCouldNotWriteWholeIsRefused) {
    EpsonRequest request;
    // In an element name the lone half is not replaced by a blank. The call itself does not throw;
    // the failure comes out in finish, so no broken request leaves the writer.
    request.begin(QStringLiteral("printerNonFiscal") + QChar(0xDC00));
    try {
        request.finish();
        ADD_FAILURE() << "a broken request was given";
    } catch (const UserMessage& refusal) {
        EXPECT_EQ(refusal.text(), "Richiesta non valida per la stampante fiscale");
    }
}
} // namespace
