/*
 * Reads one colour of the answer and realigns its cells with the sizes that were kept.
 */
#include "models/ArticoliTaglieColoriColori.h"

#include "core/JsonExtension.h"
#include "models/JsonObjects.h"

std::optional<ArticoliTaglieColoriColori>
ArticoliTaglieColoriColori::fromJsonMap(const QVariant& object, const QList<int>& positions) {
    const auto map = JsonObjects::object(object, QStringLiteral("colori"));
    if (!map)
        return std::nullopt;
    ArticoliTaglieColoriColori colore;
    colore.name = JsonExtension(*map).toStr(QStringLiteral("name"));
    const auto cells = ArticoliTaglieColoriColoriTaglia::fromList(map->value(QStringLiteral("taglie")))
                           .value_or(QList<ArticoliTaglieColoriColoriTaglia>());
    // QList::value gives a default cell past the end: positions 0, 2 over a list of two cells
    // yield the first cell and an empty one.
    for (const int position : positions)
        colore.taglie << cells.value(position);
    return colore;
}
