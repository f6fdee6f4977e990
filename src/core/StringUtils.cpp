/*
 * Checks, trims, pads and reshapes texts, and builds SQL conditions from them. One white-space
 * test lies under both isEmpty and the trims, so a text that counts as blank is also one that
 * trims to nothing. The pattern checks share a helper that refuses null. The SQL part binds the
 * searched text as a value and joins conditions through conCarattere, which drops a blank side, so
 * a chain of conditions can start from an empty fragment.
 */
#include "core/StringUtils.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>

namespace {
bool isWhite(QChar c) {
    // isSpace does not count U+FEFF, a format character, hence the second test.
    return c.isSpace() || c == QChar(0xFEFF);
}

bool matches(const QString& text, const QString& pattern,
             QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption) {
    return !text.isNull() && QRegularExpression(pattern, options).match(text).hasMatch();
}

// Quotes typed on phones and copied from documents are typographic; the data holds the plain one.
QString plainApostrophes(QString text) {
    return text.replace(QChar(0x2019), QLatin1Char('\''));
}
} // namespace

bool StringUtils::isEmpty(const QString& text) {
    // all_of is true for an empty range, so null and "" both count as blank.
    return std::all_of(text.cbegin(), text.cend(), isWhite);
}

QString StringUtils::ifEmpty(const QString& text, const QString& defaultValue) {
    return isEmpty(text) ? defaultValue : text;
}

QString StringUtils::ifEmptyN(const QString& text, const QString& value) {
    return isEmpty(text) ? value : text;
}

QString StringUtils::nullIfEmpty(const QString& text) {
    return isEmpty(text) ? QString() : text;
}

QString StringUtils::trim(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && isWhite(text.at(start)))
        ++start;
    return trimRight(text.mid(start));
}

QString StringUtils::trimRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && isWhite(text.at(end - 1)))
        --end;
    // Null stays null, while a text of white space alone becomes empty but not null.
    return text.isNull() ? QString() : text.left(end);
}

QString StringUtils::subStr(const QString& text, int start, int count) {
    if (text.isNull() || count <= 0 || start > text.size())
        return QStringLiteral("");
    // ("abcd", 2, 3) reads from index 1 and gives "bcd". A start of 0 spends one of the count
    // before the text, so ("abcd", 0, 3) gives "ab".
    return text.mid(start - 1, count);
}

QString StringUtils::left(const QString& text, int n) {
    // QString's own left and right return the whole text for a negative count; here and in right()
    // the answer is an empty text.
    if (text.isNull() || n < 0)
        return QStringLiteral("");
    return text.left(n);
}

QString StringUtils::right(const QString& text, int n) {
    if (text.isNull() || n < 0)
        return QStringLiteral("");
    return text.right(n);
}

QString StringUtils::padLeft(const QString& text, int width, const QString& pad) {
    if (width < 0)
        return QStringLiteral("");
    QString padded = text.isNull() ? QStringLiteral("") : text;
    // Counts missing characters but prepends the whole pad each time, so a longer pad overshoots
    // and the final cut corrects it: ("7", 3, "ab") grows to "abab7" and gives "ab7".
    for (qsizetype missing = width - padded.size(); missing > 0; --missing)
        padded.prepend(pad);
    return padded.right(width);
}

QString StringUtils::padRight(const QString& text, int width) {
    if (width < 0)
        return QStringLiteral("");
    const QString base = text.isNull() ? QStringLiteral("") : text;
    return base.leftJustified(width, QLatin1Char(' '), true);
}

QString StringUtils::removePrefix(const QString& text) {
    return text.startsWith(QLatin1Char('@')) ? text.mid(1) : text;
}

QString StringUtils::removeSuffix(const QString& text, const QString& suffix) {
    return text.endsWith(suffix) ? text.left(text.size() - suffix.size()) : text;
}

QString StringUtils::removeRightZeros(const QString& text) {
    // A comma wins over a point as the decimal separator: "1.250,50" gives "1.250,5", and "3,00"
    // gives "3" without its separator.
    const bool comma = text.contains(QLatin1Char(','));
    if (!comma && !text.contains(QLatin1Char('.')))
        return text;
    const QChar separator = comma ? QLatin1Char(',') : QLatin1Char('.');
    const QStringList parts = text.split(separator);
    // With the separator present twice, as in "1,200,300", the text is no plain decimal and comes
    // back unchanged.
    if (parts.size() != 2)
        return text;
    QString decimals = parts.at(1);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    return decimals.isEmpty() ? parts.at(0) : parts.at(0) + separator + decimals;
}

