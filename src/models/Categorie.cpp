/*
 * Converts article categories to and from maps and tells whether a category has subcategories, by
 * counting the rows that name its code as parent.
 */
#include "models/Categorie.h"

#include "core/FieldKey.h"
#include "core/JsonExtension.h"

namespace {
const QString parentKey = QStringLiteral("parent");
const QString gruppoMercKey = QStringLiteral("gruppoMerc");
const QString sottogruppoMercKey = QStringLiteral("sottogruppoMerc");
} // namespace

QCoro::Task<bool> Categorie::haveChild() const {
    // Rows with a null or blank parent are top categories; the first two conditions keep them from
    // counting as children of a category whose own code is empty.
    const auto count = readCount(QStringLiteral("SELECT COUNT(*) FROM Categorie WHERE parent IS NOT NULL AND "
                                                "parent <> '' AND parent = ?"),
                                 {codice});
    // A count that could not be read is taken as no children.
    co_return count.value_or(0) > 0;
}

QVariantMap Categorie::toMap(bool forApi, bool forClone) const {
    QVariantMap map = BaseModelSimple::toMap(forApi, forClone);
    map.insert(parentKey, parent);
    map.insert(gruppoMercKey, gruppoMerc);
    map.insert(sottogruppoMercKey, sottogruppoMerc);
    return map;
}

// Sets all five fields itself without calling the base.
void Categorie::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    codice = json.toNStr(codiceKey);
    descrizione = json.toNStr(descrizioneKey);
    parent = json.toNStr(parentKey);
    gruppoMerc = json.toNStr(gruppoMercKey);
    sottogruppoMerc = json.toNStr(sottogruppoMercKey);
}
