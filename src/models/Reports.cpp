/*
 * Supplies the label print models from one of two sources, chosen anew at each read by the label
 * printer preference: a fixed list of four models in memory, or the Reports table. Lists and
 * searches by id both ask useBuiltInModels first, so an id has meaning only together with the
 * source in force. Records from the table are filled through fromJson, those in memory through a
 * small helper.
 */
#include "models/Reports.h"

#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/Nullable.h"
#include "core/PrefManager.h"
#include "core/SelectRecord.h"
#include "core/StringUtils.h"
#include "models/ModelRows.h"

namespace {
Reports report(qint64 id, const QString& descrizione) {
    Reports record;
    record.id = id;
    record.descrizione = descrizione;
    return record;
}
} // namespace

Reports Reports::fromJson(const QVariantMap& row) {
    Reports record;
    record.updateFromJson(row);
    return record;
}

QVariantMap Reports::toMap(bool, bool) const {
    return {{idKey, nullable(id)}, {descrizioneKey, descrizione}};
}

void Reports::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    id = json.toNInt(idKey);
    descrizione = json.toStr(descrizioneKey);
}

// Reads the preference at each call and keeps nothing, so a change of label printer takes effect
// at the next query.
bool Reports::useBuiltInModels() {
    return PrefManager::printerLabelArticoli() == PrinterLabelArticoliType::orvane_pos;
}

// The ids 1 to 4 are fixed here because findById searches this same list; renumbering would make
// an id kept elsewhere pick another label.
QList<Reports> Reports::builtInModels() {
    return {report(1, QStringLiteral("Etichetta Classica")), report(2, QStringLiteral("Etichetta 1")),
            report(3, QStringLiteral("Etichetta 2")), report(4, QStringLiteral("Etichetta 3"))};
}

QCoro::Task<QList<Reports>> Reports::findModels(QString searchText, int limit, int offset) {
    if (useBuiltInModels())
        co_return builtInModels();
    SqlFragment sql("SELECT A.* FROM Reports A");
    // The text is trimmed and bound as a parameter: " bar " becomes "%bar%" and matches anywhere
    // in the description.
    if (StringUtils::isNotEmpty(searchText))
        sql += SqlFragment(" WHERE A.descrizione LIKE ?",
                           {QStringLiteral("%") + StringUtils::trim(searchText) + QStringLiteral("%")});
    sql += SqlFragment(" ORDER BY A.descrizione" + buildLimitOffset(limit, offset));
    co_return ModelRows::select<Reports>(sql);
}

// Gives findModels the signature that the list provider calls, dropping the filters.
QCoro::Task<QList<Reports>> Reports::providerQuery(QString searchText, QVariantMap, int limit, int offset) {
    return findModels(std::move(searchText), limit, offset);
}

std::unique_ptr<ListModelBloc<Reports>> Reports::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<Reports>>(&Reports::providerQuery, std::move(additiveFilters));
}

QCoro::Task<std::optional<Reports>> Reports::findById(qint64 id) {
    if (id <= 0)
        co_return std::nullopt;
    if (useBuiltInModels()) {
        for (const Reports& model : builtInModels())
            if (model.id == id)
                co_return model;
        // An id outside the list, such as 5, ends here and is not looked up in the table.
        co_return std::nullopt;
    }
    co_return ModelRows::first<Reports>(
        OVMDatabase::dbEx()->selectFirst(QStringLiteral("SELECT * FROM Reports WHERE id = ?"), {id}));
}

QCoro::Task<std::optional<Reports>> Reports::showSelect(ViewContext& context) {
    return selectRecord<Reports>(context, SelectionType::SELECT_TYPE_REPORTS);
}
