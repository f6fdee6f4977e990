/*
 * Builds a sample company in a temporary SQLite database, then answers a device's HTTP requests
 * from it through handlers added to a test server. The constructor works in an order the handlers
 * rely on: the data first, then picture ids, verifications and tills, then the helper objects and
 * the routes. The database download and the pictures are made when first needed and kept in
 * memory, while movements are drawn again at each request from a generator seeded with the article
 * code.
 */
#include "SampleErpServer.h"

#include "AccountStatement.h"
#include "ArticlePicture.h"
#include "OpenItemDocument.h"
#include "ReceivedUploads.h"
#include "SalesAnalysis.h"
#include "SampleCompanyGenerator.h"
#include "SampleVocabulary.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "support/ServerDatabaseBuilder.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

namespace {
const QUuid guidSpace = QUuid::fromString(QStringLiteral("6f1c2a5e-3b7d-4e0a-9c51-0d2f4b8a7e13"));

// A version 5 GUID is a hash of the namespace above and the name, so a server restarted over the
// same data hands out the same identifiers. Callers keep names distinct by building them as paths,
// such as "verifica/1", or a line's GUID followed by its lot.
QString guid(const QString& name) {
    return QUuid::createUuidV5(guidSpace, name).toString(QUuid::WithoutBraces);
}

// The midnight and the Z are fixed text: no time zone is converted, so the calendar day stays as
// given.
QString isoDate(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00Z");
}
} // namespace

// m_options is declared before m_server, so the options are already in place when the port is read
// from them. The handlers capture this, which stays valid because the class can't be copied.
SampleErpServer::SampleErpServer(Options options)
    : m_options(std::move(options)), m_server(nullptr, m_options.port) {
    if (m_server.port() == 0)
        throw std::runtime_error(
            QStringLiteral("La porta %1 non è disponibile").arg(m_options.port).toStdString());
    if (!m_folder.isValid())
        throw std::runtime_error("Impossibile creare la cartella temporanea dei dati");
    // m_folder is declared before m_database, so on destruction the database is released before
    // the folder that holds its file is removed.
    m_database = std::make_unique<ServerDatabaseBuilder>(m_folder.filePath(QStringLiteral("azienda.sqlite")));
    {
        // One transaction around the generator spares SQLite a commit for each insert. The block
        // destroys the transaction object before the database is read below.
        auto transaction = m_database->db().beginTransaction();
        SampleCompanyGenerator(*transaction, {m_options.seed, m_options.articoli, 160, 40, m_options.today})
            .generate();
        transaction->commit();
    }
    // Ids are kept as text because picture() compares them with the last segment of the path. The
    // next id ends one above the highest, so an upload can't take a generated picture's id; with
    // no pictures it stays 1.
    for (const auto& row : m_database->db().select(QStringLiteral("SELECT id FROM Images"))) {
        m_pictureIds.insert(row.value(QStringLiteral("id")).toString());
        m_nextPictureId = std::max(m_nextPictureId, row.value(QStringLiteral("id")).toLongLong() + 1);
    }
    // Verifications are made from customers, articles and lots read back from the database, so
    // this has to follow the commit.
    prepareVerifications();
    prepareStations();
    // In this company a document's serial is its open item's.
    m_server.documents = OpenItemDocument(m_database->db(), m_options.seed).all();
    m_server.documentsByDue = m_server.documents;
    // Both helpers must exist before requests are handled, because analysis() and
    // accountStatement() use the pointers without checking them.
    m_analysis = std::make_unique<SalesAnalysis>(m_database->db(), m_options.seed);
    m_accountStatement =
        std::make_unique<AccountStatement>(m_database->db(), m_options.seed, m_options.today);

    // Routes added later take precedence over the test server's own.
    m_server.route("GET", QStringLiteral("/mobile/db/get"),
                   [this](const TestHttpPeer::Request& request) { return download(request); });
    m_server.route("GET", QStringLiteral("/mobile/image/*"),
                   [this](const TestHttpPeer::Request& request) { return picture(request); });
    m_server.route("POST", QStringLiteral("/mobile/articolo/sendimage"),
                   [this](const TestHttpPeer::Request& request) { return sendImage(request); });
    m_server.route("POST", QStringLiteral("/mobile/articolo/movimenti"),
                   [this](const TestHttpPeer::Request& request) { return movements(request); });
    m_server.route("GET", QStringLiteral("/mobile/articolo/tagliecolori"),
                   [this](const TestHttpPeer::Request& request) { return sizesColours(request); });
    m_server.route("GET", QStringLiteral("/mobile/statistiche/analisiperiodica/*"),
                   [this](const TestHttpPeer::Request& request) { return analysis(request); });
    m_server.route("GET", QStringLiteral("/mobile/clientefornitore/schedacontabile"),
                   [this](const TestHttpPeer::Request& request) { return accountStatement(request); });
    // Created before the "/_state" route, whose handler reads it. Being declared after m_server
    // and m_database, it is destroyed before the two objects it was given.
    m_uploads = std::make_unique<ReceivedUploads>(m_server, m_database->db());
    m_server.route("GET", QStringLiteral("/_state"), [this](const TestHttpPeer::Request&) {
        return TestHttpPeer::Response::json(m_uploads->state());
    });
}

