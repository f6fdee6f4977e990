#include "core/ScannedCode.h"

QString ScannedCode::text(const QString& sent) {
    if (sent.isNull())
        return {};
    QString code;
    code.reserve(sent.size());
    for (const QChar c : sent)
        if (c.isPrint())
            code += c;
    return code;
}
