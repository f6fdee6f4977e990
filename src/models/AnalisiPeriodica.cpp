/*
 * Reads the lines of the periodic sales analysis from the ERP server's answer and works out their
 * margin and markup from the sales and cost amounts each line carries.
 */
#include "models/AnalisiPeriodica.h"

#include "api/OrvanePlusApi.h"
#include "core/JsonExtension.h"
#include "core/NumUtils.h"

AnalisiPeriodica AnalisiPeriodica::fromJson(const QVariantMap& map) {
    const JsonExtension json(map);
    AnalisiPeriodica line;
    line.description = json.toStr(QStringLiteral("description"));
    line.venduto = json.toDouble(QStringLiteral("venduto"));
    line.costo = json.toDouble(QStringLiteral("costo"));
    line.count = json.toInt(QStringLiteral("count"));
    line.ricavo = json.toDouble(QStringLiteral("ricavo"));
    line.media = json.toDouble(QStringLiteral("media"));
    return line;
}

double AnalisiPeriodica::margine() const {
    // Sales of 100 at a cost of 80 give a margin of 20 percent here, but a markup of 25 percent in
    // ricarico, which measures against the cost.
    return NumUtils::margineDaValori(venduto, costo);
}

double AnalisiPeriodica::ricarico() const {
    return NumUtils::ricaricoDaValori(venduto, costo);
}

QCoro::Task<ApiRecordListResult<AnalisiPeriodica>> AnalisiPeriodica::fetch(QString kind, OVDateTime from,
                                                                           OVDateTime to, bool extra) {
    const ApiModelListResult answer = co_await OrvanePlusApi::analisiPeriodica(kind, from, to, extra);
    co_return ApiRecordListResult<AnalisiPeriodica>::fromList(answer);
}
