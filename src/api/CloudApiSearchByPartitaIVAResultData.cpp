#include "api/CloudApiSearchByPartitaIVAResultData.h"

#include <QRegularExpression>

namespace {
QString text(const QJsonObject& map, const char* key) {
    return map.value(QLatin1String(key)).toString();
}

bool isEmail(const QString& value) {
    static const QRegularExpression pattern(
        QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(value).hasMatch();
}

bool isCodiceSdI(const QString& value) {
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z0-9]{7}$"));
    return pattern.match(value).hasMatch();
}

void readSdi(CloudApiSearchByPartitaIVAResultData& record, const QString& sdi) {
    if (isEmail(sdi)) {
        record.fe_Tipo = QStringLiteral("P");
        record.fe_PEC = sdi;
    } else if (isCodiceSdI(sdi)) {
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
