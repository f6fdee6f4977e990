/*
 * Plays a fiscal printer that answers each command with the kind of reply chosen through
 * answerWith(), which stays in force until the next call. Five kinds are told apart by the
 * response the handler builds; a cut connection is a fault injected into the HTTP peer instead.
 */
#include "support/FakeEpsonPrinter.h"

namespace {
const QString fpmate = QStringLiteral("/cgi-bin/fpmate.cgi");

QByteArray envelope(const QByteArray& response) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>" +
           response + "</soapenv:Body></soapenv:Envelope>";
}
} // namespace

FakeEpsonPrinter::FakeEpsonPrinter(QObject* parent) : TestHttpPeer(parent) {
    route("POST", fpmate, [this](const Request&) {
        Response response;
        response.contentType = "text/xml";
        switch (m_answer) {
        case Answer::Success:
            response.body = envelope("<response success=\"true\" code=\"\" status=\"2\">"
                                     "<addInfo><elementList>lastCommand</elementList></addInfo></response>");
            break;
        case Answer::ErrorCode:
            // The code is read when the request arrives, so errorCode may also be set after
            // answerWith().
            response.body =
                envelope("<response success=\"false\" code=\"" + errorCode.toUtf8() + "\" status=\"2\"/>");
            break;
        case Answer::NoCode:
            response.body = envelope("<response success=\"false\" status=\"2\"/>");
            break;
        case Answer::NotXml:
            response.contentType = "text/plain";
            response.body = "fpmate: service unavailable";
            break;
        // The body stays as a new Response has it. For Nothing the fault set in answerWith() does
        // the work, so there is nothing to build here.
        case Answer::Empty:
        case Answer::Nothing:
            break;
        }
        return response;
    });
}

QString FakeEpsonPrinter::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void FakeEpsonPrinter::answerWith(Answer answer) {
    m_answer = answer;
    // Without this, the Drop fault from an earlier Nothing could still cut the connection after a
    // change to Success.
    clearFaults();
    if (answer == Answer::Nothing)
        injectFault(fpmate, Fault{Fault::Kind::Drop});
}

std::vector<TestHttpPeer::Request> FakeEpsonPrinter::received() const {
    return requestsTo(fpmate);
}
