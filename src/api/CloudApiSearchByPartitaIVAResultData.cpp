/*
 * Maps the registry's answer onto the party's fields; missing or non-text values become empty
 * strings. A number marked invalid returns early with only the error text set.
 */
#include "api/CloudApiSearchByPartitaIVAResultData.h"

#include "core/StringUtils.h"

namespace {
QString text(const QJsonObject& map, const char* key) {
    return map.value(QLatin1String(key)).toString();
}

void readSdi(CloudApiSearchByPartitaIVAResultData& record, const QString& sdi) {
    // The e-mail test comes first; only a text that fails it is tried as an SdI code.
    if (StringUtils::isEmail(sdi)) {
        record.fe_Tipo = QStringLiteral("P");
        record.fe_PEC = sdi;
    } else if (StringUtils::isCodiceSdI(sdi)) {
        record.fe_Tipo = QStringLiteral("C");
        record.fe_CodiceSDI = sdi;
    } else {
        record.fe_Tipo = QStringLiteral("N");
    }
}
} // namespace

CloudApiSearchByPartitaIVAResultData CloudApiSearchByPartitaIVAResultData::fromJson(const QJsonObject& map) {
    CloudApiSearchByPartitaIVAResultData record;
    if (map.value(QStringLiteral("invalid")).toBool(false)) {
        record.errore = QStringLiteral("Partita IVA non valida");
        return record;
    }
    record.cessata = text(map, "statoattivita") == QLatin1String("CESSATA");
    // The party keeps the name on two lines of 40 and 80 characters.
    const QString denominazione = text(map, "denominazione");
    // A name of 100 characters gives 40 here and the other 60 on the second line; beyond 120 the
    // rest is cut.
    record.ragSociale = denominazione.left(40);
    record.ragSociale2 = denominazione.mid(40, 80);
    record.indirizzo = text(map, "indirizzo");
    record.cap = text(map, "cap");
    record.comune = text(map, "comune");
    record.provincia = text(map, "provincia");
    record.partitaIVA = text(map, "piva");
    record.codiceFisc = text(map, "cf");
    readSdi(record, text(map, "sdi"));
    return record;
}
