/*
 * Turns a server answer into an ordered size-by-colour matrix and filters it down to what is in
 * stock. fromJson first picks the usable sizes and remembers their positions, then reads each
 * colour's cells through those positions, and finally builds the rows by name from the two lists.
 * cleanedMatrice works on a copy, so the full matrix stays available beside the reduced one.
 */
#include "models/ArticoliTaglieColori.h"

#include "api/OrvanePlusApi.h"
#include "core/Globals.h"
#include "core/StringUtils.h"
#include "models/ArticoliSelect.h"
#include "models/JsonObjects.h"

#include <algorithm>

namespace {
template <typename V> void put(ArticoliTaglieColori::OrderedMap<V>& map, const QString& key, V value) {
    for (auto& entry : map)
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    map.append({key, std::move(value)});
}

template <typename V> const V* findIn(const ArticoliTaglieColori::OrderedMap<V>& map, const QString& key) {
    for (const auto& entry : map)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

bool rowInStock(const ArticoliTaglieColori::RigaMatrice& row) {
    // An empty row yields false, so a size without any colour counts as out of stock.
    return std::any_of(row.begin(), row.end(), [](const auto& cell) { return cell.second.inStock(); });
}
} // namespace

ArticoliTaglieColori ArticoliTaglieColori::fromJson(const QVariantMap& data) {
    ArticoliTaglieColori record;
    const auto sizes = ArticoliTaglieColoriTaglie::fromList(data.value(QStringLiteral("taglie")));
    if (!sizes)
        return record;
    QList<int> positions;
    for (int i = 0; i < sizes->size(); ++i) {
        if (StringUtils::isEmpty(sizes->at(i).codice))
            continue;
        // Original indexes are kept: with sizes S, one without a code, and L, positions is 0, 2,
        // and a colour's cells a, b, c become a, c.
        positions << i;
        record.taglie << sizes->at(i);
    }
    const QVariantMap colours =
        JsonObjects::object(data.value(QStringLiteral("colori")), QStringLiteral("colori"))
            .value_or(QVariantMap());
    for (auto it = colours.begin(); it != colours.end(); ++it)
        if (auto colour = ArticoliTaglieColoriColori::fromJsonMap(it.value(), positions))
            put(record.colori, it.key(), std::move(*colour));
    // Reading the cells with at(i) stays in range because fromJsonMap gives every colour exactly
    // one cell per kept position.
    for (int i = 0; i < record.taglie.size(); ++i) {
        RigaMatrice row;
        for (const auto& entry : record.colori)
            if (!entry.second.name.isEmpty())
                put(row, entry.second.name, entry.second.taglie.at(i));
        put(record.matrice, record.taglie.at(i).name, std::move(row));
    }
    return record;
}

QCoro::Task<ApiRecordResult<ArticoliTaglieColori>>
ArticoliTaglieColori::fetch(QString articolo, ArticoloTaglieColoriTipo tipo) {
    const QString extra = globals().showExtra ? QStringLiteral("@") : QStringLiteral("F");
    auto call =
        OrvanePlusApi::articoloTaglieColori(articolo, ArticoliSelect::magazzinoCorrente(), extra, tipo);
    const ApiTaglieColoriResult answer = co_await std::move(call);
    co_return ApiRecordResult<ArticoliTaglieColori>::fromModel(answer);
}

// With S holding Red 2 and Blue 0, and M holding 0 for both, M goes first, then Blue, leaving S
// with Red 2. A zero cell stays when its size and its colour each have stock elsewhere.
ArticoliTaglieColori::Matrice ArticoliTaglieColori::cleanedMatrice() const {
    Matrice kept;
    for (const auto& entry : matrice)
        if (rowInStock(entry.second))
            kept << entry;
    QStringList dropped;
    for (const auto& entry : colori) {
        const ArticoliTaglieColoriColori& colour = entry.second;
        const bool inStock = std::any_of(kept.begin(), kept.end(), [&colour](const auto& row) {
            const auto* cell = findIn(row.second, colour.name);
            return cell && cell->inStock();
        });
        if (!inStock)
            dropped << colour.name;
    }
    for (auto& row : kept)
        row.second.removeIf([&dropped](const auto& cell) { return dropped.contains(cell.first); });
    return kept;
}
