#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement; finalized when destroyed.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql);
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

private:
    void bindOne(int index, const QVariant& value);
    [[noreturn]] void fail(int code) const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};
