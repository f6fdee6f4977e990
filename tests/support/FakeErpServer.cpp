/*
 * Plays the ERP service on two loopback addresses, so a test can tell whether a request came by
 * the local or the remote one. The constructor opens the second address and then registers the
 * handlers area by area through serve(). Handlers, faults and requestsAt() all pass their path
 * through below(), so tests name a path in the same short form everywhere. Handlers answer from
 * members that a test fills and keep what they receive in others, so the state carries over from
 * one request to the next.
 */
#include "support/FakeErpServer.h"

#include <QDateTime>
#include <QJsonDocument>
#include <algorithm>

namespace {
QJsonObject bodyObject(const TestHttpPeer::Request& request) {
    // A body that is not a JSON object gives an empty object, so a handler goes on with missing
    // fields and does not fail.
    return QJsonDocument::fromJson(request.body).object();
}

QString queryValue(const TestHttpPeer::Request& request, const QString& key) {
    // Percent escapes are decoded, so "A%2F1" reads as "A/1"; an absent key gives an empty text,
    // the same as an empty value.
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}
} // namespace

FakeErpServer::FakeErpServer(QObject* parent, quint16 port) : TestHttpPeer(parent, port) {
    // Port 0 lets the system pick a free port. The port given back is kept, because the remote
    // host text and URL are built from it.
    m_remotePort = listen(remoteAddress(), 0);
    serveTransport();
    serveArticles();
    serveParties();
    serveDocuments();
    serveVerifications();
    serveUploads();
}

QString FakeErpServer::localHost() const {
    return QStringLiteral("127.0.0.1:%1").arg(port());
}
QString FakeErpServer::remoteHost() const {
    // The "@" belongs to the company's host text only; remoteServiceUrl() gives the same address
    // and port without it.
    return QStringLiteral("@127.0.0.2:%1").arg(m_remotePort);
}
QString FakeErpServer::localServiceUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/mobile").arg(port());
}
QString FakeErpServer::remoteServiceUrl() const {
    return QStringLiteral("http://127.0.0.2:%1/mobile").arg(m_remotePort);
}

std::vector<TestHttpPeer::Request> FakeErpServer::requestsAt(const QString& path) const {
    return TestHttpPeer::requestsTo(below(path));
}

std::vector<TestHttpPeer::Request> FakeErpServer::requestsAt(const QString& path,
                                                             const QHostAddress& address) const {
    std::vector<Request> matching;
    // isEqual() is tolerant by default and also matches an IPv4 address in its IPv6-mapped form,
    // which == would treat as different.
    for (const auto& request : requestsAt(path))
        if (request.localAddress.isEqual(address))
            matching.push_back(request);
    return matching;
}

void FakeErpServer::delay(const QString& path, int delayMs, bool once) {
    // The fault's fields go by position: kind, delay in milliseconds, status, once, body. The
    // helpers below fill the places they do not use with 0.
    injectFault(below(path), {Fault::Kind::Delay, delayMs, 0, once});
}

void FakeErpServer::failWithStatus(const QString& path, int status, const QByteArray& body, bool once) {
    injectFault(below(path), {Fault::Kind::Status, 0, status, once, body});
}

void FakeErpServer::dropConnection(const QString& path, bool once) {
    injectFault(below(path), {Fault::Kind::Drop, 0, 0, once});
}

void FakeErpServer::dropConnectionAfterAnswer(const QString& path, bool once) {
    injectFault(below(path), {Fault::Kind::DropAfterAnswer, 0, 0, once});
}

void FakeErpServer::answerMalformed(const QString& path, bool once) {
    injectFault(below(path), {Fault::Kind::MalformedBody, 0, 0, once});
}

TestHttpPeer::Response FakeErpServer::ok(const QJsonValue& data) {
    QJsonObject envelope{{QStringLiteral("result"), true}};
    // ok() without data sends just "result": true; a null value is still sent, as a null "data".
    if (!data.isUndefined())
        envelope.insert(QStringLiteral("data"), data);
    return Response::json(envelope);
}

