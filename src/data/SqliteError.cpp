/*
 * Pairs a fixed user text, chosen from the result code while the base class is built, with the
 * technical detail, which is logged at once as a warning.
 */
#include "data/SqliteError.h"

#include <QDebug>
#include <sqlite3.h>

SqliteError::SqliteError(const QString& detail, int code)
    : std::runtime_error(userText(code).toStdString()), m_detail(detail), m_code(code) {
    qWarning().noquote() << "SQLite error" << code << detail;
}

QString SqliteError::userText(int code) {
    // Extended codes keep their primary code in the low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff gives 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("Spazio su disco esaurito");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Dati locali occupati da un'altra operazione: riprova");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Dati locali danneggiati");
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("Impossibile leggere o scrivere i dati locali");
    default:
        return QStringLiteral("Si è verificato un errore nei dati locali");
    }
}
