/*
 * Reads the list of sizes, keeping a missing list apart from an empty one.
 */
#include "models/ArticoliTaglieColoriTaglie.h"

#include "core/JsonExtension.h"
#include "models/JsonObjects.h"

std::optional<QList<ArticoliTaglieColoriTaglie>> ArticoliTaglieColoriTaglie::fromList(const QVariant& list) {
    const auto objects = JsonObjects::list(list, QStringLiteral("taglie"));
    if (!objects)
        return std::nullopt;
    QList<ArticoliTaglieColoriTaglie> taglie;
    for (const QVariantMap& object : *objects) {
        const JsonExtension json(object);
        // A size without a code is kept here, because ArticoliTaglieColori::fromJson needs its
        // index to line up the colours' cells.
        taglie << ArticoliTaglieColoriTaglie{json.toStr(QStringLiteral("codice")),
                                             json.toStr(QStringLiteral("name"))};
    }
    return taglie;
}
