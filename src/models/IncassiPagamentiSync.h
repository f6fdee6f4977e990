#pragma once

#include "models/UploadQuery.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

class DbExecutor;

// The upload payload of the cash-ins and payments waiting to be sent.
class IncassiPagamentiSync {
public:
    // The cash-ins and payments, each with its settled items under "detail", built on its own: a record
    // one of whose values does not read as its kind has the stand-in of UploadRefusal in its place.
    static UploadQuery uploadQuery();
    // The map of uploadQuery of every record to send (also of those being sent with `includePending`), in
    // table order, read on the open company database. DatabaseInvalidError when no database is open.
    static QCoro::Task<QList<QVariantMap>> sendableItems(bool includePending = false);
    // The ids of the records sendableItems gives without pending ones, in the same order, read alone.
    static QList<qint64> sendableIds();
    // Why this device does not send a payload of the list (UploadRefusal), naming the cash-in or payment:
    // an amount of a register, or of a settled item, is not a finite number. None when it may go.
    static std::optional<QString> refusal(const QVariantMap& item);
    // The cash-in or payment of a payload of the list as the user knows it, with why its last upload failed
    // while it waits to be sent again.
    static QString waitingRecord(const QVariantMap& item);
    // Why the stored record with that id waits to be sent: the refusal of this device, which follows from
    // the record, else why its last upload failed (the server's text). None when it does not wait, or
    // waits with no reason. DatabaseInvalidError when no database is open.
    static QCoro::Task<std::optional<QString>> waitingReasonOf(qint64 id);

private:
    static QVariantMap itemOrStandIn(DbExecutor& db, const QVariantMap& row);
    static QVariantMap item(DbExecutor& db, const QVariantMap& row);
    // "Incasso del <data>" for a customer's, "Pagamento del <data>" for a supplier's.
    static QString recordName(const QString& flagCF, const QVariant& apiDate);
    static QString recordName(const QVariantMap& item);
    // A stored settled item: the due date, kind and amount, the document when known, and the server's
    // item when the item came from the server.
    static QVariantMap detail(const QVariantMap& row);
    // In transport-document mode: the local document settled, or the server's serial of the item.
    static QVariantMap detailDDT(const QVariantMap& row);
};
