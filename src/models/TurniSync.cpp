#include "models/TurniSync.h"

#include "models/Turni.h"
#include "models/UploadState.h"

namespace {
const QString table = QStringLiteral("Turni");
} // namespace

QList<qint64> TurniSync::sendableIds() {
    return UploadState::sendableIds(table);
}

QList<QVariantMap> TurniSync::sendableItems(bool includePending) {
    QList<QVariantMap> items;
    for (const QVariantMap& row : UploadState::sendableRows(table, includePending))
        items << Turni::fromJson(row).toMap(true);
    return items;
}
