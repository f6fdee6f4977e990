/*
 * Serves one print route whose answer is built from the public fields at each request, so a test
 * can change the outcome between prints.
 */
#include "support/FakeLabelService.h"

#include <QHostAddress>

FakeLabelService::FakeLabelService(QObject* parent) : TestHttpPeer(parent) {
    route("POST", printPath(), [this](const Request&) {
        QJsonObject answer{{QStringLiteral("result"), printResult}};
        // A null text leaves the key out of the answer; an empty but non-null one is still sent.
        if (!printError.isNull())
            answer.insert(QStringLiteral("error_msg"), printError);
        return Response::json(answer);
    });
}

QString FakeLabelService::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

bool FakeLabelService::listenOnDefaultPort() {
    return listen(QHostAddress::LocalHost, defaultPort) != 0;
}

void FakeLabelService::failWithStatus(int status, const QByteArray& body) {
    injectFault(printPath(), Fault{Fault::Kind::Status, 0, status, false, body});
}

void FakeLabelService::delay(int delayMs) {
    injectFault(printPath(), Fault{Fault::Kind::Delay, delayMs});
}
