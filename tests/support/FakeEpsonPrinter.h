#pragma once

#include "support/TestHttpPeer.h"

#include <QString>
#include <vector>

// A local Epson fiscal printer: takes the SOAP requests posted to "/cgi-bin/fpmate.cgi", records them and
// answers as the test chooses. It listens on 127.0.0.1 with an ephemeral port.
class FakeEpsonPrinter : public TestHttpPeer {
    Q_OBJECT
public:
    enum class Answer {
        Success,   // a "response" with success "true"
        ErrorCode, // success "false" with the code `errorCode`
        NoCode,    // success "false" without a code
        NotXml,    // a body that is not XML
        Empty,     // no body at all
        Nothing,   // the connection is cut without an answer
    };

    explicit FakeEpsonPrinter(QObject* parent = nullptr);

    // The host text of the preferences that reaches this printer: "127.0.0.1:<port>".
    QString host() const;
    void answerWith(Answer answer);

    std::vector<Request> received() const;

    QString errorCode = QStringLiteral("EPTR_REC_EMPTY");

private:
    Answer m_answer = Answer::Success;
};