TestHttpPeer::Response FakeErpServer::refused(const QString& errorMsg) {
    // A refusal is told by the body alone, through "result": false and its text; failWithStatus()
    // is the way to produce an HTTP error.
    return Response::json(
        QJsonObject{{QStringLiteral("result"), false}, {QStringLiteral("error_msg"), errorMsg}});
}

QJsonObject FakeErpServer::fetchedDocument(QJsonObject header, const QJsonArray& rows) {
    // The header is a copy, so the record a test passes in keeps its own id and flags. An id
    // already present is replaced by -2, and the rows are placed inside the document.
    header.insert(QStringLiteral("id"), -2);
    header.remove(QStringLiteral("flagConfermato"));
    header.remove(QStringLiteral("flagInviato"));
    header.insert(QStringLiteral("rows"), rows);
    return header;
}

void FakeErpServer::serve(const QByteArray& method, const QString& path,
                          std::function<Response(const Request&)> handler) {
    route(method, below(path), std::move(handler));
}

void FakeErpServer::serveTransport() {
    // The flag is read at each ping, so a test can stop and restart the service while the client
    // runs.
    serve("GET", "/ping", [this](const Request&) {
        return pingResult ? ok() : refused(QStringLiteral("Servizio non attivo"));
    });
    serve("GET", "/db/get", [this](const Request&) {
        // The database goes out as raw bytes, without the JSON envelope that ok() puts around
        // data.
        return Response{200, database, "application/octet-stream", {}};
    });
    serve("GET", "/image/*", [this](const Request& request) {
        const QString id = request.path.section(QLatin1Char('/'), -1);
        const bool small = queryValue(request, QStringLiteral("small")) == QStringLiteral("true");
        // The small image is used only when it is asked for and exists; a request for a missing
        // small one falls back to the full image. An id known only to smallImages is therefore a
        // 404 without small=true.
        const auto& source = small && smallImages.contains(id) ? smallImages : images;
        if (!source.contains(id))
            return Response{404, "404", "text/plain", {}};
        return Response{200, source.value(id), "image/jpeg", {}};
    });
    serve("GET", "/orvanepos/list", [this](const Request&) { return ok(monitorPos); });
    serve("GET", "/extra/delete", [this](const Request&) {
        // Counted so that a test can check how often the call was made.
        ++extraDeletions;
        return ok();
    });
    serve("GET", "/statistiche/analisiperiodica/*", [this](const Request& request) {
        return ok(analisi.value(request.path.section(QLatin1Char('/'), -1)));
    });
}

