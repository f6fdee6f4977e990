#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// A piece of SQL text with "?" markers and the values bound to them, in marker order. Models compose
// their queries from such pieces; values from users or records only ever travel in `values`.
class SqlFragment {
public:
    SqlFragment() = default;
    SqlFragment(QString text, QVariantList values = {})
        : m_text(std::move(text)), m_values(std::move(values)) {}
    SqlFragment(const char* text) : m_text(QString::fromUtf8(text)) {}

    // One marker bound to the value.
    static SqlFragment param(const QVariant& value) { return SqlFragment(QStringLiteral("?"), {value}); }

    const QString& text() const { return m_text; }
    const QVariantList& values() const { return m_values; }
    // True when the text is none or only white space.
    bool isBlank() const;

    SqlFragment& operator+=(const SqlFragment& other);
    friend SqlFragment operator+(SqlFragment a, const SqlFragment& b) { return a += b; }
    bool operator==(const SqlFragment& other) const = default;

private:
    QString m_text;
    QVariantList m_values;
};
