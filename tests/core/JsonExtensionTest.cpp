/*
 * Checks typed reading from a map of loosely typed values. Each reader has its own rule for a
 * value of another kind: some give null, some the default, and some throw a JsonTypeError that
 * names the key. A reader constructed with a set of keys does not throw but takes such a value as
 * missing and adds its key to the set. Most tests share one record that holds a value of each
 * kind.
 */
#include "core/JsonExtension.h"
#include "core/JsonTypeError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <limits>

namespace {
// A server answer as the JSON reader decodes it, plus what only database rows can hold.
JsonExtension record() {
    QVariantMap map = QJsonDocument::fromJson(R"({
        "int": 5, "negative": -7, "real": 5.5, "realUp": 7.9, "realDown": -7.9,
        "text": "12", "textHex": " -0x1F ", "textBad": "12a", "textReal": "3.5",
        "yes": true, "nil": null, "list": [1], "map": {"a": 1},
        "date": "2024-05-06T10:20:30Z", "noDate": "1899-12-30T00:00:00"
    })")
                          .object()
                          .toVariantMap();
    // JSON text has no way to write infinity, so this value is added after decoding.
    map.insert("infinite", std::numeric_limits<double>::infinity());
    return JsonExtension(map);
}
} // namespace

TEST(JsonExtension, TextReading) {
    const JsonExtension j = record();
    EXPECT_EQ(j.toStr("int"), "5");
    EXPECT_EQ(j.toStr("text"), "12");
    EXPECT_EQ(j.toStr("absent"), "");
    // toStr turns null into an empty text that is itself not null, while toNStr keeps the
    // difference.
    EXPECT_FALSE(j.toStr("nil").isNull());
    EXPECT_TRUE(j.toNStr("absent").isNull());
    EXPECT_TRUE(j.toNStr("nil").isNull());
    EXPECT_EQ(j.toNStr("negative"), "-7");
    // Whole numbers read as text, but a fraction, a boolean, a list and a map are refused by both
    // readers.
    for (const char* key : {"real", "yes", "list", "map"}) {
        EXPECT_THROW(j.toStr(key), JsonTypeError) << key;
        EXPECT_THROW(j.toNStr(key), JsonTypeError) << key;
    }
}

TEST(JsonExtension, NullableIntegerTruncatesNumbersAndIgnoresOtherKinds) {
    const JsonExtension j = record();
    EXPECT_EQ(j.toNInt("int"), 5);
    EXPECT_EQ(j.toNInt("realUp"), 7);
    // Cut towards zero: -7.9 gives -7, where rounding down would give -8.
    EXPECT_EQ(j.toNInt("realDown"), -7);
    // The text 12 is not parsed here, although toInt accepts it.
    for (const char* key : {"text", "yes", "list", "map", "nil", "absent"})
        EXPECT_EQ(j.toNInt(key), std::nullopt) << key;
    // Infinity is a number but has no integer value, so it throws where other kinds give null.
    EXPECT_THROW(j.toNInt("infinite"), JsonTypeError);
}

TEST(JsonExtension, IntegerParsesTextLiteralsAndRefusesOtherKinds) {
    const JsonExtension j = record();
    EXPECT_EQ(j.toInt("int"), 5);
    EXPECT_EQ(j.toInt("text"), 12);
    // Spaces are trimmed, then the sign and the hex prefix are read: -(16 + 15) = -31.
    EXPECT_EQ(j.toInt("textHex"), -31);
    EXPECT_EQ(j.toInt("textBad"), 0);
    EXPECT_EQ(j.toInt("textBad", 9), 9);
    EXPECT_EQ(j.toInt("textReal", 9), 9);
    EXPECT_EQ(j.toInt("absent", 4), 4);
    EXPECT_EQ(j.toInt("nil", 4), 4);
    // toInt refuses the fraction 5.5 that toNInt would cut to 5.
    for (const char* key : {"real", "yes", "list", "map"})
        EXPECT_THROW(j.toInt(key), JsonTypeError) << key;
}

