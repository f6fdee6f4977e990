#pragma once

#include "models/UploadQuery.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class DbExecutor;

// The upload payload of the cash shifts waiting to be sent.
class TurniSync {
public:
    // The upload maps of the shifts, each built on its own: a shift one of whose values does not read as
    // its kind has the stand-in of UploadRefusal in its place.
    static UploadQuery uploadQuery();
    // The map of uploadQuery of every shift to send (also of those being sent with `includePending`), in
    // table order, read on the open company database. DatabaseInvalidError when no database is open.
    static QList<QVariantMap> sendableItems(bool includePending = false);
    // The ids of the shifts sendableItems gives without pending ones, in the same order, read alone.
    static QList<qint64> sendableIds();
    // Why this device does not send a map of the list: only a stand-in's reason (a date or a number
    // that does not read as its kind), a shift having no amounts of its own. None when it may go.
    static std::optional<QString> refusal(const QVariantMap& item);
    // The shift of a map of the list as the user knows it, "Turno <id> del <inizio>", with why its last
    // upload failed while it waits to be sent again.
    static QString waitingRecord(const QVariantMap& item);

private:
    static QVariantMap itemOrStandIn(DbExecutor& db, const QVariantMap& row);
    static QString recordName(qint64 id, const QVariant& apiDate);
};