// Defaulted here and not in the header, where the classes held by the unique_ptr members are only
// forward-declared and couldn't be deleted.
SampleErpServer::~SampleErpServer() = default;

// Registers a device at its first download and sends the compressed database. The archive is
// rebuilt for a device not seen before and reused otherwise, so a returning device gets the latest
// one, which also holds the rows of devices registered after it.
TestHttpPeer::Response SampleErpServer::download(const TestHttpPeer::Request& request) {
    const QString deviceId = QString::fromUtf8(request.header("UniqueID")).trimmed();
    if (deviceId.isEmpty())
        return FakeErpServer::refused(QStringLiteral("Dispositivo non identificato"));
    if (!m_devices.contains(deviceId) || m_download.isEmpty()) {
        // Deleting first leaves a single parameters row for the device, even if it already had
        // one.
        m_database->db().execute(QStringLiteral("DELETE FROM Params WHERE uniqueId = ?"), {deviceId});
        m_database->insert(QStringLiteral("Params"),
                           SampleCompanyGenerator::paramsRow(deviceId, m_options.pin, m_options.today));
        m_devices.insert(deviceId);
        // Compressed after the insert, or the device would receive a database without its own
        // parameters.
        m_download = m_database->gzipped();
    }
    return TestHttpPeer::Response{200, m_download, "application/octet-stream", {}};
}

// Draws a picture the first time it is asked for and keeps the bytes. The id is checked first, so
// an unknown one gets a 404 and takes no place in the cache.
TestHttpPeer::Response SampleErpServer::picture(const TestHttpPeer::Request& request) {
    const QString id = request.path.section(QLatin1Char('/'), -1);
    if (!m_pictureIds.contains(id))
        return TestHttpPeer::Response{404, "404", "text/plain", {}};
    const bool small = request.query.queryItemValue(QStringLiteral("small")) == QLatin1String("true");
    // The two sizes are cached apart: picture 12 is kept under "12" when drawn at 600 and under
    // "12-small" at 160.
    const QString key = small ? id + QStringLiteral("-small") : id;
    if (!m_pictures.contains(key))
        m_pictures.insert(key, ArticlePicture::jpeg(id, small ? 160 : 600));
    return TestHttpPeer::Response{200, m_pictures.value(key), "image/jpeg", {}};
}

// Decodes the Base64 body and keeps the picture in memory, not in the database. A body that
// decodes to nothing is refused before an id is used up.
TestHttpPeer::Response SampleErpServer::sendImage(const TestHttpPeer::Request& request) {
    const QByteArray bytes = QByteArray::fromBase64(request.body);
    if (bytes.isEmpty())
        return FakeErpServer::refused(QStringLiteral("Immagine non valida"));
    const QString id = QString::number(m_nextPictureId++);
    // The id must be in this set as well as in the cache, because picture() looks at the set
    // first.
    m_pictureIds.insert(id);
    m_pictures.insert(id, bytes);
    return FakeErpServer::ok(QJsonObject{{QStringLiteral("id"), id.toLongLong()},
                                         {QStringLiteral("rv"), QStringLiteral("1")},
                                         {QStringLiteral("isMain"), false}});
}

