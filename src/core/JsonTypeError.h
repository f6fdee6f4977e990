#pragma once

#include <QString>
#include <stdexcept>

// A map value of the wrong kind: the decoding of the whole record fails.
class JsonTypeError : public std::runtime_error {
public:
    // An empty key when the value was handed over without one.
    JsonTypeError(const QString& key, const QString& expected, const QString& found)
        : std::runtime_error((key.isEmpty() ? QStringLiteral("Valore non valido")
                                            : QStringLiteral("Valore non valido per \"%1\"").arg(key))
                                 .append(QStringLiteral(": atteso %1, trovato %2").arg(expected, found))
                                 .toStdString()),
          m_key(key) {}

    const QString& key() const { return m_key; }

private:
    QString m_key;
};
