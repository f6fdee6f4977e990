/*
 * Checks the text helpers with small tables of input and expected result, then the helpers that
 * build SQL conditions. Null and empty texts are told apart throughout, because several helpers
 * treat them differently. The SQL helpers return an SqlFragment, a text with question marks plus
 * the values to bind in the same order. The last test runs such fragments on an in-memory SQLite
 * table, to show that they are valid SQL and find the right rows.
 */
#include "core/StringUtils.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {
// A null QString, which compares equal to "" with ==. Where the difference matters, a test has to
// ask isNull() as well.
const QString none;

struct TextCase {
    QString input;
    QString expected;
};

// Prints the input with a failure, since the line number is the same for every case of the table.
void expectCases(const std::vector<TextCase>& cases, const std::function<QString(const QString&)>& f) {
    for (const auto& c : cases)
        EXPECT_EQ(f(c.input), c.expected) << "input: \"" << c.input.toStdString() << "\"";
}
} // namespace

TEST(StringUtils, BlankMeansNoneOrOnlyUnicodeWhiteSpace) {
    const struct {
        QString text;
        bool blank;
    } cases[] = {
        {none, true},
        {"", true},
        {" \t\n\r\v\f", true},
        {QString::fromUtf16(u"\u00A0\u0085\u2028\u2029\u3000\uFEFF"), true},
        {"a", false},
        {"  a  ", false},
        {QString::fromUtf16(u"\u200B"), false}, // zero-width space is not white space
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::isEmpty(c.text), c.blank) << c.text.toStdString();
        EXPECT_EQ(StringUtils::isNotEmpty(c.text), !c.blank);
    }
}

TEST(StringUtils, DefaultsForBlankTexts) {
    EXPECT_EQ(StringUtils::ifEmpty(" \t\n", "x"), "x");
    EXPECT_EQ(StringUtils::ifEmpty(none), "");
    // The comparison above would also pass for a null result, so this line is what proves that the
    // default is an empty text.
    EXPECT_FALSE(StringUtils::ifEmpty(none).isNull());
    EXPECT_EQ(StringUtils::ifEmpty(" a ", "x"), " a ");
    // Unlike ifEmpty, ifEmptyN hands a null default through as null.
    EXPECT_TRUE(StringUtils::ifEmptyN("  ", none).isNull());
    EXPECT_EQ(StringUtils::ifEmptyN("  ", "v"), "v");
    EXPECT_EQ(StringUtils::ifEmptyN("t", none), "t");
    EXPECT_TRUE(StringUtils::nullIfEmpty(" \n").isNull());
    EXPECT_EQ(StringUtils::nullIfEmpty(" a"), " a");
}

TEST(StringUtils, SubStrCountsFromOne) {
    const struct {
        QString text;
        int start, count;
        QString expected;
    } cases[] = {
        {"abcde", 2, 3, "bcd"}, {"abcde", 4, 10, "de"}, {"abcde", 6, 1, ""},
        {"abcde", 5, 1, "e"},   {"abcde", 1, 0, ""},    {none, 1, 3, ""},
    };
    for (const auto& c : cases) {
        const QString result = StringUtils::subStr(c.text, c.start, c.count);
        EXPECT_EQ(result, c.expected) << c.start << "," << c.count;
        EXPECT_FALSE(result.isNull());
    }
}

TEST(StringUtils, LeftAndRightCuts) {
    EXPECT_EQ(StringUtils::left("abcde", 2), "ab");
    EXPECT_EQ(StringUtils::left("ab", 5), "ab");
    EXPECT_EQ(StringUtils::left("ab", -1), "");
    EXPECT_EQ(StringUtils::left(none, 2), "");
    EXPECT_EQ(StringUtils::right("abcde", 2), "de");
    EXPECT_EQ(StringUtils::right("ab", 5), "ab");
    EXPECT_EQ(StringUtils::right("ab", -1), "");
}

