#pragma once

#include <QString>
#include <stdexcept>

// A failure reported by the SQLite engine (or by our wrapper for a misuse such as a closed connection).
class SqliteError : public std::runtime_error {
public:
    SqliteError(const QString& message, int code) : std::runtime_error(message.toStdString()), m_code(code) {}

    // The SQLite result code (SQLITE_MISUSE for wrapper misuse).
    int code() const { return m_code; }

private:
    int m_code;
};
