/*
 * Trailing "@" signs are stripped after filtering, so one followed by a carriage return goes too.
 */
#include "core/ScannedCode.h"

QString ScannedCode::text(const QString& sent) {
    if (sent.isNull())
        return {};
    QString code;
    code.reserve(sent.size());
    for (const QChar c : sent)
        if (c.isPrint())
            code += c;
    while (code.endsWith(QLatin1Char('@')))
        code.chop(1);
    return code;
}