TEST(StringUtils, PadsKeepTheWidth) {
    EXPECT_EQ(StringUtils::padLeft("7", 3, "0"), "007");
    // A text that is too long is cut to the width on the side where the padding would go. Here
    // padLeft drops the leading 1, while padRight below drops the trailing 4.
    EXPECT_EQ(StringUtils::padLeft("1234", 3, "0"), "234");
    EXPECT_EQ(StringUtils::padLeft("ab", 4), "  ab");
    EXPECT_EQ(StringUtils::padLeft(none, 2, "0"), "00");
    EXPECT_EQ(StringUtils::padLeft("ab", -1), "");
    EXPECT_EQ(StringUtils::padRight("A", 10), "A         ");
    EXPECT_EQ(StringUtils::padRight("1234", 3), "123");
    EXPECT_EQ(StringUtils::padRight(none, 2), "  ");
    EXPECT_EQ(StringUtils::padRight("ab", -1), "");
}

TEST(StringUtils, PrefixAndSuffixRemoval) {
    EXPECT_EQ(StringUtils::removePrefix("@host:3434"), "host:3434");
    // One leading @ is taken off, not the whole run of them.
    EXPECT_EQ(StringUtils::removePrefix("@@x"), "@x");
    EXPECT_EQ(StringUtils::removePrefix("host"), "host");
    EXPECT_EQ(StringUtils::removeSuffix("file.deleteme", ".deleteme"), "file");
    EXPECT_EQ(StringUtils::removeSuffix("file.txt", ".deleteme"), "file.txt");
}

TEST(StringUtils, RemoveRightZeros) {
    // Zeros go only from the end of a decimal part, and the separator goes too when nothing is
    // left after it, so "12,000" gives "12". "1200" has no separator and "1,2,0" has the same one
    // twice, so both stay as they are. In "1.234,500" the point is left alone and the comma marks
    // the decimals.
    expectCases({{"12,500", "12,5"},
                 {"12,000", "12"},
                 {"12.50", "12.5"},
                 {"1.234,500", "1.234,5"},
                 {"1,2,0", "1,2,0"},
                 {"1.2.0", "1.2.0"},
                 {"1200", "1200"},
                 {"10,05", "10,05"}},
                StringUtils::removeRightZeros);
}

TEST(StringUtils, ExtractNumbersAndSingular) {
    EXPECT_EQ(StringUtils::extractNumbers("IT 012-345 ab6"), "0123456");
    EXPECT_EQ(StringUtils::extractNumbers(QString::fromUtf16(u"\u0663 7")), "7"); // only ASCII digits
    EXPECT_EQ(StringUtils::extractNumbers("   "), "");
    // Only 1 takes the form without a number; 0 is written as a plural.
    EXPECT_EQ(StringUtils::singular(1), "verifica prelevata");
    EXPECT_EQ(StringUtils::singular(3), "3 verifiche prelevate");
    EXPECT_EQ(StringUtils::singular(0), "0 verifiche prelevate");
}

TEST(StringUtils, CompareSortIgnoresCaseAndPutsNoneLast) {
    QStringList names = {none, "beta", "Alfa", none, "alfa2", "BETA"};
    // The sort must be stable: "beta" and "BETA" compare as equal, and the expected list relies on
    // their keeping the order they had in the input.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return StringUtils::compareSort(a, b) < 0; });
    EXPECT_EQ(names.mid(0, 4), (QStringList{"Alfa", "alfa2", "beta", "BETA"}));
    EXPECT_TRUE(names.at(4).isNull() && names.at(5).isNull());
    EXPECT_EQ(StringUtils::compareSort("ABC", "abc"), 0);
    EXPECT_EQ(StringUtils::compareSort(none, none), 0);
    // Null comes after the empty text too, so here the two are not the same.
    EXPECT_GT(StringUtils::compareSort(none, ""), 0);
}

TEST(StringUtils, NewGuidIsRandomVersion4) {
    // Lower case without braces. The third group starts with the version, 4, and the fourth with
    // 8, 9, a or b, which mark the standard variant.
    const QRegularExpression form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    const QString a = StringUtils::newGUID();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, StringUtils::newGUID());
}

