#pragma once

#include "models/SyncPayload.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <span>

// Why this device keeps back the upload of a record: one of the record's own amounts, those its
// confirmation checks, is not a finite number, which JSON would carry as null. What the payload copies
// from the server (a row's article, the number of a settled document) is not looked at and travels as it
// is. The text names the record and the field for the user.
class UploadRefusal {
public:
    // The first of the payload's amounts, then of the amounts of each item of its list under `rowsKey`,
    // that is not a finite number: "<record>[, riga N (<descrizione>)]: valore non valido nel campo
    // «<label>», invio non eseguito". None when every one is finite.
    static std::optional<QString> of(const QString& record, const QVariantMap& payload,
                                     std::span<const SyncPayload::Amount> amounts,
                                     const QString& rowsKey = QString(),
                                     std::span<const SyncPayload::Amount> rowAmounts = {});
    // The record's name followed by " del " and the local day of the payload's API date, when it has one.
    static QString recordName(const QString& name, const QVariant& apiDate);
};
