/*
 * Builds the WHERE condition of the party lists as SQL text with bound values. The entry point
 * starts from the kind and joins the search, record, balance, kind-of-record and visibility parts
 * with AND, each from its own helper. A helper with nothing to restrict returns an empty fragment,
 * so the joining relies on conAND and conOR to pass over empty sides. Filter values are read by
 * type, and a missing or wrongly typed one counts as not set.
 */
#include "models/ClientiFornitoriFilter.h"

#include "core/Globals.h"
#include "core/StringUtils.h"
#include "data/Params.h"
#include "models/CategorieCF.h"
#include "models/Comuni.h"
#include "models/FasceScontoCF.h"
#include "models/ZoneCF.h"

#include <QRegularExpression>

namespace {
const QStringList searchedColumns = {
    QStringLiteral("ragSociale"), QStringLiteral("ragSociale2"), QStringLiteral("codStrutturato"),
    QStringLiteral("partitaIVA"), QStringLiteral("codiceFisc"),  QStringLiteral("telefono"),
    QStringLiteral("cellulare"),  QStringLiteral("info"),        QStringLiteral("eMail"),
};

// Only a stored bool counts. The number 1 or the text "true" gives false, although toBool() alone
// would accept both.
bool holdsTrue(const QVariantMap& filters, const QString& key) {
    const QVariant value = filters.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// "7" and "00042" pass; "123456" and "12a" do not and are searched as text only.
bool isShortCode(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    return digits.match(text).hasMatch();
}

// The record a picker of the filter drawer stored under the key, when it is of that kind.
template <typename T> std::optional<T> holding(const QVariantMap& filters, const QString& key) {
    const QVariant value = filters.value(key);
    // The types must match exactly. Without this test value<T>() would give a default record for a
    // foreign value, and the list would be filtered by that record's code.
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

// The column name goes into the SQL text itself, so it must come from the code; only the value is
// bound.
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
    // No map and an empty map differ: an empty one goes on to tipoAnagrafica(), finds no kind
    // chosen and lists nothing.
    if (!additiveFilters)
        return StringUtils::conAND(condition, SqlFragment("A.enabled = -1 AND A.locked = 0"));
    condition = StringUtils::conAND(condition, recordFilters(*additiveFilters));
    condition = StringUtils::conAND(condition, onlyWithSaldo(*additiveFilters));
    condition = StringUtils::conAND(condition, tipoAnagrafica(flagCF, *additiveFilters));
    return StringUtils::conAND(condition, visibility(*additiveFilters));
}

SqlFragment ClientiFornitoriFilter::search(const QString& searchText) {
    if (StringUtils::isEmpty(searchText))
        return {};
    const QString trimmed = StringUtils::trim(searchText);
    SqlFragment any;
    // "42" looks for code "00042" and, through the loop below, also for 42 in the text columns.
    if (isShortCode(trimmed))
        any = equals(QStringLiteral("A.codice"), StringUtils::padLeft(trimmed, 5, QStringLiteral("0")));
    for (const QString& column : searchedColumns)
        any = StringUtils::conOR(any, StringUtils::toSqlWhere(QStringLiteral("A.") + column, searchText));
    // AND binds tighter than OR, so without the parentheses a match in a later column would bring
    // in parties of the other kind.
    return SqlFragment("(") + any + SqlFragment(")");
}

SqlFragment ClientiFornitoriFilter::recordFilters(const QVariantMap& filters) {
    SqlFragment condition;
    if (const auto categoria = holding<CategorieCF>(filters, QStringLiteral("categoria_cf")))
        condition = equals(QStringLiteral("A.categoria"), categoria->codice);
    if (const auto zona = holding<ZoneCF>(filters, QStringLiteral("zona_cf")))
        condition = StringUtils::conAND(condition, equals(QStringLiteral("A.zona"), zona->codice));
    if (const auto fascia = holding<FasceScontoCF>(filters, QStringLiteral("fasciasconto_cf")))
        condition = StringUtils::conAND(condition, equals(QStringLiteral("A.fasciaSconto"), fascia->codice));
    return StringUtils::conAND(condition, comune(filters));
}

SqlFragment ClientiFornitoriFilter::comune(const QVariantMap& filters) {
    const auto comune = holding<Comuni>(filters, QStringLiteral("comune"));
    if (!comune)
        return {};
    // The picker's name is padded to 30 characters: "Bologna" carries 23 blanks, which are cut
    // before the comparison.
    const SqlFragment town = equals(QStringLiteral("A.comune"), StringUtils::trimRight(comune->comune()));
    const QString provincia = comune->provincia();
    // A town without a province matches only parties without one. NULL needs its own test because
    // it never equals ''.
    if (StringUtils::isEmpty(provincia))
        return town + SqlFragment(" AND (A.provincia IS NULL OR A.provincia = '')");
    return town + SqlFragment(" AND ") + equals(QStringLiteral("A.provincia"), provincia);
}

SqlFragment ClientiFornitoriFilter::onlyWithSaldo(const QVariantMap& filters) {
    if (!holdsTrue(filters, QStringLiteral("onlyWithSaldo")))
        return {};
    // Positive and negative balances both pass; the switch decides which forecast column is
    // tested.
    return globals().showExtra ? SqlFragment("A.saldoPrevExtra <> 0") : SqlFragment("A.saldoPrev <> 0");
}

SqlFragment ClientiFornitoriFilter::tipoAnagrafica(const QString& flagCF, const QVariantMap& filters) {
    QStringList kinds;
    if (holdsTrue(filters, QStringLiteral("tipoanag_N")))
        kinds << QStringLiteral("N");
    if (holdsTrue(filters, QStringLiteral("tipoanag_L")))
        kinds << QStringLiteral("L");
    // In a customer list "P" is ignored, so choosing it alone leaves no kind and the list stays
    // empty.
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
    // The two switches work separately: with showDisabled alone, a party that is disabled and also
    // locked stays hidden.
    if (!holdsTrue(filters, QStringLiteral("showDisabled")))
        condition = SqlFragment("A.enabled = -1");
    if (!holdsTrue(filters, QStringLiteral("showLocked")))
        condition = StringUtils::conAND(condition, SqlFragment("A.locked = 0"));
    return condition;
}