QString StringUtils::extractNumbers(const QString& text) {
    QString digits = QStringLiteral("");
    for (const QChar c : text) {
        // Takes ASCII digits only; QChar::isDigit would also accept those of other scripts.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}

// Gives the whole phrase for a count, not just the singular: 3 gives "3 verifiche prelevate".
QString StringUtils::singular(int n) {
    return n == 1 ? QStringLiteral("verifica prelevata") : QStringLiteral("%1 verifiche prelevate").arg(n);
}

int StringUtils::compareSort(const QString& a, const QString& b) {
    // One null gives 1 or -1 by its side and two give 0, which keeps the order consistent for
    // sorting.
    if (a.isNull() || b.isNull())
        return (a.isNull() ? 1 : 0) - (b.isNull() ? 1 : 0);
    return a.toLower().compare(b.toLower());
}

QString StringUtils::newGUID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool StringUtils::isNumeric(const QString& text) {
    return matches(text, QStringLiteral("^[0-9]+$"));
}

bool StringUtils::isJson(const QString& text) {
    if (text.isNull())
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // The top level must be an object or an array; a lone number or string does not count.
    return error.error == QJsonParseError::NoError && (document.isObject() || document.isArray());
}

bool StringUtils::isPartitaIVA(const QString& text) {
    // Tests the form alone; no check digit is computed.
    return matches(text, QStringLiteral("^[0-9]{11}$"));
}

bool StringUtils::isCodiceFiscale(const QString& text) {
    // Two groups of three letters, then year, month letter and day, a place code and a last
    // letter. Digits may be replaced by L, M, N or P to V, and days 41 to 71 are those of women.
    // 29 February has its own branch, tied to years divisible by 4: "04B29" fits, "05B29" does
    // not.
    static const QString pattern = QStringLiteral(
        R"(^(?:[A-Z][AEIOU][AEIOUX]|[B-DF-HJ-NP-TV-Z]{2}[A-Z]){2})"
        R"((?:[\dLMNP-V]{2}(?:[A-EHLMPR-T](?:[04LQ][1-9MNP-V]|[15MR][\dLMNP-V]|[26NS][0-8LMNP-U])|[DHPS][37PT][0L])"
        R"(|[ACELMRT][37PT][01LM]|[AC-EHLMPR-T][26NS][9V])|(?:[02468LNQSU][048LQU]|[13579MPRTV][26NS])B[26NS][9V]))"
        R"((?:[A-MZ][1-9MNP-V][\dLMNP-V]{2}|[A-M][0L](?:[1-9MNP-V][\dLMNP-V]|[0L][1-9MNP-V]))[A-Z]$)");
    return matches(text, pattern, QRegularExpression::CaseInsensitiveOption);
}

bool StringUtils::isCodiceSdI(const QString& text) {
    return matches(text, QStringLiteral("^[a-zA-Z0-9]{7}$"));
}

bool StringUtils::isEmail(const QString& text) {
    return matches(text, QStringLiteral(R"(^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}$)"),
                   QRegularExpression::CaseInsensitiveOption);
}

bool StringUtils::isBarcodeSuffix(const QString& text) {
    // Compares the whole text, so "12@" is not a suffix.
    return text == QLatin1String("@") || text == QLatin1String("\n") || text == QLatin1String("\r");
}

SqlFragment StringUtils::conCarattere(const SqlFragment& a, const SqlFragment& b, const QString& separator) {
    if (!a.isBlank() && !b.isBlank())
        return a + SqlFragment(separator) + b;
    return a.isBlank() ? b : a;
}

SqlFragment StringUtils::conAND(const SqlFragment& a, const SqlFragment& b) {
    return conCarattere(a, b, QStringLiteral(" AND "));
}

SqlFragment StringUtils::conOR(const SqlFragment& a, const SqlFragment& b) {
    // Adds no brackets. As AND binds tighter in SQL, a caller that passes the result on to conAND
    // must bracket it first.
    return conCarattere(a, b, QStringLiteral(" OR "));
}

std::optional<SqlFragment> StringUtils::toSql(const QString& text, const QString& prefix,
                                              const QString& suffix) {
    if (text.isNull())
        return std::nullopt;
    // Prefix and suffix join the bound value, not the SQL: "shoe" with "%" on both sides binds
    // "%shoe%".
    return SqlFragment::param(prefix + plainApostrophes(text) + suffix);
}

SqlFragment StringUtils::toSqlEx(const QString& text) {
    // In SQL "= NULL" is true for no row, so null needs its own operator and binds no value.
    if (text.isNull())
        return SqlFragment(" IS NULL ");
    return SqlFragment(" = ") + SqlFragment::param(plainApostrophes(text));
}

SqlFragment StringUtils::toSqlWhere(const QString& field, const QString& text) {
    const QString words = trimRight(text);
    // Past this test at least one word remains, so the result is never an empty "()".
    if (isEmpty(field) || isEmpty(words))
        return SqlFragment(QStringLiteral(""));
    SqlFragment conditions;
    for (const QString& word : words.split(QLatin1Char(' '))) {
        // Two blanks in a row yield an empty word, which would add a needless "%%" condition.
        if (isEmpty(word))
            continue;
        // The field goes into the SQL text itself, so it must be a column name from the code,
        // never user input.
        const SqlFragment like = SqlFragment(QStringLiteral("(") + field + QStringLiteral(" LIKE ")) +
                                 *toSql(word, QStringLiteral("%"), QStringLiteral("%")) + SqlFragment(")");
        // The first word meets a blank left side, so no AND leads: "red shoe" on name gives
        // "((name LIKE ?) AND (name LIKE ?))", bound to "%red%" and "%shoe%".
        conditions = conAND(conditions, like);
    }
    return SqlFragment("(") + conditions + SqlFragment(")");
}
