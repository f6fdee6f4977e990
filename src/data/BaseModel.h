#pragma once

#include "core/SqlFragment.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class DbExecutor;

// The base of every stored record: the save and delete pipelines and the three encodings.
//
// Encodings: toMap() without flags gives the database row to write, with `forApi` the map sent to the
// server, with `forClone` every field (joined descriptions included); updateFromJson() reads them back.
// Each record also offers a static fromJson() building it from a database row.
class BaseModel {
public:
    virtual ~BaseModel() = default;

    virtual QVariantMap toMap(bool forApi = false, bool forClone = false) const = 0;
    virtual void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) = 0;

    // Made on the device and not stored yet.
    virtual bool isNew() const = 0;

    // Save pipeline: validate; new when isNew() and then checkIsNew(); beforeSave (false ends with -1,
    // nothing written); dbInsert or dbUpdate; afterSave. Gives what dbInsert or dbUpdate gave.
    // With an executor the pipeline runs in it; without, in a new transaction of the open company
    // database (DatabaseInvalidError when none is open) that a failure rolls back.
    QCoro::Task<std::optional<qint64>> save(DbExecutor* executor = nullptr);
    // Delete pipeline: beforeDelete (false ends with -1), dbDelete, afterDelete; gives what dbDelete gave.
    // The executor rule is that of save().
    QCoro::Task<qint64> remove(DbExecutor* executor = nullptr);

    // The steps of the pipelines, in their order.
    virtual QCoro::Task<> validate(DbExecutor& db);
    // Whether a record that says it is new really is not stored yet.
    virtual QCoro::Task<bool> checkIsNew(DbExecutor& db);
    virtual QCoro::Task<bool> beforeSave(bool isNew, DbExecutor& db);
    // Writes the row; gives the new row id. Records that are never written keep the default, which throws.
    virtual QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db);
    // Rewrites the row by its key; gives the number of rows changed.
    virtual QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db);
    virtual QCoro::Task<> afterSave(DbExecutor& db);
    virtual QCoro::Task<bool> beforeDelete(DbExecutor& db);
    // Deletes the row (and what belongs to it); gives the number of rows deleted.
    virtual QCoro::Task<qint64> dbDelete(DbExecutor& db);
    virtual QCoro::Task<> afterDelete(DbExecutor& db);

    // The page clause: "" for no limit (-1), " LIMIT n" without offset (-1), else " LIMIT offset, n".
    static QString buildLimitOffset(int limit, int offset);
    // The first column of the query's first row as an integer on the open company database; none when
    // there is no row or it holds no number.
    static std::optional<qint64> readCount(const QString& sql, const QVariantList& values = {});

    // The code-and-description search of the lookup lists on "A.codice" and "A.descrizione", preceded by
    // " WHERE " unless `skipWhere`: "1=0" while no server parameters are loaded; nothing for a blank text;
    // otherwise the code equal to the trimmed text padded on the left with "0" to `codeLength` (a longer
    // text is kept whole) OR the description containing it. The two parts are not parenthesised.
    static SqlFragment buildSimpleWhere(const QString& searchText, int codeLength, bool skipWhere = false);

private:
    QCoro::Task<std::optional<qint64>> runSave(DbExecutor& db);
    QCoro::Task<qint64> runDelete(DbExecutor& db);
    [[noreturn]] void notStored(const char* step) const;
};