void FakeErpServer::serveArticles() {
    // The server answers with its own version of the record: here, what it received.
    serve("POST", "/articolo/send", [](const Request& request) {
        QJsonObject article = bodyObject(request);
        // Everything but "_listini" is echoed: a body with "codice" and "_listini" comes back with
        // "codice" alone.
        article.remove(QStringLiteral("_listini"));
        return ok(article);
    });
    // The server answers with the pre-order row it keeps, one for each article and supplier.
    serve("GET", "/articolo/magazzino/preordine", [this](const Request& request) {
        const QString articolo = queryValue(request, QStringLiteral("articolo"));
        const QString flagCF = queryValue(request, QStringLiteral("flagcf"));
        const QString clifor = queryValue(request, QStringLiteral("clifor"));
        // Article "A1" with flag "F" and supplier "00012" gives the key "A1/F00012".
        const QString key = articolo + QLatin1Char('/') + flagCF + clifor;
        // The first key gets id 1 and the next new one 2. A repeated key keeps its id, while
        // quantity and note in the answer come from the current request.
        if (!preOrdiniIds.contains(key))
            preOrdiniIds.insert(key, int(preOrdiniIds.size()) + 1);
        return ok(
            QJsonObject{{QStringLiteral("id"), preOrdiniIds.value(key)},
                        {QStringLiteral("flagCF"), flagCF},
                        {QStringLiteral("clienteFornitore"), clifor},
                        {QStringLiteral("codiceArticolo"), articolo},
                        {QStringLiteral("quantita"), queryValue(request, QStringLiteral("qta")).toDouble()},
                        {QStringLiteral("utente"), 1},
                        {QStringLiteral("note"), queryValue(request, QStringLiteral("note"))}});
    });
    serve("GET", "/articolo/magazzino/rettifica", [this](const Request& request) {
        const QString key = queryValue(request, QStringLiteral("articolo")) + QLatin1Char('/') +
                            queryValue(request, "magazzino");
        const double esistenza = queryValue(request, QStringLiteral("esistenza")).toDouble();
        // The quantity replaces the stored one and is not added to it. With nothing committed or
        // on order, availability equals stock: a request for 5 answers 5 in all four stock fields.
        esistenze.insert(key, esistenza);
        return ok(QJsonObject{{QStringLiteral("esistenza"), esistenza},
                              {QStringLiteral("esistenzaFisc"), esistenza},
                              {QStringLiteral("disponibilita"), esistenza},
                              {QStringLiteral("disponibilitaFisc"), esistenza},
                              {QStringLiteral("impegnato"), 0},
                              {QStringLiteral("ordinato"), 0}});
    });
    serve("POST", "/articolo/labels/print", [](const Request&) { return ok(QJsonObject{}); });
    serve("POST", "/articolo/sendimage", [this](const Request&) {
        // Each upload takes the next number, and only number 1 is the main image: number 2 answers
        // with "rv2" and "isMain" false.
        const int id = nextImageId++;
        return ok(QJsonObject{{QStringLiteral("id"), id},
                              {QStringLiteral("rv"), QStringLiteral("rv%1").arg(id)},
                              {QStringLiteral("isMain"), id == 1}});
    });
    serve("POST", "/articolo/movimenti", [this](const Request& request) {
        // Although this is a POST, the article code is taken from the query and not from the body.
        return ok(movimenti.value(queryValue(request, QStringLiteral("codice"))));
    });
    serve("GET", "/articolo/tagliecolori", [this](const Request& request) {
        return ok(taglieColori.value(queryValue(request, QStringLiteral("articolo"))));
    });
}

void FakeErpServer::serveParties() {
    // The party as stored: a new one (its key holds the kind only) gets the next free code.
    serve("POST", "/clientefornitore/send", [this](const Request& request) {
        QJsonObject party = bodyObject(request);
        const QString fullKey = party.value(QStringLiteral("fullKey")).toString();
        // The first character of the key is the kind and the rest is the code. "C" alone or
        // followed by blanks counts as new, while "C00012" keeps its code.
        if (fullKey.mid(1).trimmed().isEmpty()) {
            // The number is padded with zeros to at least five digits: 7 becomes "00007", and a
            // key of kind "C" becomes "C00007".
            const QString codice =
                QStringLiteral("%1").arg(nextClienteFornitoreCode++, 5, 10, QLatin1Char('0'));
            party.insert(QStringLiteral("fullKey"), fullKey.left(1) + codice);
            party.insert(QStringLiteral("codice"), codice);
        }
        // Each call appends, so a party sent twice is listed twice, unlike the records in
        // serveUploads().
        clientiFornitoriRicevuti.append(party);
        return ok(party);
    });
    // Positions are acknowledged but not stored; a test finds what was sent through requestsAt().
    serve("POST", "/clientefornitore/update_geo", [](const Request&) { return ok(); });
    serve("POST", "/rubrica/update_geo", [](const Request&) { return ok(); });
    serve("GET", "/clientefornitore/schedacontabile", [this](const Request&) { return ok(schedaContabile); });
}

void FakeErpServer::serveDocuments() {
    serve("GET", "/documento/get", [this](const Request& request) {
        const QString serial = queryValue(request, QStringLiteral("seriale"));
        // Only the exact text "true" selects documentsByDue; any other value, or none, selects
        // `documents`. The same serial can thus stand for a different document in each.
        const bool byDue = queryValue(request, QStringLiteral("isScad")) == QLatin1String("true");
        const auto& source = byDue ? documentsByDue : documents;
        if (!source.contains(serial))
            return refused(QStringLiteral("Documento inesistente"));
        return ok(source.value(serial));
    });
}

