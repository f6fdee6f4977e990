#pragma once

#include "support/TestHttpPeer.h"

#include <QJsonObject>
#include <optional>
#include <vector>

// A Sentry-compatible error-report endpoint: accepts envelopes posted to "/api/<project>/envelope/"
// and answers with the event id.
class ErrorReportPeer : public TestHttpPeer {
    Q_OBJECT
public:
    // One event envelope as it arrived.
    struct Envelope {
        QJsonObject header;
        QJsonObject itemHeader;
        QJsonObject payload;
    };

    explicit ErrorReportPeer(QObject* parent = nullptr);

    // A DSN that points here, with a fixed public key.
    QString dsn(const QString& projectId = QStringLiteral("42")) const;
    static QString publicKey() { return QStringLiteral("0123456789abcdef0123456789ABCDEF"); }

    // The envelope's header line, item header line and payload; none unless all three are JSON
    // objects and the payload has the length its item header gives.
    static std::optional<Envelope> parse(const QByteArray& body);
};
