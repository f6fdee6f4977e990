#include "models/DocumentiSync.h"

#include "core/FieldKey.h"
#include "core/StringUtils.h"
#include "data/Params.h"
#include "models/DocT.h"
#include "models/DocumentiRowSync.h"
#include "models/SyncPayload.h"
#include "models/UploadRefusal.h"
#include "models/UploadState.h"

#include <cmath>

namespace {
const QString table = QStringLiteral("DocT");

constexpr SyncPayload::Amount documentTotals[] = {{"scontoPiede", "Sconto"},
                                                  {"totaleDoc", "Totale documento"},
                                                  {"totaleQta", "Totale quantità"},
                                                  {"acconto", "Acconto"},
                                                  {"abbuono", "Abbuono"},
                                                  {"speseIncasso", "Spese incasso"},
                                                  {"speseTrasporto", "Spese trasporto"},
                                                  {"speseVarie", "Spese varie"}};
} // namespace

QCoro::Task<QList<QVariantMap>> DocumentiSync::sendableItems(bool includePending) {
    const QList<QVariantMap> rows = headers(includePending);
    QList<QVariantMap> items;
    for (const QVariantMap& header : rows)
        items << item(header, DocumentiRowSync::items(header.value(QStringLiteral("id")).toLongLong()));
    co_return items;
}

QList<qint64> DocumentiSync::sendableIds() {
    return UploadState::sendableIds(table, condition());
}

SqlFragment DocumentiSync::condition() {
    SqlFragment condition(QStringLiteral("flagConfermato = -1"));
    const auto params = Params::current();
    if (params && !params->clienteFornitoreKey.trimmed().isEmpty())
        condition +=
            SqlFragment(QStringLiteral(" AND clienteFornitoreKey = ?"), {params->clienteFornitoreKey});
    return condition;
}

QList<QVariantMap> DocumentiSync::headers(bool includePending) {
    return UploadState::sendableRows(table, includePending, condition());
}

QVariantMap DocumentiSync::item(const QVariantMap& header, QVariantList righe) {
    QVariantMap map = {
        {QStringLiteral("id"), header.value(QStringLiteral("id")).toLongLong()},
        {QStringLiteral("sourceGuid"), SyncPayload::textOrNull(header, "sourceGuid")},
        {QStringLiteral("tipo"), header.value(QStringLiteral("tipoDoc"))},
        {QStringLiteral("data"), SyncPayload::apiDate(header, "dataDoc")},
        {QStringLiteral("serie"), StringUtils::padRight(SyncPayload::text(header, "serieDoc"), 10)},
        {QStringLiteral("numero"), qint64(std::llround(SyncPayload::real(header, "numeroDoc")))},
        {QStringLiteral("flagLordo"), SyncPayload::flag(header, "flagLordo")},
        {QStringLiteral("dataConsegna"), SyncPayload::apiDate(header, "dataConsegna", true)},
        {QStringLiteral("sendEMail"), SyncPayload::flag(header, "flagSendMail")},
        {QStringLiteral("sendWhatsApp"), SyncPayload::flag(header, "flagSendWhatsApp")},
        {QStringLiteral("righe"), std::move(righe)},
    };
    SyncPayload::copy(map, header,
                      {"guid", "causaleMag", "clienteFornitore", "spedizione", "magazzino", "magazzinoTrasf",
                       "agente", "sede", "puntoCassa", "postazione", "utente", "pagamento", "banca",
                       "listino", "note", "destDiversa", "destMerce", "turno"});
    SyncPayload::copyReals(map, header, documentTotals);
    for (const char* name : {"ivaSpeseI", "ivaSpeseT", "ivaSpeseV"})
        if (header.contains(QString::fromLatin1(name)))
            SyncPayload::copy(map, header, {name});
    return map;
}

std::optional<QString> DocumentiSync::refusal(const QVariantMap& item) {
    const QString tipo = item.value(tipoKey).toString();
    const QString documento =
        DocT::descrizioneDoc(tipo, std::nullopt, item.value(QStringLiteral("numero")).toDouble(),
                             item.value(QStringLiteral("serie")).toString(), tipo);
    const QString record = UploadRefusal::recordName(QStringLiteral("Documento ") + documento,
                                                     item.value(QStringLiteral("data")));
    return UploadRefusal::of(record, item, documentTotals, QStringLiteral("righe"),
                             DocumentiRowSync::amounts());
}