// Draws 4 to 17 movements from a generator seeded with the article code. The two flags filter that
// list instead of producing another: "normali" lets the ordinary rows through, "extra" the
// off-the-books ones, and with neither the reply is an empty array.
TestHttpPeer::Response SampleErpServer::movements(const TestHttpPeer::Request& request) {
    const QString codice = request.query.queryItemValue(QStringLiteral("codice"));
    const bool normali = request.query.queryItemValue(QStringLiteral("normali")) == QLatin1String("true");
    const bool extra = request.query.queryItemValue(QStringLiteral("extra")) == QLatin1String("true");
    // The fixed order makes the same random index pick the same party at each request.
    const auto parties = m_database->db().select(
        QStringLiteral("SELECT flagCF, ragSociale FROM ClientiFornitori ORDER BY fullKey"));
    QList<QVariantMap> clienti, fornitori;
    for (const auto& party : parties)
        (party.value(QStringLiteral("flagCF")) == QLatin1String("F") ? fornitori : clienti) << party;
    // Without this check the draws below would index into an empty list.
    if (clienti.isEmpty() || fornitori.isEmpty())
        return FakeErpServer::ok(QJsonArray());
    QRandomGenerator random(qHash(codice));
    // One price for the article, from 2.00 to 91.99. Sales use it as it is; purchases and supplier
    // orders take 60% of it, so at 10.00 a purchase of 5 pieces has a net price of 6.00 and a row
    // total of 30.00.
    const double prezzo = 2 + random.bounded(9000) / 100.0;
    QJsonArray rows;
    const int count = 4 + int(random.bounded(14));
    for (int i = 0; i < count; ++i) {
        const bool offTheBooks = random.bounded(6) == 0;
        // Of ten equally likely values, 0 to 2 are purchases, 3 to 5 sales with an FT, 6 and 7
        // sales with a DT, 8 a supplier order and 9 an inventory entry.
        const int kind = int(random.bounded(10));
        const QDate day = m_options.today.addDays(-int(random.bounded(240)));
        const double quantita = 1 + random.bounded(24);
        QJsonObject row{{QStringLiteral("data"), isoDate(day)},
                        {QStringLiteral("serie"), QStringLiteral("")},
                        {QStringLiteral("numero"), 1 + int(random.bounded(900))},
                        {QStringLiteral("flagExtra"), offTheBooks}};
        if (kind < 3) {
            row.insert(QStringLiteral("tipoDoc"), QStringLiteral("BF"));
            row.insert(QStringLiteral("causaleMagDesc"), QStringLiteral("Acquisto"));
            row.insert(
                QStringLiteral("clienteFornitoreDesc"),
                fornitori.at(int(random.bounded(quint32(fornitori.size())))).value("ragSociale").toString());
            row.insert(QStringLiteral("isCarico"), true);
            row.insert(QStringLiteral("carichi"), quantita);
            row.insert(QStringLiteral("prezzoNetto"), prezzo * 0.6);
            row.insert(QStringLiteral("rigaNetto"), quantita * prezzo * 0.6);
        } else if (kind < 8) {
            row.insert(QStringLiteral("tipoDoc"), kind < 6 ? QStringLiteral("FT") : QStringLiteral("DT"));
            row.insert(QStringLiteral("causaleMagDesc"), QStringLiteral("Vendita"));
            row.insert(
                QStringLiteral("clienteFornitoreDesc"),
                clienti.at(int(random.bounded(quint32(clienti.size())))).value("ragSociale").toString());
            row.insert(QStringLiteral("isScarico"), true);
            row.insert(QStringLiteral("scarichi"), -quantita);
            row.insert(QStringLiteral("prezzoNetto"), prezzo);
            row.insert(QStringLiteral("rigaNetto"), quantita * prezzo);
        } else if (kind == 8) {
            row.insert(QStringLiteral("tipoDoc"), QStringLiteral("OF"));
            row.insert(QStringLiteral("causaleMagDesc"), QStringLiteral("Ordine a fornitore"));
            row.insert(QStringLiteral("clienteFornitoreDesc"),
                       fornitori.first().value("ragSociale").toString());
            row.insert(QStringLiteral("isOrdineForn"), true);
            row.insert(QStringLiteral("ordinato"), quantita);
            row.insert(QStringLiteral("prezzoNetto"), prezzo * 0.6);
            row.insert(QStringLiteral("rigaNetto"), quantita * prezzo * 0.6);
        } else {
            row.insert(QStringLiteral("tipoDoc"), QStringLiteral("RE"));
            row.insert(QStringLiteral("causaleMagDesc"), QStringLiteral("Inventario"));
            row.insert(QStringLiteral("isAltriCarichi"), true);
            // The quantity drawn is 1 to 24, so this runs from -11 to 12: an inventory can lower
            // the stock as well as raise it.
            row.insert(QStringLiteral("carichi"), quantita - 12);
        }
        // Tested after the row's draws, so leaving a row out doesn't shift the random sequence for
        // the rows that follow.
        if ((offTheBooks && extra) || (!offTheBooks && normali))
            rows << row;
    }
    return FakeErpServer::ok(rows);
}

