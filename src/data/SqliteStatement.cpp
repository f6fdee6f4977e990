/*
 * Turns an SQL text into rows: the statement is prepared or taken idle from the cache, bind()
 * fills its markers, step() moves to a row, and the column reads then look at that row. Bind
 * before the first step(), since SQLite refuses new values while a statement is between rows, and
 * read columns only after step() returned true. Failed prepare, bind and step calls leave through
 * fail(), which adds the engine's message and the SQL.
 */
#include "data/SqliteStatement.h"

#include "data/SqliteError.h"
#include "data/SqliteStatementCache.h"

#include <algorithm>
#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql) {
    prepare();
}

// Members are initialised in declaration order, m_db before m_cache, so the handle is read before
// the pointer is moved away.
SqliteStatement::SqliteStatement(std::shared_ptr<SqliteStatementCache> cache, const QString& sql)
    : m_db(cache->handle()), m_cache(std::move(cache)), m_sql(sql) {
    SqliteStatementCache::Idle idle = m_cache->take(sql);
    m_stmt = idle.statement;
    m_layout = std::move(idle.layout);
    if (!m_stmt)
        prepare();
}

void SqliteStatement::prepare() {
    const QByteArray utf8 = m_sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    // A text of blanks or comments alone compiles without an error, but to no statement.
    if (!m_stmt)
        throw SqliteError(QStringLiteral("Empty SQL statement"), SQLITE_MISUSE);
}

SqliteStatement::~SqliteStatement() {
    // The layout travels with the statement, so the next run of the same text need not sort its
    // column names again.
    if (m_cache && m_stmt)
        m_cache->giveBack(m_sql, {m_stmt, std::move(m_layout)});
    else
        sqlite3_finalize(m_stmt);
}

void SqliteStatement::bind(const QVariantList& values) {
    // SQLite reports the highest marker number, so a text that uses ?1 twice still takes one
    // value.
    const int markers = sqlite3_bind_parameter_count(m_stmt);
    if (markers != values.size())
        throw SqliteError(
            QStringLiteral("%1 values for %2 markers in: %3").arg(values.size()).arg(markers).arg(m_sql),
            SQLITE_RANGE);
    for (int i = 0; i < values.size(); ++i)
        bindOne(i + 1, values.at(i));
}

void SqliteStatement::bindOne(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case QMetaType::Bool:
        rc = sqlite3_bind_int64(m_stmt, index, value.toBool() ? -1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // SQLite integers are signed 64-bit, so the bits are kept and the largest value,
        // 18446744073709551615, is stored as -1.
        rc = sqlite3_bind_int64(m_stmt, index, qint64(value.toULongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case QMetaType::QString: {
        const QString text = value.toString();
        // Only a null text becomes NULL; an empty one goes on and is bound as text of length 0.
        if (text.isNull()) {
            rc = sqlite3_bind_null(m_stmt, index);
            break;
        }
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone
        // before step() runs. The length counts bytes, not characters: "è" is 2.
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    // A type with no case above, such as QDate, is refused rather than converted silently.
    default:
        throw SqliteError(QStringLiteral("Cannot bind a value of type %1 in: %2")
                              .arg(QString::fromLatin1(value.typeName()), m_sql),
                          SQLITE_MISMATCH);
    }
    if (rc != SQLITE_OK)
        fail(rc);
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
}

QVariant SqliteStatement::value(int column) const {
    // The type belongs to the value in this row, not to the declared column, so one column can
    // give different types from row to row.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB: {
        // The pointer lasts only until the statement moves on, so QByteArray takes a copy. For an
        // empty blob it is null, with length 0.
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(m_stmt);
}

QString SqliteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

// integer() and real() read NULL as 0, so a caller that must tell the two apart asks here, before
// a typed read converts the value.
bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

QString SqliteStatement::text(int column) const {
    // The text is fetched before its length: this call may convert the value to UTF-8, and
    // sqlite3_column_bytes then counts the converted bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

const SqliteStatement::RowLayout& SqliteStatement::rowLayout() const {
    // The final 0 reads the counter without resetting it; a reset would make a kept layout look
    // out of date, or an old one current.
    const int reprepared = sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!m_layout || m_layout->reprepared != reprepared) {
        QList<std::pair<QString, int>> keys;
        const int columns = sqlite3_column_count(m_stmt);
        for (int i = 0; i < columns; ++i)
            keys.append({columnName(i), i});
        // The sort must be stable so that equal names stay in column order. Columns id, name, id
        // sort to (id,0), (id,2), (name,1), and the loop below leaves (id,2), (name,1).
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Of equal names the last column wins.
        RowLayout layout{reprepared, {}};
        for (auto& key : keys) {
            if (!layout.keys.isEmpty() && layout.keys.last().first == key.first)
                layout.keys.last() = std::move(key);
            else
                layout.keys.append(std::move(key));
        }
        m_layout = std::make_shared<const RowLayout>(std::move(layout));
    }
    return *m_layout;
}

QVariantMap SqliteStatement::row() const {
    QVariantMap result;
    for (const auto& [name, column] : rowLayout().keys)
        result.insert(result.cend(), name, value(column));
    return result;
}

// sqlite3_errmsg describes the latest call on the handle, so this must follow the failing call
// before m_db is used again.
void SqliteStatement::fail(int code) const {
    throw SqliteError(QStringLiteral("%1 in: %2").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), m_sql), code);
}