// A verification is listed, fetched with GET, confirmed with POST, and then either sent or given
// back with DELETE. verificheTaken holds the confirmed guids and decides what is still on offer.
void FakeErpServer::serveVerifications() {
    serve("GET", "/verifichedoc", [this](const Request&) {
        QJsonArray available;
        // The list carries only the "verifica" part of each record; the whole record is handed out
        // by the GET below.
        for (auto it = verifiche.cbegin(); it != verifiche.cend(); ++it)
            if (!verificheTaken.contains(it.key()))
                available.append(it.value().value(QStringLiteral("verifica")));
        return ok(available);
    });
    // Fetching changes nothing: until the POST confirms it, the verification stays in the list and
    // can be fetched again.
    serve("GET", "/verifichedoc/take", [this](const Request& request) {
        const QString guid = queryValue(request, QStringLiteral("guid"));
        if (!verifiche.contains(guid) || verificheTaken.contains(guid))
            return refused(QStringLiteral("Verifica non disponibile"));
        return ok(verifiche.value(guid));
    });
    serve("POST", "/verifichedoc/take", [this](const Request& request) {
        const QString guid = queryValue(request, QStringLiteral("guid"));
        // Lets a test have the fetch succeed and the confirmation fail, which leaves the
        // verification on offer.
        if (verificheTakeRefused.contains(guid))
            return refused(QStringLiteral("Prelievo non confermato"));
        verificheTaken.insert(guid);
        return ok();
    });
    serve("DELETE", "/verifichedoc", [this](const Request& request) {
        // A refusal returns before the guid is removed, so the verification stays taken. Otherwise
        // it is listed again from the next request on.
        if (!verificheDeleteRefusal.isEmpty())
            return refused(verificheDeleteRefusal);
        verificheTaken.remove(queryValue(request, QStringLiteral("guid")));
        return ok();
    });
    serve("POST", "/verifichedoc/send", [this](const Request& request) {
        if (!verificheSendRefusal.isEmpty())
            return refused(verificheSendRefusal);
        const QJsonObject body = bodyObject(request);
        // Stored by guid, so sending again replaces the earlier body. The guid stays in
        // verificheTaken, so a sent verification does not return to the list.
        verificheConfirmed.insert(body.value(QStringLiteral("guid")).toString(), body);
        // A test that compares the time sets verificheSentAt; otherwise it is the current local
        // time, to the second and without a zone.
        const QString sentAt =
            !verificheSentAt.isEmpty()
                ? verificheSentAt
                : QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        // "sentAt" stands beside "result" and not under "data", so ok() cannot build this answer.
        return Response::json(
            QJsonObject{{QStringLiteral("result"), true}, {QStringLiteral("sentAt"), sentAt}});
    });
}

void FakeErpServer::serveUploads() {
    // Makes the handler for one upload. The array is named by a member pointer and looked up on
    // this object at each request, so one piece of code fills whichever array it is given.
    const auto receiveInto = [this](QJsonArray FakeErpServer::*received) {
        return [this, received](const Request& request) {
            const QJsonObject record = bodyObject(request);
            QJsonArray& stored = this->*received;
            const QJsonValue guid = record.value(QStringLiteral("guid"));
            const auto known = std::find_if(stored.begin(), stored.end(), [&guid](const QJsonValue& value) {
                return value.toObject().value(QStringLiteral("guid")) == guid;
            });
            // A record sent again replaces the one with its guid, in the same place: guids a, b, a
            // leave two records, the newer a first. Records without a guid are always appended;
            // otherwise two of them would compare as equal and the second would overwrite the
            // first.
            if (guid.isUndefined() || known == stored.end())
                stored.append(record);
            else
                *known = record;
            return ok();
        };
    };
    // A guid is searched only in the array of its own upload, so the same guid in two kinds of
    // record does not clash.
    serve("POST", "/documento/send", receiveInto(&FakeErpServer::documentiRicevuti));
    serve("POST", "/rilevazione/send", receiveInto(&FakeErpServer::rilevazioniRicevute));
    serve("POST", "/incpag/send", receiveInto(&FakeErpServer::incassiRicevuti));
    serve("POST", "/turni/send", receiveInto(&FakeErpServer::turniRicevuti));
}