// The article's model is its manufacturer's code; its sizes and colours come in the vocabulary's order,
// a cell the model lacks with no article. The quantities are the warehouse's: stock on hand ("E") or
// available ("C"), the off-the-books part with them only while the device shows it ("@").
TestHttpPeer::Response SampleErpServer::sizesColours(const TestHttpPeer::Request& request) {
    const auto query = [&request](const char* key) {
        return request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
    };
    const bool available = query("tipo") == QLatin1String("C");
    const bool extra = query("extra") == QLatin1String("@");
    // Gives one of four column names, such as "disponibilita" for type C with "@" and
    // "esistenzaFisc" for another type without it. SQL can't bind a column name, so it goes into
    // the text, while the request's values are bound.
    const QString quantity =
        QLatin1String(available ? "disponibilita" : "esistenza") + QLatin1String(extra ? "" : "Fisc");
    // A is the article asked for, V the variants of its model, itself included. The warehouse
    // condition is in the join and not in WHERE, so a variant with no balance there keeps its row,
    // and TOTAL gives it 0 where SUM would give NULL. The bound values follow the question marks:
    // warehouse, then article.
    const auto variants = m_database->db().select(
        QStringLiteral("SELECT V.codice, V.taglia, V.colore, TOTAL(S.%1) AS quantita FROM Articoli A "
                       "JOIN Articoli V ON V.codStrutturato = A.codStrutturato AND V.taglia <> '' AND "
                       "V.colore <> '' LEFT JOIN SaldiMag S ON S.articolo = V.codice AND S.magazzino = ? "
                       "WHERE A.codice = ? AND A.taglia <> '' AND A.colore <> '' GROUP BY V.codice")
            .arg(quantity),
        {query("magazzino"), query("articolo")});
    // An article without both a size and a colour has no grid; like an unknown code, it gets an
    // empty object.
    if (variants.isEmpty())
        return FakeErpServer::ok(QJsonObject());
    QHash<QString, QVariantMap> cells; // by size and colour
    QSet<QString> modelSizes, modelColours;
    for (const auto& variant : variants) {
        const QString taglia = variant.value(QStringLiteral("taglia")).toString();
        const QString colore = variant.value(QStringLiteral("colore")).toString();
        cells.insert(taglia + u'/' + colore, variant);
        modelSizes << taglia;
        modelColours << colore;
    }
    // Sets have no order of their own, so the vocabulary's list is walked and the values held are
    // picked from it: M and S come out as S, M. A value missing from the vocabulary is left out of
    // the grid.
    const auto inOrder = [](const QStringList& all, const QSet<QString>& held) {
        QStringList found;
        std::copy_if(all.begin(), all.end(), std::back_inserter(found),
                     [&held](const QString& value) { return held.contains(value); });
        return found;
    };
    const QStringList sizes = inOrder(SampleVocabulary::sizes(), modelSizes);
    const QStringList colours = inOrder(SampleVocabulary::colours(), modelColours);
    QJsonArray taglie;
    for (const QString& size : sizes)
        taglie << QJsonObject{{QStringLiteral("codice"), size}, {QStringLiteral("name"), size}};
    QJsonObject colori;
    for (const QString& colour : colours) {
        QJsonArray row;
        for (const QString& size : sizes) {
            // A combination the model lacks yields an empty map, hence an empty code and a
            // quantity of 0. It is still added, because cells don't name their size: their
            // position in the row ties them to "taglie".
            const QVariantMap cell = cells.value(size + u'/' + colour);
            row << QJsonObject{
                {QStringLiteral("articolo"), cell.value(QStringLiteral("codice")).toString()},
                {QStringLiteral("esistenza"), cell.value(QStringLiteral("quantita")).toDouble()}};
        }
        colori.insert(colour, QJsonObject{{QStringLiteral("name"), colour}, {QStringLiteral("taglie"), row}});
    }
    return FakeErpServer::ok(
        QJsonObject{{QStringLiteral("taglie"), taglie}, {QStringLiteral("colori"), colori}});
}

