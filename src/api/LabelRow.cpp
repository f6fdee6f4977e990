/*
 * Builds the print request body shared by OrvanePOSApi and OrvanePlusApi.
 */
#include "api/LabelRow.h"

#include "core/PrefManager.h"

#include <QVariantList>

QVariantMap LabelRow::printBody(const QList<LabelRow>& rows) {
    QVariantList items;
    for (const LabelRow& row : rows) {
        // A null code becomes a JSON null, whereas a null QString in the variant would be written
        // as an empty string.
        const QVariant articolo =
            row.articolo.isNull() ? QVariant::fromValue(nullptr) : QVariant(row.articolo);
        items.append(
            QVariantMap{{QStringLiteral("articolo"), articolo}, {QStringLiteral("count"), row.quantita}});
    }
    return {{QStringLiteral("report-id"), PrefManager::articoliPrintLabelsReportId()},
            {QStringLiteral("items"), items}};
}
