#pragma once

#include "api/ErpTransportError.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <optional>

class QNetworkReply;

// Qt has a single inactivity time-out per transfer; the ERP client needs three. This watchdog
// follows the reply through its phases (connecting, sending the body, waiting for and reading the
// answer), arms the matching limit for each and aborts the reply when one runs out.
class TransferTimeouts : public QObject {
    Q_OBJECT
public:
    struct Limits {
        std::chrono::milliseconds connect;
        std::chrono::milliseconds send;
        std::chrono::milliseconds receive;
    };

    // Becomes a child of the reply. `uploadsBody`: the request has a body of at least one byte.
    TransferTimeouts(QNetworkReply* reply, Limits limits, bool uploadsBody);

    // The limit that ran out, if any.
    std::optional<ErpTransportError::Kind> expired() const { return m_expired; }

private:
    enum class Phase { Connecting, Sending, Receiving };

    void enter(Phase phase);
    void onUploadProgress(qint64 sent, qint64 total);
    void onTimeout();

    QNetworkReply* m_reply;
    Limits m_limits;
    Phase m_phase = Phase::Connecting;
    QTimer m_timer;
    std::optional<ErpTransportError::Kind> m_expired;
};