TEST(JsonExtension, TextLiteralsOfToInt) {
    const struct {
        const char* text;
        // The value -1 is the default handed to toInt and marks a text that is no integer. The
        // sign must come before the 0x, and the row of twenty nines is refused because it is
        // beyond the range of qint64.
        qint64 expected;
    } cases[] = {{"42", 42},   {"+42", 42},   {"-42", -42}, {" 42\n", 42},
                 {"0x1f", 31}, {"0XFF", 255}, {"", -1},     {"-", -1},
                 {"0x", -1},   {"4 2", -1},   {"1e3", -1},  {"99999999999999999999", -1},
                 {"12.0", -1}, {"--1", -1},   {"0x-1", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(JsonExtension({{"k", QString(c.text)}}).toInt("k", -1), c.expected) << c.text;
}

TEST(JsonExtension, RealsAreReadFromNumbersOnly) {
    const JsonExtension j = record();
    EXPECT_EQ(j.toNDouble("int"), 5.0);
    EXPECT_EQ(j.toNDouble("real"), 5.5);
    EXPECT_EQ(j.toNDouble("textReal"), std::nullopt);
    EXPECT_EQ(j.toNDouble("yes"), std::nullopt);
    // Text is not parsed as a real, so the built-in default of 0 comes back even though 3.5 looks
    // like a number.
    EXPECT_EQ(j.toDouble("textReal"), 0.0);
    EXPECT_EQ(j.toDouble("absent", 2.5), 2.5);
    EXPECT_EQ(j.toDouble("realDown", 2.5), -7.9);
}

TEST(JsonExtension, BooleansMustBeBooleans) {
    const JsonExtension j = record();
    EXPECT_TRUE(j.toBool("yes"));
    EXPECT_FALSE(j.toBool("absent"));
    // Null and absent count as false, but a number or a text is never taken as true or false.
    EXPECT_FALSE(j.toBool("nil"));
    for (const char* key : {"int", "text", "real"})
        EXPECT_THROW(j.toBool(key), JsonTypeError) << key;
}

TEST(JsonExtension, DatesAreReadLeniently) {
    const JsonExtension j = record();
    EXPECT_EQ(j.toDateTime("date"), OVDateTime::utc(2024, 5, 6, 10, 20, 30));
    // This date stands for no date and reads as null.
    EXPECT_EQ(j.toDateTime("noDate"), std::nullopt);
    EXPECT_EQ(j.toDateTime("absent"), std::nullopt);
    EXPECT_EQ(j.toDateTime("int"), std::nullopt);
}

TEST(JsonExtension, TypeErrorNamesTheKey) {
    try {
        record().toStr("real");
        // Reached only when nothing was thrown, since otherwise the catch block would be skipped
        // and the test would pass.
        FAIL() << "no type error";
    } catch (const JsonTypeError& error) {
        EXPECT_NE(std::string(error.what()).find("\"real\""), std::string::npos) << error.what();
    }
}

TEST(JsonExtension, AReadingThatGoesOnTakesAValueNotOfItsKindAsMissingAndNotesItsKey) {
    const double inf = std::numeric_limits<double>::infinity();
    // The reader fills this set while it reads, so it must live as long as the reader.
    QSet<QString> unreadable;
    const JsonExtension j(QVariantMap{{"fraction", 2.5},
                                      {"infinite", inf},
                                      {"huge", 1e20},
                                      {"words", "molte"},
                                      {"digits", "12"},
                                      {"count", 7},
                                      {"real", 5.5},
                                      {"wordsReal", "tanto"},
                                      {"yes", true},
                                      {"flagNumber", -1},
                                      {"nil", QVariant()}},
                          unreadable);
    // toInt has no integer for 2.5, so the default is used and the key noted.
    EXPECT_EQ(j.toInt("fraction", 3), 3);
    EXPECT_EQ(j.toNInt("infinite"), std::nullopt);
    // 1e20 is finite but larger than the qint64 maximum of about 9.2e18.
    EXPECT_EQ(j.toNInt("huge"), std::nullopt);
    // Without the set this text gives the default too. With it, the key is noted as well.
    EXPECT_EQ(j.toInt("words", 4), 4);
    // This call is what puts the key in the set. The later toNInt of the same value cuts 5.5 to 5,
    // which is an ordinary reading.
    EXPECT_TRUE(j.toNStr("real").isNull());
    EXPECT_EQ(j.toNDouble("wordsReal"), std::nullopt);
    EXPECT_FALSE(j.toBool("flagNumber"));
    // What reads as its kind, or is missing, reads as always.
    EXPECT_EQ(j.toInt("digits"), 12);
    EXPECT_EQ(j.toNInt("count"), 7);
    EXPECT_EQ(j.toNInt("real"), 5);
    EXPECT_EQ(j.toStr("count"), "7");
    EXPECT_TRUE(j.toBool("yes"));
    EXPECT_EQ(j.toInt("nil", 9), 9);
    EXPECT_EQ(j.toNInt("absent"), std::nullopt);
    EXPECT_EQ(unreadable,
              (QSet<QString>{"fraction", "infinite", "huge", "words", "real", "wordsReal", "flagNumber"}));
}
