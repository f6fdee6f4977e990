#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;
class SqliteStatementCache;

// One prepared statement; finalized when destroyed, or given back to the cache it came from.
class SqliteStatement {
public:
    // The keys of the row maps in key order, each with its column (the last of equal names wins, as
    // in a map filled column by column). Maps filled in key order cost no key comparisons, and a cached
    // statement keeps its layout for its next run, until SQLite prepares it again (a schema change).
    struct RowLayout {
        int reprepared = 0;
        QList<std::pair<QString, int>> keys;
    };

    SqliteStatement(sqlite3* db, const QString& sql);
    // The cache's idle statement of the text, else a new one that goes to the cache afterwards.
    SqliteStatement(std::shared_ptr<SqliteStatementCache> cache, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds the values to the markers 1..n. A null QVariant or null QString binds NULL; booleans bind
    // in the database encoding (-1 true, 0 false); dates must be encoded as text by the caller.
    void bind(const QVariantList& values);

    // Advances to the next row; false when there is none left.
    bool step();

    // The current row, typed by what SQLite holds: qint64, double, QString, QByteArray or null.
    QVariantMap row() const;
    QVariant value(int column) const;

    // Typed reads of the current row, for hot loops that skip the maps.
    int columnCount() const;
    QString columnName(int column) const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // Null text for NULL.
    QString text(int column) const;

private:
    void prepare();
    const RowLayout& rowLayout() const;
    void bindOne(int index, const QVariant& value);
    [[noreturn]] void fail(int code) const;

    sqlite3* m_db;
    std::shared_ptr<SqliteStatementCache> m_cache;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    mutable std::shared_ptr<const RowLayout> m_layout;
};
