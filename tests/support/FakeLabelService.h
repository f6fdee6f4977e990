#pragma once

#include "support/TestHttpPeer.h"

#include <QJsonObject>
#include <QString>
#include <vector>

// A local point-of-sale label service: answers "/remote/labels/print" with {"result", "error_msg"}
// and records what it received. It listens on 127.0.0.1 with an ephemeral port, and on the
// service's default port when asked.
class FakeLabelService : public TestHttpPeer {
    Q_OBJECT
public:
    static constexpr quint16 defaultPort = 3437;

    explicit FakeLabelService(QObject* parent = nullptr);

    // The host text of the preferences that reaches this service: "127.0.0.1:<port>".
    QString host() const;
    // Also listens on 127.0.0.1:3437; false when that port is taken.
    bool listenOnDefaultPort();

    void failWithStatus(int status, const QByteArray& body = {});
    void delay(int delayMs);

    std::vector<Request> prints() const { return requestsTo(printPath()); }
    static QString printPath() { return QStringLiteral("/remote/labels/print"); }

    // The answer's "result" and "error_msg".
    bool printResult = true;
    QString printError;
};
