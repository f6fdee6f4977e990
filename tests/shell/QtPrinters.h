/*
 * Overloads of PrintTo for Qt value types, which GoogleTest finds by argument-dependent lookup
 * when a comparison fails.
 */
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable failure messages for the Qt values the shell tests compare.
inline void PrintTo(const QString& value, std::ostream* out) {
    *out << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QStringList& value, std::ostream* out) {
    *out << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
// The alpha part is printed too, so colours that differ only in opacity can be told apart.
inline void PrintTo(const QColor& value, std::ostream* out) {
    *out << value.name(QColor::HexArgb).toStdString();
}
inline void PrintTo(const QRect& value, std::ostream* out) {
    *out << value.x() << ',' << value.y() << ' ' << value.width() << 'x' << value.height();
}
