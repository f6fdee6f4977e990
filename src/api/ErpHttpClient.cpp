/*
 * Turns one ErpRequest into a Qt network exchange, and its outcome into an ErpResponse or a thrown
 * ErpTransportError. send() drives the exchange: networkRequest() builds the address and headers,
 * start() hands them to the manager, and the time-outs, file sink and cancellation are attached to
 * the reply before the coroutine suspends. Once the reply has finished, responseOf() reads it and
 * send() chooses between the answer, incompleteAnswer() and failureOf(). The failure kind matters
 * beyond the message, since OrvanePlusApi decides by it whether to repeat a call.
 */
#include "api/ErpHttpClient.h"

#include "api/CancelToken.h"
#include "api/ErpQueryEncoder.h"
#include "api/OneShotBody.h"
#include "api/ReplyFileSink.h"
#include "api/ReplyLength.h"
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

// Sorts Qt's errors into the kinds that OrvanePlusApi::_canRetry() reads. Unknown may be repeated
// on the other address while ConnectionFailed is not, so moving a case between the two groups
// changes which calls are sent twice.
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
    // An abort that neither the token nor a time-out explains ends up here; send() and failureOf()
    // look at those two first.
    case QNetworkReply::OperationCanceledError:
    // The peer closed the connection before answering a request whose body cannot be sent again.
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::UnknownServerError:
    case QNetworkReply::UnknownContentError:
        return Kind::Unknown;
    default:
        return Kind::ConnectionFailed;
    }
}

// Only the path: the query may carry the user's data.
QString whereOf(const ErpRequest& request) {
    // Starts with a space because it is appended to a message, as in "Receive timeout (GET
    // /ping)".
    return QStringLiteral(" (%1 %2)").arg(QString::fromLatin1(verb(request.method)), request.path);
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
    case Kind::Cancelled:
        return QStringLiteral("Cancelled");
    case Kind::Unknown:
        break;
    }
    return QStringLiteral("Transport failure");
}
} // namespace

// Serves both the replies and m_manager; unique_ptr does not call it for a null pointer.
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

// Defined here because the header only forward-declares QNetworkAccessManager, and LaterDeleter
// needs the full type to convert it to a QObject.
ErpHttpClient::~ErpHttpClient() = default;

QCoro::Task<ErpResponse> ErpHttpClient::send(QString serviceUrl, ErpRequest request) {
    using Kind = ErpTransportError::Kind;
    // The abort connection further down would miss a cancellation signalled before it was made, so
    // an already cancelled token is caught here, before the network is touched.
    if (request.cancel && request.cancel->isCancelled())
        throw ErpTransportError(Kind::Cancelled, kindText(Kind::Cancelled));
    const QNetworkRequest prepared = networkRequest(serviceUrl, request);
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(start(prepared, request));
    // A body that is present but empty counts as nothing to upload.
    const bool uploadsBody = request.body && !request.body->isEmpty();
    // Created in the same turn as the reply, before co_await lets the event loop advance the
    // exchange. The limits go in the order connect, send, receive.
    const auto* timeouts = new TransferTimeouts(
        reply.get(), {request.connectTimeout, request.sendTimeout, request.receiveTimeout}, uploadsBody);
    auto* sink = request.saveTo.isEmpty() ? nullptr : new ReplyFileSink(reply.get(), request.saveTo);
    // Aborting finishes the reply, which resumes the co_await below; the token is then read again
    // to tell a cancellation from other failures.
    if (request.cancel)
        QObject::connect(request.cancel, &CancelToken::cancelled, reply.get(), &QNetworkReply::abort);
    co_await reply.get();
    const qint64 saved = sink ? sink->finish() : 0;
    ErpResponse response = responseOf(reply.get(), request);
    // With a sink the body went to the file, so its count stands in for the body size in the
    // length check.
    const qint64 received = sink ? saved : response.body.size();
    const bool cancelled = request.cancel && request.cancel->isCancelled();
    const int status = response.status;
    // A status alone is not enough: a 200 followed by a time-out or a cancellation while the body
    // arrives does not count as answered.
    const bool answered = status > 0 && !timeouts->expired() && !cancelled;
    const bool successful = answered && status >= 200 && status <= 299;
    // A status of success says nothing of the body that follows it: the transfer must end cleanly.
    const bool whole = reply->error() == QNetworkReply::NoError && !(sink && sink->failed()) &&
                       !ReplyLength::isShort(*reply, received);
    if (successful && whole)
        co_return response;
    // Cancellation comes first, as the abort leaves its own error on the reply. A success status
    // reaching this point means the body is incomplete; everything else goes to failureOf(), which
    // takes over the response.
    const ErpTransportError failure =
        cancelled    ? ErpTransportError(Kind::Cancelled, kindText(Kind::Cancelled))
        : successful ? incompleteAnswer(reply.get(), request)
                     : failureOf(reply.get(), request, timeouts->expired(), std::move(response));
    qDebug().noquote() << "SocketError:" << failure.description();
    throw failure;
}

