/*
 * Posts XML commands to an Epson receipt printer over HTTP and reduces the outcome to one text,
 * empty on success and otherwise an error to show or the printer's own code. sendToRC judges the
 * transfer first, and only a complete answer reaches replyError, which reads the printer's verdict
 * from the XML.
 */
#include "devices/EpsonEthernet.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QXmlStreamReader>

const QString EpsonEthernet::path = QStringLiteral("/cgi-bin/fpmate.cgi");
const QString EpsonEthernet::connectionFailed = QStringLiteral("Connessione fallita");
const QString EpsonEthernet::unknownError = QStringLiteral("Errore sconosciuto");

namespace {
struct LaterDeleter {
    // The reply may still be delivering its signals when the coroutine lets go of it.
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
} // namespace

EpsonEthernet::EpsonEthernet(TransferTimeouts::Limits limits)
    : m_limits(limits), m_manager(std::make_unique<QNetworkAccessManager>()) {}

EpsonEthernet::~EpsonEthernet() = default;

QCoro::Task<QString> EpsonEthernet::sendToRC(QString host, QByteArray xml, QString emptyReply) {
    // The scheme and path are added here, so the host must come bare, with at most a port.
    QNetworkRequest request(QUrl(QStringLiteral("http://") + host + path));
    request.setRawHeader("content-Type", "text/xml");
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(m_manager->post(request, xml));
    const auto* timeouts = new TransferTimeouts(reply.get(), m_limits, !xml.isEmpty());
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP answer the status attribute is missing and converts to 0, which the range
    // check also counts as a failure.
    if (timeouts->expired() || reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        co_return connectionFailed;
    const QByteArray answer = reply->readAll();
    // What a bodiless answer means is up to the caller, who passes the text for it.
    if (answer.isEmpty())
        co_return emptyReply;
    // No value means the XML was malformed, which is reported like a broken connection.
    co_return replyError(answer).value_or(connectionFailed);
}

std::optional<QString> EpsonEthernet::replyError(const QByteArray& reply) {
    QXmlStreamReader reader(reply);
    std::optional<QXmlStreamAttributes> response;
    // Reads on to the end even after the response element is found, so that an answer cut off
    // later still counts as malformed. Only the first such element is kept.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!response && reader.isStartElement() && reader.qualifiedName() == QLatin1String("response"))
            response = reader.attributes();
    }
    if (reader.hasError())
        return std::nullopt;
    if (!response)
        return unknownError;
    if (response->value(QLatin1String("success")) == QLatin1String("true"))
        return QStringLiteral("");
    // A refusal without a code must not read as success.
    const QString code = response->value(QLatin1String("code")).toString();
    return code.isEmpty() ? unknownError : code;
}
