#pragma once

#include "support/TestHttpPeer.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

class DbExecutor;

// What the devices uploaded to the sample server and the server took, by kind and key, each with the
// number of times it was received; and the company's open items as the cash-ins and payments left
// them. A person or a test reads it through "GET /_state" (`state()`):
//   {"<kind>": {"<key>": {"ricezioni": <times received>, "dati": <the record>}}, ...,
//    "scadenze": {"<serialeScad>/<numeroScad>": {"clienteFornitore", "importo", "saldato", "residuo"}}}
// Kinds and keys: "documenti", "rilevazioni", "incassi", "turni" and "verifiche" by guid, the record as
// first received (a record sent again is acknowledged, not stored again); "articoli" by code;
// "clientiFornitori" by party key (a new party's with the code the server gave it); "posizioni" by
// "clientefornitore/<party key>" or "rubrica/<contact code>"; "rettifiche" by "<article>/<warehouse>";
// "preordini" by article; "immagini" by the id given to the picture, with its article and size in
// bytes; "etichette" by article, with the copies asked for in all. These keep the last record.
// "scadenze" lists the open items that cash-ins or payments settled: the amount settled (signed as
// the device sends it, against the item's sign) and what is still open.
class ReceivedUploads : public QObject {
    Q_OBJECT
public:
    // Listens to the answers of `server`; `db` holds the company's open items.
    ReceivedUploads(TestHttpPeer& server, DbExecutor& db);

    QJsonObject state() const;

private:
    struct Entry {
        int ricezioni = 0;
        QJsonValue dati;
    };
    struct OpenItem {
        QString clienteFornitore;
        double importo = 0;
        double residuo = 0; // as the company's data holds it
        double saldato = 0;
    };

    void take(const TestHttpPeer::Request& request, const TestHttpPeer::Response& response);
    // The entry of the key, counting one more reception.
    Entry& receive(const QString& kind, const QString& key);
    void settle(const QJsonObject& incasso);

    DbExecutor& m_db;
    QMap<QString, QMap<QString, Entry>> m_kinds;
    QMap<QString, OpenItem> m_openItems;
};
