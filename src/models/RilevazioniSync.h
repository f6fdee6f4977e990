#pragma once

#include "models/UploadQuery.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class DbExecutor;

// The upload payload of the stock counts waiting to be sent.
class RilevazioniSync {
public:
    // The counts, each with its rows under "righe", built on its own: a count one of whose values does not
    // read as its kind has the stand-in of UploadRefusal in its place.
    static UploadQuery uploadQuery();
    // The map of uploadQuery of every count to send (also of those being sent with `includePending`), in
    // table order, read on the open company database. DatabaseInvalidError when no database is open.
    static QCoro::Task<QList<QVariantMap>> sendableItems(bool includePending = false);
    // The ids of the counts sendableItems gives without pending ones, in the same order, read alone.
    static QList<qint64> sendableIds();
    // Why this device does not send a payload of the list (UploadRefusal), naming the count: a quantity of
    // one of its rows is not a finite number. None when it may go.
    static std::optional<QString> refusal(const QVariantMap& item);
    // The count of a payload of the list as the user knows it, with why its last upload failed while it
    // waits to be sent again.
    static QString waitingRecord(const QVariantMap& item);

private:
    static QVariantMap itemOrStandIn(DbExecutor& db, const QVariantMap& header);
    static QVariantMap item(DbExecutor& db, qint64 id, const QVariantMap& header);
    // "Rilevazione <descrizione> del <data>".
    static QString recordName(const QString& descrizione, const QVariant& apiDate);
    static QString recordName(const QVariantMap& item);
};
