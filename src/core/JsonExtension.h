#pragma once

#include "core/OVDateTime.h"
#include "core/RowValues.h"

#include <QSet>
#include <QString>
#include <QVariantMap>
#include <optional>

// Typed reading of a decoded JSON map or a database row. A key is missing when it is absent or null;
// a missing key gives the default, a value of the wrong kind throws JsonTypeError.
class JsonExtension {
public:
    explicit JsonExtension(QVariantMap map) : m_map(std::move(map)) {}
    // Reads the row, which must outlive this reader.
    explicit JsonExtension(const RowValues& row) : m_row(&row) {}
    // Reads a copy that goes on whatever it holds: a value that does not read as its kind (for an
    // integer also a text that is no integer literal, or a real that is not finite or that no 64-bit
    // integer holds) reads as missing and its key joins `unreadable`, where the normal reading fails or
    // makes a value up. The set must outlive this reader.
    JsonExtension(QVariantMap map, QSet<QString>& unreadable)
        : m_map(std::move(map)), m_unreadable(&unreadable) {}

    QVariant value(const QString& key) const { return m_row ? m_row->value(key) : m_map.value(key); }
    bool contains(const QString& key) const { return m_row ? m_row->contains(key) : m_map.contains(key); }

    // An integer as its decimal text, a text as it is; none when missing.
    QString toNStr(const QString& key) const;
    QString toStr(const QString& key) const;
    // A number truncated toward zero; none when missing or not a number.
    std::optional<qint64> toNInt(const QString& key) const;
    // An integer, or a text holding an integer literal (decimal or "0x" hexadecimal; `def` when it does
    // not parse).
    qint64 toInt(const QString& key, qint64 def = 0) const;
    // A number; none for any other kind (texts are not parsed).
    std::optional<double> toNDouble(const QString& key) const;
    double toDouble(const QString& key, double def = 0) const;
    bool toBool(const QString& key) const;
    // A flag in one of the three encodings, as BoolUtils::decode reads it; in a reading that goes on, a
    // stored flag that is no number, or an API or clone flag that is no boolean, is unreadable.
    bool toFlag(const QString& key, int def = 0, bool forApi = false, bool forClone = false) const;
    // The lenient date reading of JsonUtils::toDateTime.
    std::optional<OVDateTime> toDateTime(const QString& key) const;

private:
    // In a reading that goes on, notes the key as unreadable and gives true; false otherwise.
    bool passOver(const QString& key) const;

    QVariantMap m_map;
    const RowValues* m_row = nullptr;
    QSet<QString>* m_unreadable = nullptr;
};
