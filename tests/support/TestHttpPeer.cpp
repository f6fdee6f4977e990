/*
 * An HTTP server on the loopback address that records requests, answers them from routes set by
 * the test and can misbehave on demand. handleRequest() records the request, takes a matching
 * fault, asks answer() for the response and then drops, alters, holds, delays or writes it.
 * Responses are written to the socket as raw bytes, which lets a test announce a wrong length,
 * spread out the body or break off. Sockets waiting for a late answer are kept in QPointers, since
 * the client may disconnect meanwhile.
 */
#include "support/TestHttpPeer.h"

#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <utility>

TestHttpPeer::Response TestHttpPeer::Response::json(const QByteArray& body, int status) {
    Response response;
    response.status = status;
    response.body = body;
    return response;
}

TestHttpPeer::Response TestHttpPeer::Response::json(const QJsonObject& object, int status) {
    return json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

TestHttpPeer::TestHttpPeer(QObject* parent, quint16 port) : QAbstractHttpServer(parent) {
    // listen() returns the port really in use, which matters when 0 is passed and the system picks
    // one; it returns 0 on failure.
    m_port = listen(QHostAddress::LocalHost, port);
}

QString TestHttpPeer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void TestHttpPeer::setRefusingConnections(bool refusing) {
    const auto listeners = servers();
    if (!refusing) {
        // Listens again on the saved addresses and ports, so baseUrl() stays valid. Without an
        // earlier call with true the saved list is empty and nothing happens.
        for (int i = 0; i < listeners.size() && i < int(m_listening.size()); ++i)
            listeners[i]->listen(m_listening[i].first, m_listening[i].second);
        return;
    }
    m_listening.clear();
    for (QTcpServer* listener : listeners) {
        // Must be read before close(): a closed listener no longer reports its address and port.
        m_listening.push_back({listener->serverAddress(), listener->serverPort()});
        listener->close();
    }
    // Closing a listener leaves accepted connections alive, so a client could go on using one;
    // they are aborted as well.
    for (const auto& socket : m_sockets)
        if (socket)
            socket->abort();
    m_sockets.clear();
}

void TestHttpPeer::route(const QByteArray& method, const QString& path, Handler handler) {
    m_routes.push_back({method, path, std::move(handler)});
}

void TestHttpPeer::injectFault(const QString& pathPrefix, Fault fault) {
    m_faults.push_back({pathPrefix, fault});
}

std::vector<TestHttpPeer::Request> TestHttpPeer::requestsTo(const QString& path) const {
    std::vector<Request> matching;
    // Compares the whole decoded path; a trailing '*' has no special meaning here, unlike in
    // routes.
    for (const auto& request : m_requests)
        if (request.path == path)
            matching.push_back(request);
    return matching;
}

// Returns true on every path, meaning the request is handled, so an unknown route gets its 404
// from answer() and not from missingHandler().
bool TestHttpPeer::handleRequest(const QHttpServerRequest& httpRequest, QTcpSocket* socket) {
    Request request;
    switch (httpRequest.method()) {
    case QHttpServerRequest::Method::Get:
        request.method = "GET";
        break;
    case QHttpServerRequest::Method::Put:
        request.method = "PUT";
        break;
    case QHttpServerRequest::Method::Delete:
        request.method = "DELETE";
        break;
    case QHttpServerRequest::Method::Post:
        request.method = "POST";
        break;
    case QHttpServerRequest::Method::Patch:
        request.method = "PATCH";
        break;
    default:
        request.method = "OTHER";
        break;
    }
    request.path = httpRequest.url().path();
    request.encodedPath = httpRequest.url().path(QUrl::FullyEncoded);
    request.query = httpRequest.query();
    for (const auto& [name, value] : httpRequest.headers())
        request.headers.insert(name.toLower(), value);
    request.body = httpRequest.body();
    request.localAddress = socket->localAddress();
    // Recorded before any fault is applied, so dropped requests show up in the list too.
    m_requests.push_back(request);
    m_sockets.emplace_back(socket);
    emit requestReceived(request);

    const auto fault = takeFault(request.path);
    // Drop breaks the connection before the route's handler runs. DropAfterAnswer, below, does so
    // after it: the handler's effects remain, but the client gets no reply.
    if (fault && fault->kind == Fault::Kind::Drop) {
        socket->abort();
        return true;
    }
    Response response = answer(request);
    // Reports the handler's own response, before a Status or MalformedBody fault changes what the
    // client receives.
    emit requestAnswered(request, response);
    if (fault && fault->kind == Fault::Kind::DropAfterAnswer) {
        socket->abort();
        return true;
    }
    if (fault && fault->kind == Fault::Kind::Status)
        response = Response{fault->status, fault->body, "application/json", {}};
    if (fault && fault->kind == Fault::Kind::MalformedBody)
        response.body = "{\"truncated\": [1, 2";
    // Tested before the Delay fault: a held answer goes out when releaseAnswers() is called,
    // without the delay, although the fault has been used up.
    if (m_holding) {
        m_held.push_back({QPointer<QTcpSocket>(socket), response});
        return true;
    }
    if (fault && fault->kind == Fault::Kind::Delay) {
        // Passing this as context cancels the pending answer if the server is destroyed first.
        QTimer::singleShot(fault->delayMs, this, [socket = QPointer<QTcpSocket>(socket), response] {
            if (socket)
                writeResponse(socket, response);
        });
        return true;
    }
    writeResponse(socket, response);
    return true;
}

void TestHttpPeer::releaseAnswers() {
    // The list is emptied before the first write, so an answer held during the loop joins a new
    // list and is not lost.
    for (const auto& [socket, response] : std::exchange(m_held, {}))
        if (socket)
            writeResponse(socket, response);
}

void TestHttpPeer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
    writeResponse(socket, Response{404, QByteArray(), "text/plain", {}});
}

