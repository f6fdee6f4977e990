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
                burst.handleKey(Qt::Key_Shift, QString(), now);
            press(QString(text.at(i)));
        }
    }
    void type(const QString& text, qint64 perKey) { type(text, std::vector<qint64>(text.size(), perKey)); }
    void pause(qint64 ms) { now += ms; }
    // A key of its text; one without text is an edit or movement key unless said otherwise.
    WedgeScanBurst::Step press(const QString& text, int key = Qt::Key_unknown) {
        return record(burst.handleKey(key, text, now));
    }
    // The key gap passes without a key.
    void silence() {
        now += WedgeScanBurst::keyGap.count() + 1;
        record(burst.silence());
    }
    WedgeScanBurst::Step record(const WedgeScanBurst::Step& step) {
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

// A scanner reads the code: the first key after the aiming pause, the others and the terminators `perKey`
// apart; then the silence that ends every run.
QStringList scanned(const QString& code, qint64 perKey, const QString& terminators = QStringLiteral("\r")) {
    Keys keys;
    keys.pause(300);
    keys.type(code.left(1), 0);
    keys.type(code.mid(1) + terminators, perKey);
    keys.silence();
    return keys.codes;
}

const QString terminatorsOfScanners[] = {"\r", "\n", "\r\n", "\r\r", "@"};
} // namespace

TEST(WedgeScanBurst, EveryCodeAtAScannersPaceComesWholeWhateverItsCharactersAndEndKeys) {
    const struct {
        QString code;
        QString expected;
    } codes[] = {
        {"8001234567890", "8001234567890"},
        {"LOT.2024", "LOT.2024"},
        {"L 2024 A", "L 2024 A"},
        {"ART 00123", "ART 00123"},
        {"8001234567.89", "8001234567.89"},
        {"AB@12", "AB@12"},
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
            for (const QString& terminators : terminatorsOfScanners) {
                SCOPED_TRACE(testing::Message()
                             << c.code.toStdString() << " at " << perKey << " ms a key, ended by "
                             << terminators.toUtf8().toHex().toStdString());
                EXPECT_EQ(scanned(c.code, perKey, terminators), QStringList{c.expected});
            }
        }
    }
}

TEST(WedgeScanBurst, EveryEndKeyOfAScanIsTheScansOwnAndNoneAfterAPause) {
    for (const QString& terminators :
         {QStringLiteral("\r\n"), QStringLiteral("\r\r"), QStringLiteral("\n\r\n")}) {
        Keys keys;
        keys.pause(300);
        keys.type(QStringLiteral("8001") + terminators, 5);
        ASSERT_EQ(keys.codes, QStringList{"8001"});
        for (qsizetype i = 0; i < terminators.size(); ++i)
            EXPECT_TRUE(keys.steps.at(std::size_t(4 + i)).scanKey)
                << terminators.toUtf8().toHex().toStdString() << " " << i;
    }
    Keys keys;
    keys.pause(300);
    keys.type(QStringLiteral("8001\r"), 5);
    keys.pause(300);
    const WedgeScanBurst::Step late = keys.press(QStringLiteral("\r"));
    EXPECT_FALSE(late.scanKey) << "a Return well after the scan is a person's";
    EXPECT_FALSE(late.code);

    Keys at;
    at.pause(300);
    at.type(QStringLiteral("8001@\r"), 5);
    EXPECT_EQ(at.codes, QStringList{"8001"});
    EXPECT_TRUE(at.steps.back().scanKey) << "the Return after the code's \"@\"";
}

TEST(WedgeScanBurst, AnAtEndsACodeOnlyAsTheRunsLastKey) {
    Keys keys;
    keys.pause(300);
    keys.type(QStringLiteral("mario.rossi@esempio.it"), 60);
    keys.silence();
    EXPECT_TRUE(keys.codes.isEmpty()) << "an address typed quickly, with no end key, is typing";

    EXPECT_EQ(scanned(QStringLiteral("AB@@12"), 5), QStringList{"AB@@12"});
    EXPECT_EQ(scanned(QStringLiteral("AB12@"), 5, QStringLiteral("@")), QStringList{"AB12@"})
        << "the last of two is the end key";
}

