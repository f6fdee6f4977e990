/*
 * Records what the devices sent and the server accepted, fed by each answered request together
 * with its answer. The server's signal calls take(), which sorts the upload by path, gets the
 * entry to fill from receive() and sets its data. A cash-in received for the first time also goes
 * through settle(), which sums the amounts paid for each open item, reading the item from the
 * database once. state() turns both maps into JSON and changes neither.
 */
#include "ReceivedUploads.h"

#include "data/DbExecutor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>

namespace {
// Requests outside this prefix are ignored, and it is cut off before the path is compared, so the
// paths in byGuid and take() are written without it.
const QString below = QStringLiteral("/mobile");

// The kinds listed even while empty, so that a reader finds each of them.
const QStringList kinds = {"documenti",  "rilevazioni", "incassi",          "turni",
                           "verifiche",  "articoli",    "clientiFornitori", "posizioni",
                           "rettifiche", "preordini",   "immagini",         "etichette"};

// The uploads whose records carry a guid, by path.
const QHash<QString, QString> byGuid = {{"/documento/send", "documenti"},
                                        {"/rilevazione/send", "rilevazioni"},
                                        {"/incpag/send", "incassi"},
                                        {"/turni/send", "turni"},
                                        {"/verifichedoc/send", "verifiche"}};

// Rounds to cents, half away from zero. It is applied only when state() reads the sums, so that
// settle() adds the amounts as they came: 0.1 and 0.2 add up to 0.30000000000000004 and are shown
// as 0.3.
double roundedAmount(double amount) {
    return std::round(amount * 100) / 100;
}
} // namespace

// The executor is kept by reference and queried whenever a cash-in arrives, so it has to outlive
// this object.
ReceivedUploads::ReceivedUploads(TestHttpPeer& server, DbExecutor& db) : m_db(db) {
    connect(&server, &TestHttpPeer::requestAnswered, this, &ReceivedUploads::take);
}

// A key seen for the first time gets a new entry with a count of 0, so the count is 1 on return;
// take() tells a first reception by that. The reference points into the map and is meant to be
// used at once.
ReceivedUploads::Entry& ReceivedUploads::receive(const QString& kind, const QString& key) {
    Entry& entry = m_kinds[kind][key];
    ++entry.ricezioni;
    return entry;
}

void ReceivedUploads::take(const TestHttpPeer::Request& request, const TestHttpPeer::Response& response) {
    // An answer that is not a JSON object reads as an empty one, so its "result" is false and the
    // upload is left out below.
    const QJsonObject answer = QJsonDocument::fromJson(response.body).object();
    if (response.status != 200 || !answer.value(QStringLiteral("result")).toBool() ||
        !request.path.startsWith(below))
        return;
    // "/mobile/turni/send" becomes "/turni/send".
    const QString path = request.path.mid(below.size());
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    const auto query = [&request](const char* key) {
        return request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    };
    const auto text = [](const QJsonObject& object, const char* key) {
        return object.value(QLatin1String(key)).toString();
    };

    if (const auto kind = byGuid.constFind(path); kind != byGuid.cend()) {
        Entry& entry = receive(*kind, text(body, "guid"));
        // Only the first reception stores the body and settles its items. The same guid sent again
        // raises the count to 2 but does not add its amounts to the open items a second time.
        if (entry.ricezioni == 1) {
            entry.dati = body;
            if (*kind == QLatin1String("incassi"))
                settle(body);
        }
    } else if (path == QLatin1String("/articolo/send")) {
        receive(QStringLiteral("articoli"), text(body, "codice")).dati = body;
    } else if (path == QLatin1String("/clientefornitore/send")) {
        receive(QStringLiteral("clientiFornitori"), text(data, "fullKey")).dati = data;
    } else if (path == QLatin1String("/clientefornitore/update_geo") ||
               path == QLatin1String("/rubrica/update_geo")) {
        const bool party = path.startsWith(QLatin1String("/clientefornitore"));
        // With flagCF "C" and codice "00012" the key is "clientefornitore/C00012"; a contact has
        // no flag and gives "rubrica/" and its code.
        const QString key = party ? QStringLiteral("clientefornitore/") + query("flagCF") + query("codice")
                                  : QStringLiteral("rubrica/") + query("codice");
        receive(QStringLiteral("posizioni"), key).dati =
            QJsonObject{{QStringLiteral("latitudine"), query("latitudine").toDouble()},
                        {QStringLiteral("longitudine"), query("longitudine").toDouble()}};
    } else if (path == QLatin1String("/articolo/magazzino/rettifica")) {
        receive(QStringLiteral("rettifiche"), query("articolo") + QLatin1Char('/') + query("magazzino"))
            .dati = QJsonObject{{QStringLiteral("esistenza"), query("esistenza").toDouble()}};
    } else if (path == QLatin1String("/articolo/magazzino/preordine")) {
        receive(QStringLiteral("preordini"), query("articolo")).dati =
            QJsonObject{{QStringLiteral("flagCF"), query("flagcf")},
                        {QStringLiteral("clienteFornitore"), query("clifor")},
                        {QStringLiteral("qta"), query("qta").toDouble()},
                        {QStringLiteral("note"), query("note")}};
    } else if (path == QLatin1String("/articolo/sendimage")) {
        // The key comes from the answer, since the request does not hold the picture's id. The
        // body is base64 text rather than JSON, hence the size of the decoded bytes: 4 characters
        // give at most 3.
        receive(QStringLiteral("immagini"), QString::number(data.value(QStringLiteral("id")).toInteger()))
            .dati = QJsonObject{{QStringLiteral("articolo"), query("codice")},
                                {QStringLiteral("byte"), QByteArray::fromBase64(request.body).size()}};
    } else if (path == QLatin1String("/articolo/labels/print")) {
        // Each item counts as a reception of its own, so one request that lists an article twice
        // adds 2 to its count.
        for (const QJsonValue& item : body.value(QStringLiteral("items")).toArray()) {
            Entry& entry = receive(QStringLiteral("etichette"), text(item.toObject(), "articolo"));
            // The copies so far are read before the record is replaced as a whole; a new entry
            // holds null, which reads as 0. Requests for 3 and then 2 copies leave 5, with the
            // report of the last one.
            const double copie = entry.dati.toObject().value(QStringLiteral("copie")).toDouble() +
                                 item.toObject().value(QStringLiteral("count")).toDouble();
            entry.dati = QJsonObject{{QStringLiteral("copie"), copie},
                                     {QStringLiteral("report-id"), body.value(QStringLiteral("report-id"))}};
        }
    }
}

