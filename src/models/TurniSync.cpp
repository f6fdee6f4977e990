#include "models/TurniSync.h"

#include "models/Turni.h"
#include "models/UploadState.h"

QList<QVariantMap> TurniSync::sendableItems(bool includePending) {
    QList<QVariantMap> items;
    for (const QVariantMap& row : UploadState::sendableRows(QStringLiteral("Turni"), includePending))
        items << Turni::fromJson(row).toMap(true);
    return items;
}
