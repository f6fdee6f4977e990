#pragma once

#include "core/SqlFragment.h"

#include <QString>
#include <optional>

// Text helpers used everywhere. "None" is the null QString; a text is blank when it is none or only
// white space (the Unicode white space plus the zero-width no-break space).
class StringUtils {
public:
    static bool isEmpty(const QString& text);
    static bool isNotEmpty(const QString& text) { return !isEmpty(text); }
    static QString ifEmpty(const QString& text, const QString& defaultValue = QStringLiteral(""));
    // `value` may be none.
    static QString ifEmptyN(const QString& text, const QString& value);
    static QString nullIfEmpty(const QString& text);

    // White space as isEmpty understands it, removed at both ends or at the end only.
    static QString trim(const QString& text);
    static QString trimRight(const QString& text);

    // `start` counts from 1.
    static QString subStr(const QString& text, int start, int count);
    static QString left(const QString& text, int n);
    static QString right(const QString& text, int n);
    // Pads to `width` and keeps the last `width` characters (a longer text loses its head).
    static QString padLeft(const QString& text, int width, const QString& pad = QStringLiteral(" "));
    // Pads with blanks to `width` and keeps the first `width` characters.
    static QString padRight(const QString& text, int width);
    static QString removePrefix(const QString& text);
    static QString removeSuffix(const QString& text, const QString& suffix);
    static QString removeRightZeros(const QString& text);
    static QString extractNumbers(const QString& text);
    static QString singular(int n);
    // Case-insensitive order by character codes; none sorts after every text.
    static int compareSort(const QString& a, const QString& b);
    static QString newGUID();

    static bool isNumeric(const QString& text);
    static bool isJson(const QString& text);
    static bool isPartitaIVA(const QString& text);
    static bool isCodiceFiscale(const QString& text);
    static bool isCodiceSdI(const QString& text);
    static bool isEmail(const QString& text);
    static bool isBarcodeSuffix(const QString& text);

    // a + separator + b when both are not blank, a when only a is not blank, otherwise b as it came.
    static SqlFragment conCarattere(const SqlFragment& a, const SqlFragment& b, const QString& separator);
    static SqlFragment conAND(const SqlFragment& a, const SqlFragment& b);
    static SqlFragment conOR(const SqlFragment& a, const SqlFragment& b);
    // One marker bound to prefix + text + suffix; none for a none text.
    static std::optional<SqlFragment> toSql(const QString& text, const QString& prefix = {},
                                            const QString& suffix = {});
    // " IS NULL " for none, else " = ?" bound to the text.
    static SqlFragment toSqlEx(const QString& text);
    // Every word of the text must occur in the field: "((field LIKE ?) AND (field LIKE ?))".
    static SqlFragment toSqlWhere(const QString& field, const QString& text);
};
