#include "models/DocumentiSync.h"

#include "core/FieldKey.h"
#include "core/StringUtils.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "models/ArticoliApiCopy.h"
#include "models/DocT.h"
#include "models/DocumentiRowSync.h"
#include "models/SyncPayload.h"
#include "models/UploadRefusal.h"
#include "models/UploadState.h"

namespace {
const QString table = QStringLiteral("DocT");

constexpr SyncPayload::Field documentTotals[] = {{"scontoPiede", "Sconto"},
                                                 {"totaleDoc", "Totale documento"},
                                                 {"totaleQta", "Totale quantità"},
                                                 {"acconto", "Acconto"},
                                                 {"abbuono", "Abbuono"},
                                                 {"speseIncasso", "Spese incasso"},
                                                 {"speseTrasporto", "Spese trasporto"},
                                                 {"speseVarie", "Spese varie"}};
// The values of its own that the payload reads as their kinds, where their columns may hold another.
constexpr SyncPayload::Field readValues[] = {
    {"numeroDoc", "Numero"},           {"dataDoc", "Data"},
    {"dataConsegna", "Data consegna"}, {"flagLordo", "Prezzi lordi"},
    {"flagSendMail", "Invia E-Mail"},  {"flagSendWhatsApp", "Invia WhatsApp"}};
} // namespace

UploadQuery DocumentiSync::uploadQuery() {
    // The ArticoliApiCopy is created once, when the query is made, and the lambda owns it, so it
    // is not built again for each header.
    return UploadQuery(table, condition(),
                       [articoli = ArticoliApiCopy()](DbExecutor& db, const QVariantMap& header) {
                           return itemOrStandIn(db, articoli, header);
                       });
}

QCoro::Task<QList<QVariantMap>> DocumentiSync::sendableItems(bool includePending) {
    co_return uploadQuery().items(*OVMDatabase::dbEx(), includePending);
}

QList<qint64> DocumentiSync::sendableIds() {
    return uploadQuery().ids(*OVMDatabase::dbEx(), false);
}

QVariantMap DocumentiSync::itemOrStandIn(DbExecutor& db, const ArticoliApiCopy& articoli,
                                         const QVariantMap& header) {
    const qint64 id = header.value(QStringLiteral("id")).toLongLong();
    try {
        return item(header, DocumentiRowSync::items(db, articoli, id));
    } catch (...) {
        const QString record = recordName(header.value(QStringLiteral("tipoDoc")).toString(),
                                          header.value(QStringLiteral("numeroDoc")).toDouble(),
                                          header.value(QStringLiteral("serieDoc")).toString(),
                                          SyncPayload::readableApiDate(header, "dataDoc"));
        return UploadRefusal::standIn(id, record, std::current_exception(),
                                      {readValues, documentTotals, DocumentiRowSync::values()});
    }
}

SqlFragment DocumentiSync::condition() {
    // Confirmed is stored as -1, so a comparison with 1 would not find these documents.
    SqlFragment condition(QStringLiteral("flagConfermato = -1"));
    const auto params = Params::current();
    // The trimmed key only decides whether the filter applies; the key is bound as it stands, with
    // any spaces it has. Without parameters, or with a blank key, the confirmed documents of every
    // party qualify.
    if (params && !params->clienteFornitoreKey.trimmed().isEmpty())
        condition +=
            SqlFragment(QStringLiteral(" AND clienteFornitoreKey = ?"), {params->clienteFornitoreKey});
    return condition;
}

QVariantMap DocumentiSync::item(const QVariantMap& header, QVariantList righe) {
    // The keys on the left are the payload's and the names passed to the helpers are columns:
    // tipoDoc becomes "tipo" and numeroDoc becomes "numero". The map overload of recordName and
    // refusal read these keys back, so renaming one here means changing it there too.
    QVariantMap map = {
        {QStringLiteral("id"), header.value(QStringLiteral("id")).toLongLong()},
        {QStringLiteral("sourceGuid"), SyncPayload::textOrNull(header, "sourceGuid")},
        {QStringLiteral("tipo"), header.value(QStringLiteral("tipoDoc"))},
        {QStringLiteral("data"), SyncPayload::apiDate(header, "dataDoc")},
        {QStringLiteral("serie"), StringUtils::padRight(SyncPayload::text(header, "serieDoc"), 10)},
        {QStringLiteral("numero"), SyncPayload::integer(header, "numeroDoc")},
        {QStringLiteral("flagLordo"), SyncPayload::flag(header, "flagLordo")},
        {QStringLiteral("dataConsegna"), SyncPayload::apiDate(header, "dataConsegna", true)},
        {QStringLiteral("sendEMail"), SyncPayload::flag(header, "flagSendMail")},
        {QStringLiteral("sendWhatsApp"), SyncPayload::flag(header, "flagSendWhatsApp")},
        {QStringLiteral("righe"), std::move(righe)},
    };
    // These columns keep their own name in the payload.
    SyncPayload::copy(map, header,
                      {"guid", "causaleMag", "clienteFornitore", "spedizione", "magazzino", "magazzinoTrasf",
                       "agente", "sede", "puntoCassa", "postazione", "utente", "pagamento", "banca",
                       "listino", "note", "destDiversa", "destMerce", "turno"});
    SyncPayload::copyReals(map, header, documentTotals);
    // Each of these three is copied only when the header has the column; a header without it gives
    // a payload without the key.
    for (const char* name : {"ivaSpeseI", "ivaSpeseT", "ivaSpeseV"})
        if (header.contains(QString::fromLatin1(name)))
            SyncPayload::copy(map, header, {name});
    return map;
}

std::optional<QString> DocumentiSync::refusal(const QVariantMap& item) {
    return UploadRefusal::of(recordName(item), item, documentTotals, QStringLiteral("righe"),
                             DocumentiRowSync::amounts());
}

QString DocumentiSync::waitingRecord(const QVariantMap& item) {
    return UploadState::waitingRecord(table, item.value(QStringLiteral("id")).toLongLong(), recordName(item));
}

QString DocumentiSync::recordName(const QVariantMap& item) {
    return recordName(item.value(tipoKey).toString(), item.value(QStringLiteral("numero")).toDouble(),
                      item.value(QStringLiteral("serie")).toString(), item.value(QStringLiteral("data")));
}

QString DocumentiSync::recordName(const QString& tipo, double numero, const QString& serie,
                                  const QVariant& apiDate) {
    // Raw headers and finished payloads both get their name here, so a document is named in the
    // same form whether or not its payload could be built. The date is not given to descrizioneDoc
    // but added by UploadRefusal::recordName.
    const QString documento = DocT::descrizioneDoc(tipo, std::nullopt, numero, serie, tipo);
    return UploadRefusal::recordName(QStringLiteral("Documento ") + documento, apiDate);
}
