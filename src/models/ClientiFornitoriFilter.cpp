#include "models/ClientiFornitoriFilter.h"

#include "core/Globals.h"
#include "core/Params.h"
#include "core/StringUtils.h"

#include <QRegularExpression>

namespace {
const QStringList searchedColumns = {
    QStringLiteral("ragSociale"), QStringLiteral("ragSociale2"), QStringLiteral("codStrutturato"),
    QStringLiteral("partitaIVA"), QStringLiteral("codiceFisc"),  QStringLiteral("telefono"),
    QStringLiteral("cellulare"),  QStringLiteral("info"),        QStringLiteral("eMail"),
};

bool holdsTrue(const QVariantMap& filters, const QString& key) {
    const QVariant value = filters.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool isShortCode(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    return digits.match(text).hasMatch();
}

SqlFragment equals(const QString& column, const QVariant& value) {
    return SqlFragment(column + QStringLiteral(" = ?"), {value});
}
} // namespace

SqlFragment ClientiFornitoriFilter::where(const QString& flagCF, const QString& searchText,
                                          const std::optional<QVariantMap>& additiveFilters) {
    if (!Params::isValid())
        return SqlFragment("1=0");
    SqlFragment condition = equals(QStringLiteral("A.flagCF"), flagCF);
    condition = StringUtils::conAND(condition, search(searchText));
    if (!additiveFilters)
        return StringUtils::conAND(condition, SqlFragment("A.enabled = -1 AND A.locked = 0"));
    condition = StringUtils::conAND(condition, onlyWithSaldo(*additiveFilters));
    condition = StringUtils::conAND(condition, tipoAnagrafica(flagCF, *additiveFilters));
    return StringUtils::conAND(condition, visibility(*additiveFilters));
}

SqlFragment ClientiFornitoriFilter::search(const QString& searchText) {
    if (StringUtils::isEmpty(searchText))
        return {};
    const QString trimmed = StringUtils::trim(searchText);
    SqlFragment any;
    if (isShortCode(trimmed))
        any = equals(QStringLiteral("A.codice"), StringUtils::padLeft(trimmed, 5, QStringLiteral("0")));
    for (const QString& column : searchedColumns)
        any = StringUtils::conOR(any, StringUtils::toSqlWhere(QStringLiteral("A.") + column, searchText));
    return SqlFragment("(") + any + SqlFragment(")");
}

SqlFragment ClientiFornitoriFilter::onlyWithSaldo(const QVariantMap& filters) {
    if (!holdsTrue(filters, QStringLiteral("onlyWithSaldo")))
        return {};
    return globals().showExtra ? SqlFragment("A.saldoPrevExtra <> 0") : SqlFragment("A.saldoPrev <> 0");
}

SqlFragment ClientiFornitoriFilter::tipoAnagrafica(const QString& flagCF, const QVariantMap& filters) {
    QStringList kinds;
    if (holdsTrue(filters, QStringLiteral("tipoanag_N")))
        kinds << QStringLiteral("N");
    if (holdsTrue(filters, QStringLiteral("tipoanag_L")))
        kinds << QStringLiteral("L");
    if (holdsTrue(filters, QStringLiteral("tipoanag_P")) && flagCF == QLatin1String("F"))
        kinds << QStringLiteral("P");
    if (kinds.isEmpty())
        return SqlFragment("1=0");
    SqlFragment any;
    for (const QString& kind : kinds)
        any = StringUtils::conOR(any, equals(QStringLiteral("A.tipoAnagrafica"), kind));
    return SqlFragment("(") + any + SqlFragment(")");
}

SqlFragment ClientiFornitoriFilter::visibility(const QVariantMap& filters) {
    SqlFragment condition;
    if (!holdsTrue(filters, QStringLiteral("showDisabled")))
        condition = SqlFragment("A.enabled = -1");
    if (!holdsTrue(filters, QStringLiteral("showLocked")))
        condition = StringUtils::conAND(condition, SqlFragment("A.locked = 0"));
    return condition;
}
