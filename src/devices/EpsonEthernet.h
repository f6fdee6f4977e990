#pragma once

#include "api/TransferTimeouts.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// The SOAP web service of the Epson fiscal printer. One client serves every request of the run.
class EpsonEthernet {
public:
    static constexpr TransferTimeouts::Limits defaultLimits{
        std::chrono::seconds(10), std::chrono::seconds(20), std::chrono::seconds(20)};
    static const QString path;
    static const QString connectionFailed;
    static const QString unknownError;

    explicit EpsonEthernet(TransferTimeouts::Limits limits = defaultLimits);
    ~EpsonEthernet();
    EpsonEthernet(const EpsonEthernet&) = delete;
    EpsonEthernet& operator=(const EpsonEthernet&) = delete;

    // Posts the request to the printer at `host` (as typed in the settings); yields the printer's error
    // text, empty when it succeeded. A failure of the transport or an answer that is not XML yield
    // "Connessione fallita"; an answer without a body yields `emptyReply`.
    QCoro::Task<QString> sendToRC(QString host, QByteArray xml, QString emptyReply = connectionFailed);

    // The error text of an answer: empty on success, else its "code" or "Errore sconosciuto"; none when
    // the answer is not XML.
    static std::optional<QString> replyError(const QByteArray& reply);

private:
    TransferTimeouts::Limits m_limits;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
