/*
 * Converts warehouse reasons to and from maps and lists them for pages and for the selection
 * sheet. The movement kind is an enum in memory and a letter in the maps, translated through the
 * table of CausaliMagTipoMov. The provider's pages go through findModels, so they obey the same
 * "flagCF" filter.
 */
#include "models/CausaliMag.h"

#include "core/JsonExtension.h"
#include "core/SelectRecord.h"

#include <array>
#include <utility>

namespace {
using CausaliFlagField = std::pair<const char*, QString CausaliMag::*>;
// toMap and updateFromJson both loop over this table, so a flag added here is read and written
// alike.
const std::array<CausaliFlagField, 4> stockFlags = {{
    {"flagEsi", &CausaliMag::flagEsi},
    {"flagDisp", &CausaliMag::flagDisp},
    {"flagOrd", &CausaliMag::flagOrd},
    {"flagImp", &CausaliMag::flagImp},
}};
} // namespace

// "S" gives VENDITA, while an unlisted "Z" falls back to INVARIATO.
CausaliMagTipoMov CausaliMag::tipoMovIndex(const QString& letter) {
    return valueOfLetter(causaliMagTipoMovCodes(), letter, CausaliMagTipoMov::INVARIATO);
}

// The fallback "@" is also the letter of INVARIATO, so it reads back as that kind.
QString CausaliMag::tipoMovValue(CausaliMagTipoMov tipoMov) {
    return letterOf(causaliMagTipoMovCodes(), tipoMov, "@");
}

QVariantMap CausaliMag::toMap(bool forApi, bool forClone) const {
    QVariantMap map = BaseModelSimple::toMap(forApi, forClone);
    map.insert(QStringLiteral("flagCF"), flagCF);
    for (const auto& [name, field] : stockFlags)
        map.insert(QString::fromLatin1(name), this->*field);
    map.insert(QStringLiteral("tipoMov"), tipoMovValue(tipoMov));
    return map;
}

void CausaliMag::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    BaseModelSimple::updateFromJson(map, forApi, forClone);
    const JsonExtension json(map);
    // An empty party kind becomes "N", the member's own default.
    flagCF = StringUtils::ifEmpty(json.toStr(QStringLiteral("flagCF")), QStringLiteral("N"));
    // An empty effect becomes a single space, so "no effect" has one form whether the record was
    // read or just constructed.
    for (const auto& [name, field] : stockFlags)
        this->*field = StringUtils::ifEmpty(json.toStr(QString::fromLatin1(name)), QStringLiteral(" "));
    tipoMov = tipoMovIndex(json.toNStr(QStringLiteral("tipoMov")));
}

QCoro::Task<QList<CausaliMag>> CausaliMag::findModels(QString searchText, QVariantMap filters, int limit,
                                                      int offset) {
    const QString flagCF = filters.value(QStringLiteral("flagCF")).toString();
    // Without the filter the condition is an empty fragment, and reasons of every party kind are
    // listed.
    const SqlFragment condition = StringUtils::isNotEmpty(flagCF)
                                      ? SqlFragment(QStringLiteral("A.flagCF = ?"), {flagCF})
                                      : SqlFragment();
    co_return readRows(
        LookupQueries::simpleList(tableName(), searchText, codeLength, limit, offset, nullptr, condition));
}

// Gives createProvider a plain function to point to, with all four arguments explicit.
QCoro::Task<QList<CausaliMag>> CausaliMag::providerQuery(QString searchText, QVariantMap filters, int limit,
                                                         int offset) {
    return findModels(std::move(searchText), std::move(filters), limit, offset);
}

std::unique_ptr<ListModelBloc<CausaliMag>> CausaliMag::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<CausaliMag>>(&CausaliMag::providerQuery,
                                                       std::move(additiveFilters));
}

QCoro::Task<std::optional<CausaliMag>> CausaliMag::showSelect(ViewContext& context, QVariantMap filters) {
    return selectRecord<CausaliMag>(context, SelectionType::SELECT_TYPE_CAUSALI_MAG, std::move(filters));
}
