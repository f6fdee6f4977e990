/*
 * Reads the cells of one colour and decides whether a cell counts as stock.
 */
#include "models/ArticoliTaglieColoriColoriTaglia.h"

#include "core/JsonExtension.h"
#include "core/NumUtils.h"
#include "models/JsonObjects.h"

std::optional<QList<ArticoliTaglieColoriColoriTaglia>>
ArticoliTaglieColoriColoriTaglia::fromList(const QVariant& list) {
    const auto objects = JsonObjects::list(list, QStringLiteral("taglie"));
    if (!objects)
        return std::nullopt;
    QList<ArticoliTaglieColoriColoriTaglia> cells;
    for (const QVariantMap& object : *objects) {
        const JsonExtension json(object);
        // No element is skipped, even one without an article, since the colour picks its cells by
        // their index in this list.
        cells << ArticoliTaglieColoriColoriTaglia{json.toStr(QStringLiteral("articolo")),
                                                  json.toDouble(QStringLiteral("esistenza"))};
    }
    return cells;
}

bool ArticoliTaglieColoriColoriTaglia::inStock() const {
    return NumUtils::isNotEmpty(esistenza);
}
