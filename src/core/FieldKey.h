#pragma once

#include <QString>

// A JSON key or column name written in the code as an ASCII literal.
inline QString key(const char* name) {
    return QString::fromLatin1(name);
}

// Keys that several records share.
inline const QString idKey = QStringLiteral("id");
inline const QString codiceKey = QStringLiteral("codice");
inline const QString descrizioneKey = QStringLiteral("descrizione");
inline const QString tipoKey = QStringLiteral("tipo");
inline const QString capKey = QStringLiteral("cap");
inline const QString chiaveKey = QStringLiteral("chiave");
inline const QString flagCFKey = QStringLiteral("flagCF");
