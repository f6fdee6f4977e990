#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <vector>

// A local HTTP server on 127.0.0.1, on an ephemeral port unless one is asked for, started inside the
// test process.
// It records every request and answers from registered routes; faults can be injected per path.
class TestHttpPeer : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QString path;        // decoded
        QString encodedPath; // as sent
        QUrlQuery query;
        QHash<QByteArray, QByteArray> headers; // keys in lower case
        QByteArray body;
        QHostAddress localAddress; // the listening address that took the request

        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
    };

    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        // With a chunk size, the body goes out in pieces of that size, one every interval.
        int chunkSize = 0;
        int chunkIntervalMs = 0;
        // Without a length the body ends when the connection closes.
        bool withContentLength = true;
        // A length above the body's size is announced, and the connection closes after the body: an
        // answer cut short. Negative: the body's own size.
        qint64 announcedLength = -1;

        static Response json(const QByteArray& body, int status = 200);
        static Response json(const class QJsonObject& object, int status = 200);
    };

    struct Fault {
        // DropAfterAnswer: the route runs (and keeps what it received), then the connection is cut.
        enum class Kind { Delay, Status, Drop, MalformedBody, DropAfterAnswer };
        Kind kind;
        int delayMs = 0;      // Delay: answer normally after this long
        int status = 500;     // Status: answer with this status and `body`
        bool once = false;    // the fault applies to the next matching request only
        QByteArray body = {}; // Status: the answer's body (empty by default)
    };

    using Handler = std::function<Response(const Request&)>;

    // port() is 0 when the asked port could not be taken.
    explicit TestHttpPeer(QObject* parent = nullptr, quint16 port = 0);

    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"

    // While refusing, every listening address turns connections away and open connections are cut;
    // afterwards the same addresses and ports listen again.
    void setRefusingConnections(bool refusing);

    // Exact path, or a prefix when the route ends with "*".
    void route(const QByteArray& method, const QString& path, Handler handler);
    // A fault for every request whose path starts with `pathPrefix` ("" for all).
    void injectFault(const QString& pathPrefix, Fault fault);
    void clearFaults() { m_faults.clear(); }

    // While holding, each route runs when its request arrives but its answer waits for releaseAnswers().
    void setHoldingAnswers(bool holding) { m_holding = holding; }
    int heldAnswers() const { return int(m_held.size()); }
    void releaseAnswers();

    const std::vector<Request>& requests() const { return m_requests; }
    std::vector<Request> requestsTo(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

signals:
    // A request has come in and been recorded; nothing has been answered yet.
    void requestReceived(const TestHttpPeer::Request& request);
    // A route has answered the request (faults aside: a dropped connection answers nothing).
    void requestAnswered(const TestHttpPeer::Request& request, const TestHttpPeer::Response& response);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Route {
        QByteArray method;
        QString path;
        Handler handler;
    };
    Response answer(const Request& request) const;
    std::optional<Fault> takeFault(const QString& path);
    static void writeResponse(QTcpSocket* socket, const Response& response);
    static void streamBody(QTcpSocket* socket, const Response& response);

    quint16 m_port = 0;
    std::vector<Route> m_routes;
    std::vector<QPair<QString, Fault>> m_faults;
    std::vector<Request> m_requests;
    std::vector<QPointer<QTcpSocket>> m_sockets;
    std::vector<QPair<QHostAddress, quint16>> m_listening;
    bool m_holding = false;
    std::vector<QPair<QPointer<QTcpSocket>, Response>> m_held;
};
