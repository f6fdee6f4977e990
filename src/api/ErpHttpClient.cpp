#include "api/ErpHttpClient.h"

#include "api/ErpQueryEncoder.h"
#include "api/TransferTimeouts.h"
#include "core/Globals.h"

#include <QCoroNetworkReply>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace {
constexpr int maxRedirects = 5;

QByteArray verb(ErpRequest::Method method) {
    switch (method) {
    case ErpRequest::Method::Get:
        return "GET";
    case ErpRequest::Method::Post:
        return "POST";
    case ErpRequest::Method::Delete:
        return "DELETE";
    }
    return "GET";
}

ErpTransportError::Kind kindOf(QNetworkReply::NetworkError error) {
    using Kind = ErpTransportError::Kind;
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return Kind::HostLookupFailed;
    case QNetworkReply::ConnectionRefusedError:
        return Kind::ConnectionRefused;
    // Failures of the exchange itself rather than of the socket: the peer closed the connection
    // before answering, spoke something else than HTTP, redirected too often, failed the handshake.
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::UnknownServerError:
    case QNetworkReply::UnknownContentError:
        return Kind::Unknown;
    default:
        return Kind::ConnectionFailed;
    }
}

// Qt drops a header whose value is null; an unknown value is still sent, empty.
QByteArray headerValue(const QString& text) {
    const QByteArray value = text.toUtf8();
    return value.isNull() ? QByteArray("") : value;
}

QString kindText(ErpTransportError::Kind kind) {
    using Kind = ErpTransportError::Kind;
    switch (kind) {
    case Kind::ConnectTimeout:
        return QStringLiteral("Connection timeout");
    case Kind::SendTimeout:
        return QStringLiteral("Send timeout");
    case Kind::ReceiveTimeout:
        return QStringLiteral("Receive timeout");
    case Kind::BadResponse:
        return QStringLiteral("Bad response");
    case Kind::HostLookupFailed:
        return QStringLiteral("Failed host lookup");
    case Kind::ConnectionRefused:
        return QStringLiteral("Connection refused");
    case Kind::ConnectionFailed:
        return QStringLiteral("Connection error");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("Transport failure");
}
} // namespace

void ErpHttpClient::LaterDeleter::operator()(QObject* object) const {
    // A reply may still be delivering its signals when the last owner lets go.
    object->deleteLater();
}

ErpHttpClient::ErpHttpClient(Header versionHeader) : m_manager(new QNetworkAccessManager) {
    const Globals& device = globals();
    m_headers = {
        {"UniqueID", headerValue(device.deviceId)},
        {"AccountName", headerValue(device.computerName)},
        {"ClientVersion", headerValue(device.buildNumber)},
        std::move(versionHeader),
    };
}

ErpHttpClient::~ErpHttpClient() = default;

QCoro::Task<ErpResponse> ErpHttpClient::send(QString serviceUrl, ErpRequest request) {
    const QNetworkRequest prepared = networkRequest(serviceUrl, request);
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(start(prepared, request));
    const bool uploadsBody = request.body && !request.body->isEmpty();
    const auto* timeouts = new TransferTimeouts(
        reply.get(), {request.connectTimeout, request.sendTimeout, request.receiveTimeout}, uploadsBody);
    co_await reply.get();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool answered = status > 0 && !timeouts->expired();
    if (answered && status >= 200 && status <= 299)
        co_return responseOf(reply.get(), request);
    const ErpTransportError failure = failureOf(reply.get(), request, timeouts->expired());
    qDebug().noquote() << "SocketError:" << failure.description();
    throw failure;
}

QNetworkRequest ErpHttpClient::networkRequest(const QString& serviceUrl, const ErpRequest& request) const {
    QUrl url(serviceUrl + request.path);
    if (!request.query.isEmpty())
        url.setQuery(ErpQueryEncoder::encode(request.query), QUrl::StrictMode);
    QNetworkRequest networkRequest(url);
    for (const auto& [name, value] : m_headers)
        networkRequest.setRawHeader(name, value);
    if (request.body)
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::NoLessSafeRedirectPolicy);
    networkRequest.setMaximumRedirectsAllowed(maxRedirects);
    return networkRequest;
}

QNetworkReply* ErpHttpClient::start(const QNetworkRequest& networkRequest, const ErpRequest& request) {
    // Without a body the request goes out as a custom verb: Qt would otherwise give a bodiless POST
    // a form content type.
    if (request.body)
        return m_manager->sendCustomRequest(networkRequest, verb(request.method), *request.body);
    return m_manager->sendCustomRequest(networkRequest, verb(request.method));
}

ErpResponse ErpHttpClient::responseOf(QNetworkReply* reply, const ErpRequest& request) {
    return ErpResponse{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                       request.responseType};
}

ErpTransportError ErpHttpClient::failureOf(QNetworkReply* reply, const ErpRequest& request,
                                           std::optional<ErpTransportError::Kind> expired) {
    using Kind = ErpTransportError::Kind;
    // Only the path: the query may carry the user's data.
    const QString where =
        QStringLiteral(" (%1 %2)").arg(QString::fromLatin1(verb(request.method)), request.path);
    if (expired)
        return ErpTransportError(*expired, kindText(*expired) + where);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status > 0) {
        return ErpTransportError(Kind::BadResponse, QStringLiteral("Status %1").arg(status) + where,
                                 QString(), responseOf(reply, request));
    }
    const Kind kind = kindOf(reply->error());
    return ErpTransportError(kind, kindText(kind) + where, reply->errorString());
}
