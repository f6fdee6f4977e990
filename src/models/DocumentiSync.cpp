#include "models/DocumentiSync.h"

#include "core/StringUtils.h"
#include "data/Params.h"
#include "models/DocumentiRowSync.h"
#include "models/SyncPayload.h"
#include "models/UploadState.h"

#include <cmath>
#include <initializer_list>

namespace {
const std::initializer_list<const char*> documentTotals = {"scontoPiede",    "totaleDoc", "totaleQta",
                                                           "acconto",        "abbuono",   "speseIncasso",
                                                           "speseTrasporto", "speseVarie"};

QString documentRefusalText(const QString& place) {
    return QStringLiteral("Importo non valido (%1): invio non eseguito").arg(place);
}
} // namespace

QCoro::Task<QList<QVariantMap>> DocumentiSync::sendableItems(bool includePending) {
    const QList<QVariantMap> rows = headers(includePending);
    QList<QVariantMap> items;
    for (const QVariantMap& header : rows) {
        auto reading = DocumentiRowSync::items(header.value(QStringLiteral("id")).toLongLong());
        QVariantList righe = co_await std::move(reading);
        items << item(header, std::move(righe));
    }
    co_return items;
}

QList<QVariantMap> DocumentiSync::headers(bool includePending) {
    SqlFragment condition(QStringLiteral("flagConfermato = -1"));
    const auto params = Params::current();
    if (params && !params->clienteFornitoreKey.trimmed().isEmpty())
        condition +=
            SqlFragment(QStringLiteral(" AND clienteFornitoreKey = ?"), {params->clienteFornitoreKey});
    return UploadState::sendableRows(QStringLiteral("DocT"), includePending, condition);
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
    if (const std::optional<QString> total = SyncPayload::nonFiniteKey(item, documentTotals))
        return documentRefusalText(*total);
    const QVariantList righe = item.value(QStringLiteral("righe")).toList();
    for (qsizetype index = 0; index < righe.size(); ++index)
        if (const std::optional<QString> amount = DocumentiRowSync::nonFiniteAmount(righe[index].toMap()))
            return documentRefusalText(QStringLiteral("riga %1, %2").arg(index + 1).arg(*amount));
    return std::nullopt;
}