TestHttpPeer::Response SampleErpServer::analysis(const TestHttpPeer::Request& request) {
    // "from" and "to" come as "yyyy-MM-dd HH:mm:ss.zzz", the days' midnights.
    const auto day = [&request](const char* key) {
        // The first ten characters are the day. A missing or malformed value gives an invalid
        // QDate, which is passed on as it is.
        return QDate::fromString(
            request.query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).left(10), Qt::ISODate);
    };
    const bool extra = request.query.queryItemValue(QStringLiteral("extra")) == QLatin1String("true");
    return FakeErpServer::ok(
        m_analysis->lines(request.path.section(QLatin1Char('/'), -1), day("from"), day("to"), extra));
}

// A party is identified by its flag and its code together; the helper works from the seed and day
// given at construction.
TestHttpPeer::Response SampleErpServer::accountStatement(const TestHttpPeer::Request& request) {
    return FakeErpServer::ok(m_accountStatement->lines(
        request.query.queryItemValue(QStringLiteral("flagCF"), QUrl::FullyDecoded),
        request.query.queryItemValue(QStringLiteral("clienteFornitore"), QUrl::FullyDecoded)));
}

// The site's tills: the first ones open since this morning, the last two closed yesterday evening, one
// of them still connected. A server started before the morning's openings has them opened just before.
void SampleErpServer::prepareStations() {
    // Seeded with the day too, so the draws change from day to day but repeat when the server
    // restarts on the same day.
    QRandomGenerator random({m_options.seed, quint32(m_options.today.toJulianDay())});
    const QDateTime earliest = QDateTime::currentDateTime().addSecs(-10 * 60);
    const auto at = [this](int daysFromToday, int minutes) {
        return QDateTime(m_options.today.addDays(daysFromToday), QTime(0, 0).addSecs(minutes * 60));
    };
    const auto text = [](const QDateTime& time) {
        return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    };
    const QStringList& tills = SampleVocabulary::tills();
    QJsonArray stations;
    for (int i = 0; i < tills.size(); ++i) {
        const bool closed = i >= tills.size() - 2;
        QDateTime start = at(closed ? -1 : 0, 7 * 60 + 30 + int(random.bounded(60)));
        // At 06:00 a till due to open at 07:45 is moved to 05:50. At 00:05 ten minutes ago is
        // still yesterday, so midnight is used.
        if (!closed && earliest < start)
            start = std::max(earliest, at(0, 0));
        // An open shift has a null end; a closed one ended between 19:00 and 19:44.
        const QJsonValue end =
            closed ? QJsonValue(text(at(-1, 19 * 60 + int(random.bounded(45))))) : QJsonValue();
        // Drawn in cents, from 400.00 to 2399.99. The other total is this divided by 1.2 and
        // rounded to cents, so 1000.00 gives 833.33.
        const double lordo = (40000 + int(random.bounded(200000))) / 100.0;
        stations.append(QJsonObject{{"descrizione", tills.at(i)},
                                    {"connected", i < tills.size() - 1},
                                    {"totale_n", std::round(lordo / 1.2 * 100) / 100},
                                    {"totale_l", lordo},
                                    {"turno_start", text(start)},
                                    {"turno_end", end},
                                    {"sede", "01"}});
    }
    m_server.monitorPos = stations;
}

// Makes one verification for each of the first customers by code, four at the most, and files it
// under its GUID. Numbers start at 1 and decide the date, document number and choice of articles.
void SampleErpServer::prepareVerifications() {
    const auto clienti = m_database->db().select(QStringLiteral(
        "SELECT codice, ragSociale FROM ClientiFornitori WHERE flagCF = 'C' ORDER BY codice LIMIT 4"));
    for (int i = 0; i < clienti.size(); ++i) {
        const QJsonObject verifica = verification(i + 1, clienti.at(i));
        m_server.verifiche.insert(
            verifica.value(QStringLiteral("verifica")).toObject().value("guid").toString(), verifica);
    }
}

