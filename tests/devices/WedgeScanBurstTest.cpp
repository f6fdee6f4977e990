#include "devices/WedgeScanBurst.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {
const QString gs = QString(QChar(0x1D));

// Feeds a key stream to the rule as a keyboard delivers it: each key `gaps[i]` ms after the one before
// (the first after a long pause), and collects every code the rule reports.
class Keys {
public:
    // Each character is a key; a capital comes with the Shift key, which carries no text, at its moment.
    void type(const QString& text, const std::vector<qint64>& gaps) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            now += gaps.at(std::size_t(i));
            if (text.at(i).isUpper())
                burst.handleKey(QString(), now);
            press(QString(text.at(i)));
        }
    }
    void type(const QString& text, qint64 perKey) { type(text, std::vector<qint64>(text.size(), perKey)); }
    void pause(qint64 ms) { now += ms; }
    WedgeScanBurst::Step press(const QString& key) {
        const WedgeScanBurst::Step step = burst.handleKey(key, now);
        steps.push_back(step);
        if (step.code)
            codes << *step.code;
        return step;
    }

    WedgeScanBurst burst;
    qint64 now = 1'000'000;
    QStringList codes;
    std::vector<WedgeScanBurst::Step> steps;
};

// A scanner reads the code: the first key after the aiming pause, the others and the terminator `perKey`
// apart.
QStringList scanned(const QString& code, qint64 perKey, const QString& terminator = QStringLiteral("\r")) {
    Keys keys;
    keys.pause(300);
    keys.type(code.left(1), 0);
    keys.type(code.mid(1) + terminator, perKey);
    return keys.codes;
}
} // namespace

TEST(WedgeScanBurst, EveryCodeAtAScannersPaceComesWholeWhateverItsCharacters) {
    const struct {
        QString code;
        QString expected;
    } codes[] = {
        {"8001234567890", "8001234567890"},
        {"LOT.2024", "LOT.2024"},
        {"ART 00123", "ART 00123"},
        {"8001234567.89", "8001234567.89"},
        {"123 456 789", "123 456 789"},
        {"A+B_C#1", "A+B_C#1"},
        {"ab,c;d:e!f?g%h&i*j=k~l'm\"n<o>p(q)r[s]t{u}v|w\\x^y`z$",
         "ab,c;d:e!f?g%h&i*j=k~l'm\"n<o>p(q)r[s]t{u}v|w\\x^y`z$"},
        // A GS1 code: a lot of variable length, the separator, a serial. No field can show the separator.
        {"0108001234567890"
         "10LOT7" +
             gs + "21SN9",
         "0108001234567890"
         "10LOT7"
         "21SN9"},
        {"àèìòù€", "àèìòù€"},
    };
    for (const auto& c : codes) {
        for (const qint64 perKey : {0, 5, 60, 70}) {
            for (const QString terminator : {"\r", "\n", "@"}) {
                SCOPED_TRACE(testing::Message()
                             << c.code.toStdString() << " at " << perKey << " ms a key, ended by "
                             << int(terminator.front().unicode()));
                EXPECT_EQ(scanned(c.code, perKey, terminator), QStringList{c.expected});
            }
        }
    }
}

TEST(WedgeScanBurst, APersonsTypingIsNeverACodeFromEightyMillisecondsAKeyOn) {
    const QString inputs[] = {"mario.rossi@esempio.it\r",
                              "info@esempio.it\r",
                              "Consegna al piano terra, grazie.\r",
                              "125\r",
                              "12,5\r",
                              "8001234567890\r"};
    for (const QString& input : inputs) {
        for (const qint64 perKey : {71, 80, 100, 120}) {
            SCOPED_TRACE(testing::Message() << input.toStdString() << " at " << perKey << " ms a key");
            Keys keys;
            keys.pause(1000);
            keys.type(input, perKey);
            EXPECT_TRUE(keys.codes.isEmpty());
        }
    }
}

TEST(WedgeScanBurst, APaceIsTheRunsAverageSoThatOneLateKeyOrOneQuickPairChangesNothing) {
    Keys bluetooth; // mostly 40 ms, one key late
    bluetooth.pause(500);
    bluetooth.type(QStringLiteral("80012345\r"), {0, 40, 40, 95, 40, 40, 40, 40, 40});
    EXPECT_EQ(bluetooth.codes, QStringList{"80012345"});

    Keys person; // 90 ms on average, two quick rolls, then "@" typed quickly after "o"
    person.pause(500);
    person.type(QStringLiteral("info@"), {0, 120, 50, 130, 60});
    EXPECT_TRUE(person.codes.isEmpty());
}