TEST(StringUtils, Validators) {
    using Validator = bool (*)(const QString&);
    // The validators share one signature, so one table can hold them as function pointers; the
    // name is there for the failure message.
    const struct {
        const char* name;
        Validator validator;
        QString text;
        bool valid;
    } cases[] = {
        {"isNumeric", StringUtils::isNumeric, "0123", true},
        {"isNumeric", StringUtils::isNumeric, "12a", false},
        {"isNumeric", StringUtils::isNumeric, "", false},
        {"isNumeric", StringUtils::isNumeric, none, false},
        {"isNumeric", StringUtils::isNumeric, QString::fromUtf16(u"\u0661\u0662"), false},
        {"isJson", StringUtils::isJson, R"({"a":1})", true},
        {"isJson", StringUtils::isJson, " [1,2] ", true},
        {"isJson", StringUtils::isJson, "12", false},
        {"isJson", StringUtils::isJson, "{a:1}", false},
        {"isJson", StringUtils::isJson, none, false},
        {"isPartitaIVA", StringUtils::isPartitaIVA, "12345678901", true},
        {"isPartitaIVA", StringUtils::isPartitaIVA, "00000000000", true},
        {"isPartitaIVA", StringUtils::isPartitaIVA, "1234567890", false},
        {"isPartitaIVA", StringUtils::isPartitaIVA, "IT12345678901", false},
        {"isCodiceFiscale", StringUtils::isCodiceFiscale, "RSSMRA85T10A562S", true},
        {"isCodiceFiscale", StringUtils::isCodiceFiscale, "rssmra85t10a562s", true},
        {"isCodiceFiscale", StringUtils::isCodiceFiscale, "RSSMRA85T50A562S", true},  // woman: day + 40
        {"isCodiceFiscale", StringUtils::isCodiceFiscale, "RSSMRA85F10A562S", false}, // no month F
        {"isCodiceFiscale", StringUtils::isCodiceFiscale, "RSSMRA85T10A562", false},
        {"isCodiceFiscale", StringUtils::isCodiceFiscale, "12345678901", false},
        {"isCodiceSdI", StringUtils::isCodiceSdI, "ABC12x9", true},
        {"isCodiceSdI", StringUtils::isCodiceSdI, "0000000", true},
        {"isCodiceSdI", StringUtils::isCodiceSdI, "ABC12x", false},
        {"isCodiceSdI", StringUtils::isCodiceSdI, "ABC-123", false},
        {"isEmail", StringUtils::isEmail, "mario.rossi+fatture@example.co.it", true},
        {"isEmail", StringUtils::isEmail, "MARIO@EXAMPLE.IT", true},
        {"isEmail", StringUtils::isEmail, "mario@example", false},
        {"isEmail", StringUtils::isEmail, "mario@example.i", false},
        {"isEmail", StringUtils::isEmail, "mario rossi@example.it", false},
        {"isBarcodeSuffix", StringUtils::isBarcodeSuffix, "@", true},
        {"isBarcodeSuffix", StringUtils::isBarcodeSuffix, "\n", true},
        {"isBarcodeSuffix", StringUtils::isBarcodeSuffix, "\r", true},
        {"isBarcodeSuffix", StringUtils::isBarcodeSuffix, " ", false},
        {"isBarcodeSuffix", StringUtils::isBarcodeSuffix, "\r\n", false},
        {"isBarcodeSuffix", StringUtils::isBarcodeSuffix, none, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.validator(c.text), c.valid) << c.name << "(\"" << c.text.toStdString() << "\")";
}

TEST(StringUtils, ConditionsJoinOnlyWhatIsNotBlank) {
    const SqlFragment a("A.x = ?", {1});
    const SqlFragment b("A.y = ?", {2});
    EXPECT_EQ(StringUtils::conAND(a, b), SqlFragment("A.x = ? AND A.y = ?", {1, 2}));
    // The values follow the order of the texts, here {2, 1}. Question marks are bound by position,
    // so a different order would give each column the other's value.
    EXPECT_EQ(StringUtils::conOR(b, a), SqlFragment("A.y = ? OR A.x = ?", {2, 1}));
    // A blank side drops out together with the joining word, so a caller can chain optional
    // conditions without a stray AND.
    EXPECT_EQ(StringUtils::conAND(a, "  "), a);
    EXPECT_EQ(StringUtils::conAND("", b), b);
    EXPECT_EQ(StringUtils::conAND(" ", SqlFragment()), SqlFragment());
    EXPECT_EQ(StringUtils::conCarattere(a, b, ", "), SqlFragment("A.x = ?, A.y = ?", {1, 2}));
}

TEST(StringUtils, ValuesAreBoundWithPlainApostrophes) {
    // A null text gives no fragment at all, so the caller has to check the optional before using
    // it.
    EXPECT_FALSE(StringUtils::toSql(none).has_value());
    EXPECT_EQ(StringUtils::toSql(QString::fromUtf16(u"l\u2019oro")), SqlFragment("?", {"l'oro"}));
    // The wildcards are put around the bound value and not into the SQL text.
    EXPECT_EQ(StringUtils::toSql("ab", "%", "%"), SqlFragment("?", {"%ab%"}));
    // toSqlEx brings its own operator, because null needs IS NULL where a value needs an equals
    // sign. The empty text two lines below is a value and is bound as such.
    EXPECT_EQ(StringUtils::toSqlEx(none), SqlFragment(" IS NULL "));
    EXPECT_EQ(StringUtils::toSqlEx(QString::fromUtf16(u"d\u2019o")), SqlFragment(" = ?", {"d'o"}));
    EXPECT_EQ(StringUtils::toSqlEx(""), SqlFragment(" = ?", {""}));
}

TEST(StringUtils, WordSearchGivesOneBoundLikePerWord) {
    // The double space and the trailing one produce no empty words, which would become "%%" and
    // match any text. The outer brackets keep the group whole when it is joined to other
    // conditions.
    EXPECT_EQ(StringUtils::toSqlWhere("A.descrizione", "caffe  oro "),
              SqlFragment("((A.descrizione LIKE ?) AND (A.descrizione LIKE ?))", {"%caffe%", "%oro%"}));
    EXPECT_EQ(StringUtils::toSqlWhere("A.descrizione", " uno"),
              SqlFragment("((A.descrizione LIKE ?))", {"%uno%"}));
    EXPECT_EQ(StringUtils::toSqlWhere("A.descrizione", " \t "), SqlFragment(""));
    // Without a column there is nothing to compare, so the result is as empty as for a blank
    // search.
    EXPECT_EQ(StringUtils::toSqlWhere("", "caffe"), SqlFragment(""));
}

namespace {
// Runs SELECT over a small table of descriptions with the fragment as WHERE and gives the matches.
QStringList matchingDescriptions(const SqlFragment& where) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(
        db,
        "CREATE TABLE Articoli (descrizione TEXT);"
        "INSERT INTO Articoli VALUES ('Caffe L''Oro macinato'), ('Oro puro'), ('Caffe decaffeinato');",
        nullptr, nullptr, nullptr);
    // The alias A is needed because the fragments name their column A.descrizione. The fixed order
    // lets the tests compare whole lists.
    const QByteArray sql =
        ("SELECT descrizione FROM Articoli A WHERE " + where.text() + " ORDER BY 1").toUtf8();
    sqlite3_stmt* statement = nullptr;
    // An ASSERT cannot be used in a function that returns a value. After a failed prepare the
    // statement stays null, and the loop below tests for that before stepping.
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr), SQLITE_OK) << sql.constData();
    for (int i = 0; i < where.values().size(); ++i) {
        const QByteArray value = where.values().at(i).toString().toUtf8();
        // SQLite counts parameters from 1. It has to copy the bytes, since value is gone at the
        // end of each pass and the statement runs only after the loop.
        sqlite3_bind_text(statement, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    QStringList found;
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        found << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return found;
}
} // namespace

TEST(StringUtils, WordSearchRunsOnSqliteInAnyOrderAndCase) {
    const auto search = [](const QString& text) {
        return matchingDescriptions(StringUtils::toSqlWhere("A.descrizione", text));
    };
    // Both words must occur, in any order: "Oro puro" lacks caffe and "Caffe decaffeinato" lacks
    // oro.
    EXPECT_EQ(search("oro caffe"), QStringList{"Caffe L'Oro macinato"});
    // The typographic apostrophe is bound as a plain one, which is how the row is stored.
    EXPECT_EQ(search(QString::fromUtf16(u"l\u2019oro")), QStringList{"Caffe L'Oro macinato"});
    EXPECT_EQ(search("ORO"), (QStringList{"Caffe L'Oro macinato", "Oro puro"}));
    // The text splits into four words, each bound to its own LIKE, and no description contains
    // "x')".
    EXPECT_TRUE(search("x') OR 1=1 --").isEmpty()) << "a typed quote stays inside the bound value";
}