// Each settled item names the company's open item by serial and number; items made on the device
// (named by their document instead) are not the company's and are left to the record itself.
void ReceivedUploads::settle(const QJsonObject& incasso) {
    for (const QJsonValue& value : incasso.value(QStringLiteral("detail")).toArray()) {
        const QJsonObject settled = value.toObject();
        const QString seriale = settled.value(QStringLiteral("scadenzaRif")).toString();
        const int numero = settled.value(QStringLiteral("numeroRif")).toInt();
        const QString key = seriale + QLatin1Char('/') + QString::number(numero);
        // The item is read from the database only the first time it is settled. Its residuo stays
        // as it was then, while saldato grows with each further payment.
        if (!m_openItems.contains(key)) {
            const auto row = m_db.selectFirst(
                QStringLiteral("SELECT flagCF || clienteFornitore AS party, importo, residuo FROM Scadenze "
                               "WHERE local = 0 AND serialeScad = ? AND numeroScad = ?"),
                {seriale, numero});
            if (!row)
                continue;
            m_openItems.insert(key, OpenItem{row->value(QStringLiteral("party")).toString(),
                                             row->value(QStringLiteral("importo")).toDouble(),
                                             row->value(QStringLiteral("residuo")).toDouble(), 0});
        }
        // The amount keeps the sign it was sent with, which state() relies on when it adds it to
        // residuo.
        m_openItems[key].saldato += settled.value(QStringLiteral("saldato")).toDouble();
    }
}

QJsonObject ReceivedUploads::state() const {
    QJsonObject state;
    for (const QString& kind : kinds) {
        QJsonObject entries;
        // A kind with nothing received gives an empty map here, so it is still listed, as an empty
        // object.
        const auto& stored = m_kinds.value(kind);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            entries.insert(it.key(), QJsonObject{{QStringLiteral("ricezioni"), it->ricezioni},
                                                 {QStringLiteral("dati"), it->dati}});
        state.insert(kind, entries);
    }
    // The two amounts have opposite signs, so adding them gives what is open: a residuo of 122.00
    // and a saldato of -22.00 leave 100.00.
    QJsonObject scadenze;
    for (auto it = m_openItems.cbegin(); it != m_openItems.cend(); ++it)
        scadenze.insert(it.key(),
                        QJsonObject{{QStringLiteral("clienteFornitore"), it->clienteFornitore},
                                    {QStringLiteral("importo"), it->importo},
                                    {QStringLiteral("saldato"), roundedAmount(it->saldato)},
                                    {QStringLiteral("residuo"), roundedAmount(it->residuo + it->saldato)}});
    state.insert(QStringLiteral("scadenze"), scadenze);
    return state;
}