TEST(WedgeScanBurst, AKeyLaterThanAnyScannerStartsANewRun) {
    Keys keys;
    keys.pause(500);
    keys.type(QStringLiteral("4"), 0);
    keys.type(QStringLiteral("8001234567890\r"), {101, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    EXPECT_EQ(keys.codes, QStringList{"8001234567890"});
    EXPECT_TRUE(keys.steps.at(0).startsRun);
    EXPECT_TRUE(keys.steps.at(1).startsRun) << "the scan's first key, kept apart from the person's 4";
    for (std::size_t i = 2; i < keys.steps.size(); ++i)
        EXPECT_FALSE(keys.steps.at(i).startsRun) << "key " << i;
}

TEST(WedgeScanBurst, AShortRunAtAScannersPaceIsAPersonsAndThreeCharactersAreACode) {
    EXPECT_TRUE(scanned(QStringLiteral("12"), 5).isEmpty());
    EXPECT_TRUE(scanned(QStringLiteral("1"), 5).isEmpty());
    EXPECT_EQ(scanned(QStringLiteral("123"), 5), QStringList{"123"});
    EXPECT_EQ(scanned(QStringLiteral("1 3"), 5), QStringList{"1 3"});
}

TEST(WedgeScanBurst, ThePaceBoundaryLiesBetweenSeventyAndSeventyOneMilliseconds) {
    EXPECT_EQ(scanned(QStringLiteral("12345"), 70), QStringList{"12345"});
    EXPECT_TRUE(scanned(QStringLiteral("12345"), 71).isEmpty());
}

TEST(WedgeScanBurst, APersonsDeletionTabOrEscapeEndsTheRunAndTheNextKeyStartsOne) {
    for (const QString key : {"\b", "\t", "\x1b", "\x7f"}) {
        Keys keys;
        keys.pause(500);
        keys.type(QStringLiteral("12"), 5);
        keys.press(key);
        keys.type(QStringLiteral("3\r"), 5);
        EXPECT_TRUE(keys.codes.isEmpty()) << int(key.front().unicode());
        EXPECT_TRUE(keys.steps.at(3).startsRun) << int(key.front().unicode());
    }
}

TEST(WedgeScanBurst, KeysWithoutTextNeitherJoinNorBreakARun) {
    Keys keys;
    keys.pause(500);
    keys.type(QStringLiteral("AB"), 5);
    keys.press(QString());
    keys.type(QStringLiteral("C12\r"), 5);
    EXPECT_EQ(keys.codes, QStringList{"ABC12"});
}

TEST(WedgeScanBurst, KeysMadeByCodeAreNeverAScan) {
    WedgeScanBurst burst;
    for (const QString key : {"8", "0", "0", "1", "\r"})
        EXPECT_FALSE(burst.handleKey(key, 0).code);
}

TEST(WedgeScanBurst, OnlyAKeyAtAScannersPaceIsMarkedSo) {
    Keys keys;
    keys.pause(500);
    keys.type(QStringLiteral("A B"), {0, 5, 5});
    keys.type(QStringLiteral(" "), 80);
    EXPECT_FALSE(keys.steps.at(0).atScanPace);
    EXPECT_TRUE(keys.steps.at(1).atScanPace);
    EXPECT_TRUE(keys.steps.at(2).atScanPace);
    EXPECT_FALSE(keys.steps.at(3).atScanPace);
}

// Random codes at random scanners' paces, random texts at random people's paces: each code comes whole,
// no person's key stream ever becomes one.
TEST(WedgeScanBurst, RandomCodesComeWholeAndRandomTypingNeverBecomesACode) {
    QRandomGenerator random(20261216);
    const QString alphabet = QStringLiteral("ABCXYZabcxyz0123456789 .,-_/+#@&%*()[]!?;:'\"àè€") + gs;
    const auto randomText = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        return text;
    };
    for (int round = 0; round < 2000; ++round) {
        QString code = randomText(random.bounded(3, 40)).remove(QLatin1Char('@'));
        if (QString(code).remove(gs).size() < WedgeScanBurst::minLength)
            continue;
        // A scanner: each gap up to 100 ms, 70 on average at most.
        const qint64 pace = random.bounded(0, 71);
        std::vector<qint64> gaps{0};
        qint64 late = 0;
        for (qsizetype i = 1; i <= code.size(); ++i) {
            qint64 gap = pace;
            if (late == 0 && random.bounded(10) == 0 && pace <= 40)
                late = gap = random.bounded(pace, 101);
            gaps.push_back(gap);
        }
        Keys scanner;
        scanner.pause(400);
        scanner.type(code + QStringLiteral("\r"), gaps);
        ASSERT_EQ(scanner.codes, QStringList{QString(code).remove(gs)})
            << code.toStdString() << " at " << pace;

        // A person: never quicker than 80 ms a key.
        const QString typed = randomText(random.bounded(1, 40)) + QStringLiteral("\r");
        std::vector<qint64> personGaps;
        for (qsizetype i = 0; i < typed.size(); ++i)
            personGaps.push_back(random.bounded(80, 400));
        Keys person;
        person.pause(400);
        person.type(typed, personGaps);
        ASSERT_TRUE(person.codes.isEmpty()) << typed.toStdString();
    }
}
