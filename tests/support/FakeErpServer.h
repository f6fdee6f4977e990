#pragma once

#include "support/TestHttpPeer.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

// A local ERP server: serves the web API below "/mobile" from in-memory state, answering with the
// envelope {"result", "error_msg", "data"}. It listens on 127.0.0.1, standing for a company's
// local address, and on 127.0.0.2, standing for its remote address reached directly, so the
// switch between the two never leaves loopback. Every request is recorded with the address that
// took it; faults are injected by path below "/mobile".
class FakeErpServer : public TestHttpPeer {
    Q_OBJECT
public:
    // `port`: the local address's port; 0 for any free one.
    explicit FakeErpServer(QObject* parent = nullptr, quint16 port = 0);

    static QHostAddress localAddress() { return QHostAddress(QStringLiteral("127.0.0.1")); }
    static QHostAddress remoteAddress() { return QHostAddress(QStringLiteral("127.0.0.2")); }
    // The host texts of a company whose two addresses are this server.
    QString localHost() const;        // "127.0.0.1:<port>"
    QString remoteHost() const;       // "@127.0.0.2:<port>"
    QString localServiceUrl() const;  // "http://127.0.0.1:<port>/mobile"
    QString remoteServiceUrl() const; // "http://127.0.0.2:<port>/mobile"

    // Requests to a path below "/mobile", optionally only those one address took.
    std::vector<Request> requestsAt(const QString& path) const;
    std::vector<Request> requestsAt(const QString& path, const QHostAddress& address) const;

    void delay(const QString& path, int delayMs, bool once = false);
    void failWithStatus(const QString& path, int status, const QByteArray& body = {}, bool once = false);
    void dropConnection(const QString& path, bool once = false);
    // The endpoint does its work, then the connection drops before the answer.
    void dropConnectionAfterAnswer(const QString& path, bool once = false);
    void answerMalformed(const QString& path, bool once = false);

    // Envelopes.
    static Response ok(const QJsonValue& data = QJsonValue(QJsonValue::Undefined));
    static Response refused(const QString& errorMsg);
    // A document as "/documento/get" answers it: held for viewing (id -2) with its rows, and without the
    // confirmation and upload state, which the server leaves out.
    static QJsonObject fetchedDocument(QJsonObject header, const QJsonArray& rows);

    // The in-memory state the endpoints serve.
    bool pingResult = true;
    QByteArray database;                        // "/db/get"
    QHash<QString, QByteArray> images;          // "/image/<id>"
    QHash<QString, QByteArray> smallImages;     // "/image/<id>?small=true"; else `images` serves it
    QHash<QString, QJsonObject> documents;      // "/documento/get" by document serial
    QHash<QString, QJsonObject> documentsByDue; // the same, by open-item serial ("isScad")
    // Goods verifications by guid, each {"verifica", "detail", "lotti"}; a taken one is not listed.
    QHash<QString, QJsonObject> verifiche;
    QSet<QString> verificheTaken;
    QHash<QString, QJsonObject> verificheConfirmed; // what "/verifichedoc/send" received, by guid
    QSet<QString> verificheTakeRefused;             // the confirmation of their take is refused
    QString verificheSendRefusal;                   // when not empty, every send is refused with it
    QString verificheDeleteRefusal;                 // when not empty, every release is refused with it
    QString verificheSentAt;                        // the "sentAt" a send answers; now when empty
    QJsonArray monitorPos;
    QHash<QString, QJsonArray> movimenti;     // "/articolo/movimenti" by article code
    QHash<QString, QJsonObject> taglieColori; // "/articolo/tagliecolori" by article code
    QHash<QString, QJsonArray> analisi;       // "/statistiche/analisiperiodica/<kind>"
    QJsonArray schedaContabile;
    // Stock per article and warehouse, as "/articolo/magazzino/rettifica" last set it.
    QHash<QString, double> esistenze;
    // The id of each pre-order "/articolo/magazzino/preordine" keeps, by article, party kind and code.
    QHash<QString, int> preOrdiniIds;
    int nextImageId = 1;
    // The code "/clientefornitore/send" gives a new party (a key without code), then the next one.
    int nextClienteFornitoreCode = 90001;
    // Every party "/clientefornitore/send" received, as it answered it (with the key it gave a new one and
    // the `flagNew` it was sent with), in order.
    QJsonArray clientiFornitoriRicevuti;
    int extraDeletions = 0;
    // The records the four upload endpoints stored, in order, each guid once: a record posted again
    // with a guid already stored is acknowledged and takes the place of the one stored.
    QJsonArray documentiRicevuti, rilevazioniRicevute, incassiRicevuti, turniRicevuti;

private:
    static QString below(const QString& path) { return QStringLiteral("/mobile") + path; }
    void serveTransport();
    void serveArticles();
    void serveParties();
    void serveDocuments();
    void serveVerifications();
    void serveUploads();
    void serve(const QByteArray& method, const QString& path,
               std::function<Response(const Request&)> handler);

    quint16 m_remotePort = 0;
};