QNetworkRequest ErpHttpClient::networkRequest(const QString& serviceUrl, const ErpRequest& request) const {
    QUrl url(serviceUrl + request.path);
    // The encoder has already percent-encoded keys and values, so strict parsing has nothing to
    // repair.
    if (!request.query.isEmpty())
        url.setQuery(ErpQueryEncoder::encode(request.query), QUrl::StrictMode);
    QNetworkRequest networkRequest(url);
    for (const auto& [name, value] : m_headers)
        networkRequest.setRawHeader(name, value);
    if (request.body)
        networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    // A redirect from HTTPS to HTTP is refused, and so is a sixth redirect; kindOf() turns both
    // errors into Unknown.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::NoLessSafeRedirectPolicy);
    networkRequest.setMaximumRedirectsAllowed(maxRedirects);
    return networkRequest;
}

QNetworkReply* ErpHttpClient::start(QNetworkRequest networkRequest, const ErpRequest& request) {
    // Every request goes out as a custom verb: Qt would otherwise give a bodiless POST a form content
    // type. A POST is not idempotent: its body can be read once, so Qt cannot repeat it by itself.
    if (request.method == ErpRequest::Method::Post) {
        const QByteArray body = request.body.value_or(QByteArray());
        // Qt does not take ownership of an upload device, and it must last as long as the
        // transfer, so it becomes a child of the reply. A POST without a body gets an empty device
        // and follows the same path.
        auto* device = new OneShotBody(body);
        QNetworkReply* reply = m_manager->sendCustomRequest(networkRequest, verb(request.method), device);
        device->setParent(reply);
        return reply;
    }
    // The byte array overload lets Qt rewind the body and send it again by itself, which is
    // accepted for the other methods.
    if (request.body)
        return m_manager->sendCustomRequest(networkRequest, verb(request.method), *request.body);
    return m_manager->sendCustomRequest(networkRequest, verb(request.method));
}

ErpResponse ErpHttpClient::responseOf(QNetworkReply* reply, const ErpRequest& request) {
    // An aborted reply is closed and has nothing left to read.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    // When no status line arrived the attribute is an invalid variant and toInt() gives 0, which
    // send() and failureOf() take as no answer.
    return ErpResponse{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), body,
                       request.responseType};
}

// Handles two cases: Qt reported an error after the success status, whose kind and message are
// kept, or Qt saw a clean end but the sink failed or the body was too short.
ErpTransportError ErpHttpClient::incompleteAnswer(QNetworkReply* reply, const ErpRequest& request) {
    using Kind = ErpTransportError::Kind;
    const QString where = whereOf(request);
    if (reply->error() != QNetworkReply::NoError) {
        const Kind kind = kindOf(reply->error());
        return ErpTransportError(kind, kindText(kind) + where, reply->errorString());
    }
    return ErpTransportError(Kind::Unknown, QStringLiteral("Incomplete answer") + where);
}

ErpTransportError ErpHttpClient::failureOf(QNetworkReply* reply, const ErpRequest& request,
                                           std::optional<ErpTransportError::Kind> expired,
                                           ErpResponse response) {
    using Kind = ErpTransportError::Kind;
    // Only the path: the query may carry the user's data.
    const QString where = whereOf(request);
    // A time-out outranks the status and the error the reply may also carry, so the caller learns
    // which limit ran out.
    if (expired)
        return ErpTransportError(*expired, kindText(*expired) + where);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt sets an error for 4xx and 5xx answers as well, so the status is tested before the error.
    // The response travels with the exception, so that OrvanePlusApi::_errorToString() can take
    // the server's own message from it.
    if (status > 0) {
        return ErpTransportError(Kind::BadResponse, QStringLiteral("Status %1").arg(status) + where,
                                 QString(), std::move(response));
    }
    const Kind kind = kindOf(reply->error());
    return ErpTransportError(kind, kindText(kind) + where, reply->errorString());
}
