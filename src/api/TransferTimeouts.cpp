#include "api/TransferTimeouts.h"

#include <QNetworkReply>

TransferTimeouts::TransferTimeouts(QNetworkReply* reply, Limits limits, bool uploadsBody)
    : QObject(reply), m_reply(reply), m_limits(limits) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TransferTimeouts::onTimeout);
    connect(reply, &QNetworkReply::uploadProgress, this, &TransferTimeouts::onUploadProgress);
    // Qt reports the request sent once its head is out; a body may still be on its way.
    if (!uploadsBody)
        connect(reply, &QNetworkReply::requestSent, this, [this] { enter(Phase::Receiving); });
    // Every piece of the answer restarts the receive limit: it bounds the silence between receipts.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { enter(Phase::Receiving); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this] { enter(Phase::Receiving); });
    connect(reply, &QNetworkReply::redirected, this, [this] { enter(Phase::Connecting); });
    connect(reply, &QNetworkReply::finished, &m_timer, &QTimer::stop);
    enter(Phase::Connecting);
}

void TransferTimeouts::enter(Phase phase) {
    if (m_expired || m_reply->isFinished())
        return;
    m_phase = phase;
    switch (phase) {
    case Phase::Connecting:
        m_timer.start(m_limits.connect);
        break;
    case Phase::Sending:
        m_timer.start(m_limits.send);
        break;
    case Phase::Receiving:
        m_timer.start(m_limits.receive);
        break;
    }
}

void TransferTimeouts::onUploadProgress(qint64 sent, qint64 total) {
    // The first body bytes leaving prove the connection stands; the last ones end the sending.
    if (total > 0 && sent >= total)
        enter(Phase::Receiving);
    else if (m_phase == Phase::Connecting && sent > 0)
        enter(Phase::Sending);
}

void TransferTimeouts::onTimeout() {
    switch (m_phase) {
    case Phase::Connecting:
        m_expired = ErpTransportError::Kind::ConnectTimeout;
        break;
    case Phase::Sending:
        m_expired = ErpTransportError::Kind::SendTimeout;
        break;
    case Phase::Receiving:
        m_expired = ErpTransportError::Kind::ReceiveTimeout;
        break;
    }
    m_reply->abort();
}
