/*
 * Reads the ledger card of a party from the ERP server. fetch waits for the server's answer and
 * turns it into a typed list result, while fromJson builds a single line from its map of values.
 */
#include "models/SchedaContabile.h"

#include "api/OrvanePlusApi.h"
#include "core/JsonExtension.h"
#include "core/StringUtils.h"

SchedaContabile SchedaContabile::fromJson(const QVariantMap& map) {
    const JsonExtension json(map);
    SchedaContabile line;
    line.serialeDoc = json.toNStr(QStringLiteral("serialeDoc"));
    line.dataReg = json.toDateTime(QStringLiteral("dataReg"));
    line.dataDoc = json.toDateTime(QStringLiteral("dataDoc"));
    line.causale = json.toStr(QStringLiteral("causale"));
    line.causaleDesc = json.toStr(QStringLiteral("causaleDesc"));
    line.serieDoc = json.toStr(QStringLiteral("serieDoc"));
    line.numeroDoc = json.toNDouble(QStringLiteral("numeroDoc"));
    line.pagamentoDesc = json.toNStr(QStringLiteral("pagamentoDesc"));
    line.dare = json.toDouble(QStringLiteral("dare"));
    line.avere = json.toDouble(QStringLiteral("avere"));
    // A missing and an empty value both become "N", so later code need not tell them apart.
    line.tipologia = StringUtils::ifEmpty(json.toNStr(QStringLiteral("tipologia")), QStringLiteral("N"));
    line.flagExtra = json.toBool(QStringLiteral("flagExtra"));
    // The whole map is passed because the record type looks up its own key in it.
    line.recordType = SchedaContabileRecordType::fromJson(map);
    return line;
}

QCoro::Task<ApiRecordListResult<SchedaContabile>>
SchedaContabile::fetch(QString flagCF, QString clienteFornitore, QVariantMap filters) {
    const ApiModelListResult answer =
        co_await OrvanePlusApi::schedaContabile(flagCF, clienteFornitore, filters);
    co_return ApiRecordListResult<SchedaContabile>::fromList(answer);
}