TEST(WedgeScanBurst, APersonsTypingIsNeverACodeFromEightyMillisecondsAKeyOn) {
    const QString inputs[] = {"mario.rossi@esempio.it\r",
                              "info@esempio.it\r",
                              "info@",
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
            keys.silence();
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
    person.silence();
    EXPECT_TRUE(person.codes.isEmpty());
}

// At a counter: a person types a quantity, confirms, moves or tabs, and scans the next article at once.
TEST(WedgeScanBurst, ARunQuickerThanAnyPersonIsAScanWhateverCameBeforeIt) {
    const struct {
        const char* name;
        QString text; // typed at a person's pace, the last key right before the scan
        int key;
        qint64 perKey = 150;
    } personsKeys[] = {{"a digit", "4", Qt::Key_4},
                       {"Tab", "\t", Qt::Key_Tab},
                       {"Down", "", Qt::Key_Down},
                       {"Return", "\r", Qt::Key_Return},
                       {"Backspace", "\b", Qt::Key_Backspace},
                       {"a note's text", "Fragile", Qt::Key_unknown},
                       {"a quick person's word", "ok,", Qt::Key_unknown, 100}};
    for (const auto& person : personsKeys) {
        for (const qint64 after : {20, 150, 200, 300}) {
            for (const QString code : {"8012345000289", "AB 12345", "LOT.2024"}) {
                for (const qint64 pace : {5, 20}) {
                    const bool character = person.key == Qt::Key_unknown || person.key == Qt::Key_4;
                    // A character as far before the code as the code's keys are apart is the code's
                    // first: no pace tells the two apart.
                    if (character && after <= pace)
                        continue;
                    SCOPED_TRACE(testing::Message() << person.name << ", then " << code.toStdString() << " "
                                                    << after << " ms later at " << pace << " ms a key");
                    Keys timed;
                    timed.pause(1000);
                    if (character) {
                        timed.type(person.text, person.perKey);
                    } else {
                        timed.pause(150);
                        timed.press(person.text, person.key);
                    }
                    std::vector<qint64> gaps(code.size() + 1, pace);
                    gaps.front() = after;
                    timed.type(code + QStringLiteral("\r"), gaps);
                    timed.silence();
                    EXPECT_EQ(timed.codes, QStringList{code});
                    // The person's keys that the scan's keys joined, as no key gap parted them.
                    const qsizetype joined = !character || after > WedgeScanBurst::keyGap.count() ? 0
                                             : person.perKey > WedgeScanBurst::keyGap.count()
                                                 ? 1
                                                 : person.text.size();
                    EXPECT_EQ(timed.steps.at(timed.steps.size() - 2).personsLeadingKeys, joined)
                        << "what the person typed stays theirs";
                }
            }
        }
    }
}

TEST(WedgeScanBurst, ARunAtAPaceAPersonReachesIsAScanOnlyAfterSilence) {
    const qint64 quiet = WedgeScanBurst::personQuiet.count();
    for (const qint64 after : {qint64(101), quiet - 1, quiet}) {
        Keys keys;
        keys.pause(500);
        keys.type(QStringLiteral("4"), 0);
        // A Bluetooth scanner, or a person's quick run.
        keys.type(QStringLiteral("8001234567890\r"),
                  std::vector<qint64>{after, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50});
        if (after < quiet)
            EXPECT_TRUE(keys.codes.isEmpty()) << after << " ms after a person's key";
        else
            EXPECT_EQ(keys.codes, QStringList{"8001234567890"}) << after << " ms after a person's key";
        EXPECT_TRUE(keys.steps.at(1).startsRun) << "the second run is kept apart from the person's 4";
        EXPECT_TRUE(keys.steps.at(1).personsRun) << "the 4 proved a person's";
        EXPECT_TRUE(keys.steps.at(1).mayBeScan) << "no key of a run acts before it is judged";
    }
}

TEST(WedgeScanBurst, AReturnLaterThanTheKeyGapAfterACodeEndedByAnAtIsAPersons) {
    for (const qint64 after : {101, 120, 150}) {
        Keys keys;
        keys.pause(300);
        keys.type(QStringLiteral("8001@"), 5);
        keys.pause(after);
        const WedgeScanBurst::Step step = keys.press(QStringLiteral("\r"), Qt::Key_Return);
        EXPECT_EQ(keys.codes, QStringList{"8001"}) << after;
        EXPECT_FALSE(step.scanKey) << after << " ms after the code";
    }
}

TEST(WedgeScanBurst, AQuickCorrectionAfterAnEditKeyIsThePersonsTyping) {
    // End, two Backspaces, then "com" and Return, all at 60 ms a key.
    Keys keys;
    keys.pause(1000);
    keys.press(QString(), Qt::Key_End);
    for (const QString key : {"\b", "\b", "c", "o", "m", "\r"}) {
        keys.pause(60);
        keys.press(key, key == QLatin1String("\b") ? int(Qt::Key_Backspace) : int(Qt::Key_unknown));
    }
    EXPECT_TRUE(keys.codes.isEmpty());
    EXPECT_FALSE(keys.steps.back().scanKey);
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

TEST(WedgeScanBurst, APersonsEditKeyEndsTheRunAndTheNextKeyStartsOne) {
    const struct {
        QString text;
        int key;
    } editKeys[] = {{"\b", Qt::Key_Backspace}, {"\t", Qt::Key_Tab}, {"\x1b", Qt::Key_Escape},
                    {"\x7f", Qt::Key_Delete},  {"", Qt::Key_Left},  {"", Qt::Key_End}};
    for (const auto& edit : editKeys) {
        Keys keys;
        keys.pause(500);
        keys.type(QStringLiteral("12"), 5);
        EXPECT_TRUE(keys.press(edit.text, edit.key).personsRun) << edit.key;
        keys.type(QStringLiteral("3\r"), 5);
        EXPECT_TRUE(keys.codes.isEmpty()) << edit.key;
        EXPECT_TRUE(keys.steps.at(3).startsRun) << edit.key;
    }
}

TEST(WedgeScanBurst, ModifierKeysNeitherJoinNorBreakARunAndARepeatedKeyIsAPersons) {
    Keys keys;
    keys.pause(500);
    keys.type(QStringLiteral("AB"), 5);
    keys.press(QString(), Qt::Key_Shift);
    keys.type(QStringLiteral("C12\r"), 5);
    EXPECT_EQ(keys.codes, QStringList{"ABC12"});

    WedgeScanBurst held;
    qint64 at = 1'000'000;
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(held.handleKey(Qt::Key_0, QStringLiteral("0"), at += 30, i > 0).code);
    EXPECT_FALSE(held.handleKey(Qt::Key_Return, QStringLiteral("\r"), at += 30).code)
        << "a digit held down and Return is a quantity";
}

TEST(WedgeScanBurst, KeysMadeByCodeAreNeverAScan) {
    WedgeScanBurst burst;
    for (const QString key : {"8", "0", "0", "1", "\r"})
        EXPECT_FALSE(burst.handleKey(Qt::Key_unknown, key, 0).code);
}

TEST(WedgeScanBurst, KeysAreHeldOnlyWhileTheirRunMayStillProveAScan) {
    Keys keys;
    keys.pause(500);
    keys.type(QStringLiteral(" 12"), 20);
    keys.type(QStringLiteral(" "), 80);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(keys.steps.at(i).mayBeScan) << "key " << i;
    EXPECT_TRUE(keys.burst.isOpen());
    keys.silence();
    EXPECT_TRUE(keys.steps.back().personsRun) << "no end key: a person's blanks and digits";
    EXPECT_FALSE(keys.burst.isOpen());
}

// Random codes at random scanners' paces and end keys, random texts at random people's paces: each code
// comes whole, no person's key stream ever becomes one.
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
        QString code = randomText(random.bounded(3, 40));
        // An "@" may stand anywhere but last, where it would be the end key.
        while (code.endsWith(QLatin1Char('@')))
            code.chop(1);
        if (QString(code).remove(gs).size() < WedgeScanBurst::minLength)
            continue;
        const QString& terminators =
            terminatorsOfScanners[random.bounded(int(std::size(terminatorsOfScanners)))];
        const QString keysSent = code + terminators;
        // A scanner: each gap up to 100 ms, 70 on average at most.
        const qint64 pace = random.bounded(0, 71);
        std::vector<qint64> gaps{0};
        qint64 late = 0;
        for (qsizetype i = 1; i < keysSent.size(); ++i) {
            qint64 gap = pace;
            // A USB scanner's keys come evenly after its first: only a slower one's may come late.
            if (late == 0 && random.bounded(10) == 0 && pace <= 40 &&
                (pace > WedgeScanBurst::evenPace.count() || i > 1))
                late = gap = random.bounded(pace, 101);
            gaps.push_back(gap);
        }
        Keys scanner;
        scanner.pause(400);
        scanner.type(keysSent, gaps);
        scanner.silence();
        ASSERT_EQ(scanner.codes, QStringList{QString(code).remove(gs)})
            << code.toStdString() << " at " << pace << " ended by "
            << terminators.toUtf8().toHex().toStdString();

        // A person: never quicker than 80 ms a key.
        const QString typed = randomText(random.bounded(1, 40)) + QStringLiteral("\r");
        std::vector<qint64> personGaps;
        for (qsizetype i = 0; i < typed.size(); ++i)
            personGaps.push_back(random.bounded(80, 400));
        Keys person;
        person.pause(400);
        person.type(typed, personGaps);
        person.silence();
        ASSERT_TRUE(person.codes.isEmpty()) << typed.toStdString();
    }
}