TestHttpPeer::Response TestHttpPeer::answer(const Request& request) const {
    for (auto it = m_routes.rbegin(); it != m_routes.rend(); ++it) {
        if (it->method != request.method)
            continue;
        const bool prefix = it->path.endsWith(QLatin1Char('*'));
        const bool matches = prefix ? request.path.startsWith(it->path.chopped(1)) : request.path == it->path;
        if (matches)
            return it->handler(request);
    }
    return Response{404, QByteArray(), "text/plain", {}};
}

std::optional<TestHttpPeer::Fault> TestHttpPeer::takeFault(const QString& path) {
    // Searched from the oldest, the reverse of routes: two one-time faults on the same prefix hit
    // the first two requests in the order they were injected.
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (!path.startsWith(it->first))
            continue;
        // Copied because erase() destroys the entry the iterator points to.
        const Fault fault = it->second;
        if (fault.once)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

void TestHttpPeer::writeResponse(QTcpSocket* socket, const Response& response) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    // With a body of 10 bytes and an announced length of 50, the header says 50, ten bytes follow
    // and the connection closes, so the client sees a truncated transfer. An announced length no
    // greater than the body is ignored.
    const bool cutShort = response.announcedLength > response.body.size();
    if (response.withContentLength)
        head += "Content-Length: " +
                QByteArray::number(cutShort ? response.announcedLength : response.body.size()) + "\r\n";
    else
        head += "Connection: close\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    head += "\r\n";
    socket->write(head);
    // The pieces are plain body bytes spaced out in time, not HTTP chunked encoding.
    if (response.chunkSize > 0) {
        streamBody(socket, response);
        return;
    }
    socket->write(response.body);
    socket->flush();
    // Without a length, closing the connection is what marks the end of the body. A complete
    // response with a length leaves it open for further requests.
    if (!response.withContentLength || cutShort)
        socket->disconnectFromHost();
}

void TestHttpPeer::streamBody(QTcpSocket* socket, const Response& response) {
    // A child of the socket, so it stops and dies with it, and the raw pointers captured below are
    // not used afterwards.
    auto* timer = new QTimer(socket);
    auto offset = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, offset, response] {
        socket->write(response.body.mid(*offset, response.chunkSize));
        socket->flush();
        *offset += response.chunkSize;
        // A body of 10 bytes in pieces of 4 is sent as 4, 4 and 2 while the offset goes to 4, 8
        // and 12; the third tick ends it. An empty body ends on the first tick.
        if (*offset < response.body.size())
            return;
        timer->deleteLater();
        if (!response.withContentLength)
            socket->disconnectFromHost();
    });
    timer->start(response.chunkIntervalMs);
}
