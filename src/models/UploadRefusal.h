#pragma once

#include "models/SyncPayload.h"

#include "core/JsonTypeError.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <initializer_list>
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
    // "<record>[, riga N (<descrizione>)]: valore non valido nel campo «<label>», invio non eseguito", the
    // field named by its label in the first of `fields` that has its column, else by its column.
    // `failure` is what the building threw: a JsonTypeError (the row named when it is an
    // UnreadableRowValue); anything else is thrown again.
    static QVariantMap standIn(qint64 id, const QString& record, std::exception_ptr failure,
                               std::initializer_list<std::span<const SyncPayload::Field>> fields);
    // The payload of each stored row, in order; a value of a row that does not read as its kind throws
    // UnreadableRowValue, naming the row.
    static QVariantList rowItems(const QList<QVariantMap>& rows,
                                 const std::function<QVariantMap(const QVariantMap&)>& item);
    // The record's name followed by " del " and the local day of the payload's API date, when it has one.
    static QString recordName(const QString& name, const QVariant& apiDate);
};

// A value of one of a record's stored rows that does not read as its kind.
class UnreadableRowValue : public JsonTypeError {
public:
    UnreadableRowValue(const JsonTypeError& failure, QString rowName)
        : JsonTypeError(failure), m_rowName(std::move(rowName)) {}

    // ", riga N[ (<descrizione>)]".
    const QString& rowName() const { return m_rowName; }

private:
    QString m_rowName;
};
