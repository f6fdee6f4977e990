/*
 * Swaps control characters for blanks one for one, so a text keeps its length.
 */
#include "devices/PrintableText.h"

QString PrintableText::of(const QString& text) {
    QString printable = text.isNull() ? QStringLiteral("") : text;
    for (QChar& c : printable) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return printable;
}
