#pragma once

#include "core/DetailedError.h"

#include <QString>
#include <stdexcept>

// A failure reported by the SQLite engine (or by our wrapper for a misuse such as a closed connection).
// what() is an Italian text for the user, chosen by the result code; the engine's message and the
// statement stay in the detail, which is written to the debug output when the error is made.
class SqliteError : public std::runtime_error, public DetailedError {
public:
    SqliteError(const QString& detail, int code);

    // The SQLite result code (SQLITE_MISUSE for wrapper misuse).
    int code() const { return m_code; }
    QString detail() const override { return m_detail; }

    // The text shown for a result code.
    static QString userText(int code);

private:
    QString m_detail;
    int m_code;
};