// A transport document to check before it leaves: a few articles, with their lots or serial numbers.
QJsonObject SampleErpServer::verification(int number, const QVariantMap& cliente) {
    const QString verificaGuid = guid(QStringLiteral("verifica/%1").arg(number));
    // Verification 1 is dated the day before today, with number 101 and serial "DT00000101",
    // padded to eight digits.
    const QJsonObject header{
        {"guid", verificaGuid},
        {"stato", "N"},
        {"tipoDoc", "DT"},
        {"tipoDocDescr", "Documento di trasporto"},
        {"dataDoc", isoDate(m_options.today.addDays(-number))},
        {"serieDoc", "B"},
        {"numeroDoc", 100 + number},
        {"ragSociale", cliente.value(QStringLiteral("ragSociale")).toString()},
        {"createdAt", isoDate(m_options.today.addDays(-number))},
        {"serialeDoc", QStringLiteral("DT%1").arg(100 + number, 8, 10, QLatin1Char('0'))}};
    QJsonArray detail, lotti;
    bool dottedLot = false;
    // Each verification mixes plain articles with lot-managed, serial-numbered and packed ones.
    const auto articoli = m_database->db().select(
        QStringLiteral(
            "SELECT * FROM (SELECT codice, barcodeDef, lottoTipo, flagConf FROM Articoli "
            "WHERE lottoTipo = 'N' AND flagConf = 0 ORDER BY codice LIMIT 2 OFFSET ?) "
            "UNION ALL SELECT * FROM (SELECT codice, barcodeDef, lottoTipo, flagConf FROM Articoli "
            "WHERE lottoTipo <> 'N' ORDER BY codice LIMIT 2 OFFSET ?) "
            "UNION ALL SELECT * FROM (SELECT codice, barcodeDef, lottoTipo, flagConf FROM Articoli "
            "WHERE flagConf = -1 ORDER BY codice LIMIT 1 OFFSET ?)"),
        {number * 7, number * 3, number * 5});
    // The offsets above grow with the number: verification 1 skips 7 plain articles and
    // verification 2 skips 14, so no two share a plain one. A small company can run out of rows
    // and give fewer than five lines. Each part is wrapped in its own SELECT because SQLite takes
    // ORDER BY and LIMIT only at the end of a UNION.
    for (int line = 0; line < articoli.size(); ++line) {
        const QVariantMap& articolo = articoli.at(line);
        const QString codice = articolo.value(QStringLiteral("codice")).toString();
        const QString detailGuid = guid(QStringLiteral("%1/%2").arg(verificaGuid).arg(line));
        const auto lots = m_database->db().select(
            QStringLiteral("SELECT codice, scadenza FROM Lotti WHERE articolo = ? ORDER BY codice LIMIT 2"),
            {codice});
        const bool serials = articolo.value(QStringLiteral("lottoTipo")).toString() == QLatin1String("S");
        // Without lots the quantity is 2 on the first line, 3 on the second and so on. With lots
        // it is the sum of theirs, so that line and lots agree: two lots make 6, two serial
        // numbers 2.
        double quantita = lots.isEmpty() ? 2 + line : 0;
        for (const auto& lot : lots) {
            const double lotQuantity = serials ? 1 : 3;
            quantita += lotQuantity;
            QJsonObject lotto{{"guid", guid(detailGuid + QLatin1Char('/') + lot.value("codice").toString())},
                              {"guidDetail", detailGuid},
                              {"lottoSeriale", lot.value(QStringLiteral("codice")).toString()},
                              {"quantita", lotQuantity}};
            // The key is left out for a lot without an expiry date.
            if (!lot.value(QStringLiteral("scadenza")).isNull())
                lotto.insert(
                    QStringLiteral("scadenza"),
                    isoDate(QDate::fromString(lot.value("scadenza").toString().left(10), Qt::ISODate)));
            lotti.append(lotto);
        }
        // The first verification also expects a lot printed with a dot, as some suppliers print them.
        if (number == 1 && !serials && !lots.isEmpty() && !dottedLot) {
            // Limits the extra lot to one line of the document. Its 3 pieces are added to the line
            // as well, so a line with two lots goes from 6 to 9.
            dottedLot = true;
            quantita += 3;
            lotti.append(QJsonObject{{"guid", guid(detailGuid + QStringLiteral("/LOT.2024"))},
                                     {"guidDetail", detailGuid},
                                     {"lottoSeriale", "LOT.2024"},
                                     {"quantita", 3}});
        }
        detail.append(QJsonObject{{"guid", detailGuid},
                                  {"articolo", codice},
                                  {"barcode", articolo.value(QStringLiteral("barcodeDef")).toString()},
                                  {"quantita", quantita},
                                  {"stato", "A"},
                                  {"isConfezione", articolo.value(QStringLiteral("flagConf")).toInt() != 0}});
    }
    return {{"verifica", header}, {"detail", detail}, {"lotti", lotti}};
}
