#pragma once

#include "models/SyncPayload.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <exception>
#include <optional>
#include <span>

// Why this device keeps back the upload of a record: one of the record's own amounts, those its
// confirmation checks, is not a finite number, which JSON would carry as null; or one of its values does
// not read as its kind, or does not fit the field it is sent in, so that its payload could not be built.
// What the payload copies from the server (a row's article, the number of a settled document) is not
// looked at and travels as it is, as null where it cannot be read. The text names the record and the
// field for the user.
class UploadRefusal {
public:
    // The reason of a stand-in; else the first of the payload's amounts, then of the amounts of each item of
    // its list under `rowsKey`, that is not a finite number: "<record>[, riga N (<descrizione>)]: valore
    // non valido nel campo «<label>», invio non eseguito". None when every one is finite.
    static std::optional<QString> of(const QString& record, const QVariantMap& payload,
                                     std::span<const SyncPayload::Field> amounts,
                                     const QString& rowsKey = QString(),
                                     std::span<const SyncPayload::Field> rowAmounts = {});
    // What stands in a pass's list for a record whose payload could not be built: its id, and the reason
    // "<record>: valore non valido nel campo «<label>», invio non eseguito", the field named by its label
    // in `fields`, else by its column. `failure` is what the building threw: a JsonTypeError; anything
    // else is thrown again.
    static QVariantMap standIn(qint64 id, const QString& record, std::exception_ptr failure,
                               std::span<const SyncPayload::Field> fields);
    // The record's name followed by " del " and the local day of the payload's API date, when it has one.
    static QString recordName(const QString& name, const QVariant& apiDate);
};
