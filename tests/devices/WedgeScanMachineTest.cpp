#include "devices/WedgeScanMachine.h"
#include "support/WedgeKeyStream.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
using Stream = WedgeKeyStream;
const QString gs = QString(QChar(0x1D));

// How a scanner sends a code's keys after its first: evenly at its pace, or in bursts of two or three
// keys together and 15-30 ms between bursts, as a Bluetooth link hands them over.
enum class Sending { Even, Bursts };

std::vector<qint64> scannerGaps(qsizetype keys, qint64 pace, Sending sending, qint64 first) {
    std::vector<qint64> gaps{first};
    static const qint64 burstGaps[] = {0, 1, 22, 0, 30, 2, 0, 15, 1, 26};
    for (qsizetype i = 1; i < keys; ++i)
        gaps.push_back(sending == Sending::Even ? pace : burstGaps[(i - 1) % std::size(burstGaps)]);
    return gaps;
}

// A code and its end key sent by a scanner, its first key `first` after the stream's last key.
void scan(Stream& stream, const QString& code, qint64 pace, Sending sending = Sending::Even,
          qint64 first = 400) {
    const QString keys = code + QStringLiteral("\r");
    stream.type(keys, scannerGaps(keys.size(), pace, sending, first));
}

struct PersonsKey {
    const char* name;
    int key;
    QString text;
};
const PersonsKey personsKeys[] = {{"a digit", Qt::Key_4, "4"},
                                  {"Return", Qt::Key_Return, "\r"},
                                  {"Tab", Qt::Key_Tab, "\t"},
                                  {"Down", Qt::Key_Down, ""},
                                  {"Backspace", Qt::Key_Backspace, "\b"}};
} // namespace

// Codes at a scanner's paces, evenly and in bursts, after a silence or right after each key a person
// presses at a counter, into a field and onto a button, before and after the device has met a slow
// scanner: each is read whole, or gives the stated outcome of a short even run at a quick person's pace;
// the person's key stays the person's, and no key of a code read or refused types, presses or confirms.
TEST(WedgeScanMachine, ACodeAtAnyScannersPaceAfterAnyKeyIsOneCodeOrAStatedShortRun) {
    for (const bool known : {false, true}) {
        for (const QString code : {"8012345000289", "AB 12345", "LOT.2024", "00075"}) {
            for (const qint64 pace : {5, 20, 50, 60}) {
                for (const Sending sending : {Sending::Even, Sending::Bursts}) {
                    for (const bool toField : {true, false}) {
                        for (const qint64 after : {20, 150, 200, -1}) {
                            for (const PersonsKey& person : personsKeys) {
                                if (after < 0 && &person != personsKeys)
                                    continue; // after a silence: once is enough
                                SCOPED_TRACE(testing::Message()
                                             << code.toStdString() << " at " << pace << " ms a key"
                                             << (sending == Sending::Bursts ? " in bursts" : "") << ", "
                                             << (after < 0
                                                     ? std::string("after a silence")
                                                     : std::to_string(after) + " ms after " + person.name)
                                             << (toField ? ", into a field" : ", on a button")
                                             << (known ? ", a slow scanner known" : ""));
                                Stream stream(toField, QStringLiteral("1"));
                                stream.state.slowScannerKnown = known;
                                stream.pause(1000);
                                QString field = QStringLiteral("1");
                                int confirms = 0;
                                if (after >= 0) {
                                    stream.press(person.key, person.text, 0);
                                    if (person.key == Qt::Key_4 && toField)
                                        field += person.text;
                                    if (person.key == Qt::Key_Backspace && toField)
                                        field.clear();
                                    confirms = person.key == Qt::Key_Return ? 1 : 0;
                                }
                                scan(stream, code, pace, sending, after < 0 ? 400 : after);
                                stream.settle();

                                // A character less than 50 ms before the code is its first. At a quick
                                // person's pace, an even run too short for a person not to keep it up is
                                // typing until a slow scanner is known, and a doubt after.
                                const bool joined = person.key == Qt::Key_4 && after == 20;
                                const QString read = joined ? "4" + code : code;
                                const bool shortRun =
                                    pace >= 50 && sending == Sending::Even &&
                                    read.size() < (known ? WedgeScanRule::knownSlowScanLength
                                                         : WedgeScanRule::slowScanLength);
                                EXPECT_EQ(stream.codes, shortRun ? QStringList() : QStringList{read});
                                EXPECT_EQ(stream.refusals, shortRun && known ? 1 : 0);
                                if (shortRun && !known) {
                                    EXPECT_EQ(stream.field, toField ? field + code : field);
                                    EXPECT_EQ(stream.confirms, confirms + 1);
                                } else {
                                    EXPECT_EQ(stream.field, joined ? QStringLiteral("1") : field);
                                    EXPECT_EQ(stream.confirms, confirms) << "a key of the code confirmed";
                                }
                                EXPECT_EQ(stream.buttonPresses, 0)
                                    << "a blank of the code pressed the button";
                                EXPECT_EQ(stream.strayReleases, 0);
                                EXPECT_FALSE(stream.state.holdsKeys());
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(WedgeScanMachine, APersonsTypingStaysThePersons) {
    // A quick correction: End, two Backspaces, then "com" and Return, all at 60 ms a key.
    Stream correction(true, QStringLiteral("mario@esempio.it"));
    correction.pause(1000);
    correction.press(Qt::Key_End, QString(), 0);
    correction.press(Qt::Key_Backspace, QStringLiteral("\b"), 60);
    correction.press(Qt::Key_Backspace, QStringLiteral("\b"), 60);
    correction.type(QStringLiteral("com\r"), 60);
    correction.settle();
    EXPECT_EQ(correction.field, QStringLiteral("mario@esempio.com"));
    EXPECT_EQ(correction.confirms, 1);
    EXPECT_TRUE(correction.codes.isEmpty());
    EXPECT_EQ(correction.refusals, 0);

    for (const qint64 perKey : {80, 100, 120, 150}) {
        for (const QString digits : {"12\r", "125\r", "8012345000289\r"}) {
            SCOPED_TRACE(testing::Message() << digits.toStdString() << " at " << perKey << " ms a key");
            Stream slow(true);
            slow.pause(1000);
            slow.type(digits, perKey);
            slow.settle();
            EXPECT_EQ(slow.field, digits.chopped(1));
            EXPECT_EQ(slow.confirms, 1);
            EXPECT_TRUE(slow.codes.isEmpty());
            EXPECT_EQ(slow.refusals, 0);
        }
    }

    // Two characters and Return cannot be told from a two-character code at any pace, and are far likelier.
    for (const qint64 perKey : {5, 60}) {
        for (const bool toField : {true, false}) {
            Stream twelve(toField);
            twelve.pause(1000);
            twelve.type(QStringLiteral("12\r"), perKey);
            twelve.settle();
            EXPECT_EQ(twelve.field, toField ? QStringLiteral("12") : QString());
            EXPECT_EQ(twelve.confirms, 1);
            EXPECT_TRUE(twelve.codes.isEmpty());
        }
    }

    // A person's blanks on a button, without an end key, press it once the run is judged.
    Stream blanks(false);
    blanks.pause(1000);
    blanks.type(QStringLiteral(" 1 "), 20);
    EXPECT_EQ(blanks.buttonPresses, 0) << "held while the run may still prove a scan";
    blanks.settle();
    EXPECT_EQ(blanks.buttonPresses, 2);
    EXPECT_EQ(blanks.strayReleases, 0);
}

// Where a quick person and a slow scanner overlap, an even run too short for a person not to keep it up
// is typing until the device has met a slow scanner; from then on nothing of it acts: the field goes back
// as it was, no Return confirms, no blank presses, and the person is told.
TEST(WedgeScanMachine, AShortEvenRunAtAQuickPersonsPaceIsTypingUntilASlowScannerIsKnown) {
    const struct {
        const char* name;
        QString before; // keys of a person's, 300 ms before the run; none: after a pause
        qint64 after;
        QString run;
        qint64 perKey;
    } runs[] = {
        {"a quick person's 100 and Return after a pause", {}, 0, "100\r", 50},
        {"the same at 60 ms", {}, 0, "100\r", 60},
        {"the same at 70 ms", {}, 0, "100\r", 70},
        {"125 and Return at 60 ms", {}, 0, "125\r", 60},
        {"a three-character code at 50 ms right after a Return", "\r", 20, "ABC\r", 50},
        {"a four-character code at 60 ms 150 ms after a Tab", "\t", 150, "1234\r", 60},
        {"a five-character code at 50 ms 200 ms after a Backspace", "\b", 200, "00075\r", 50},
        {"a blank among them, on a button", {}, 0, "1 2\r", 60},
    };
    for (const auto& run : runs) {
        for (const bool known : {false, true}) {
            for (const bool toField : {true, false}) {
                SCOPED_TRACE(testing::Message() << run.name << (toField ? ", into a field" : ", on a button")
                                                << (known ? ", a slow scanner known" : ""));
                Stream stream(toField, QStringLiteral("7"));
                stream.state.slowScannerKnown = known;
                stream.pause(1000);
                for (const QChar key : run.before)
                    stream.press(key == u'\r'   ? Qt::Key_Return
                                 : key == u'\t' ? Qt::Key_Tab
                                                : Qt::Key_Backspace,
                                 QString(key), 0);
                const QString fieldBefore = stream.field;
                const int confirmsBefore = stream.confirms;
                stream.type(run.run, run.perKey, run.before.isEmpty() ? 500 : run.after);
                stream.settle();
                EXPECT_TRUE(stream.codes.isEmpty());
                EXPECT_EQ(stream.strayReleases, 0);
                if (known) {
                    EXPECT_EQ(stream.refusals, 1);
                    EXPECT_EQ(stream.field, fieldBefore);
                    EXPECT_EQ(stream.confirms, confirmsBefore);
                    EXPECT_EQ(stream.buttonPresses, 0);
                } else {
                    EXPECT_EQ(stream.refusals, 0);
                    EXPECT_EQ(stream.field, toField ? fieldBefore + run.run.chopped(1) : fieldBefore);
                    EXPECT_EQ(stream.confirms, confirmsBefore + 1);
                    EXPECT_EQ(stream.buttonPresses, toField ? 0 : int(run.run.count(u' ')));
                }
            }
        }
    }
}

// What a quick person types with uneven gaps is typing, at any length; an even run in the band is a scan
// once no person keeps it up so long. A person's key just before a code is never read into it: one still
// down when the code's first key comes, or one that stands out from the code's rhythm, stays the person's;
// one let go at once, as a scanner lets its keys go, is the code's first key handed over late; one held as
// a person holds a key and let go before the code is a doubt. Keys still down when the next comes are a
// person's typing, even at an even rhythm. A Return starts a new entry: only an edit key makes the next
// quick keys a correction. A long, steady code at a quick person's pace teaches the device that a slow
// scanner is in use, which the state keeps.
TEST(WedgeScanMachine, AtAQuickPersonsPaceEvennessDecidesAndNoPersonsKeyIsReadIntoACode) {
    struct Key {
        QString text; // "\b" a Backspace, "\r" a Return
        qint64 after;
        qint64 hold;
    };
    // A person's keys, each held 90 ms, so that a quick person's releases come after the next press.
    const auto typed = [](const QString& text, std::vector<qint64> gaps, qint64 hold = 90) {
        std::vector<Key> keys;
        for (qsizetype i = 0; i < text.size(); ++i)
            keys.push_back({text.mid(i, 1), gaps.at(std::size_t(i)), hold});
        return keys;
    };
    // A scanner's keys at an even pace, the first `first` after the last key, each let go `hold` after its
    // press.
    const auto sent = [](const QString& text, qint64 first, qint64 pace, qint64 hold = 2) {
        std::vector<Key> keys;
        for (qsizetype i = 0; i < text.size(); ++i)
            keys.push_back({text.mid(i, 1), i == 0 ? first : pace, hold});
        return keys;
    };
    const auto then = [](std::vector<Key> first, const std::vector<Key>& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    // A scanner's code whose second key its link handed over `late` after the first.
    const auto lateSecondKey = [&](const QString& text, qint64 late, qint64 pace) {
        return then(sent(text.left(1), 600, 0), sent(text.mid(1), late, pace));
    };
    const QString code = QStringLiteral("8012345000289\r");
    const struct {
        const char* name;
        bool known;
        std::vector<Key> keys;
        QStringList codes;
        QString field;
        int refusals;
        int confirms;
        // A slow scanner is known after it.
        bool knownAfter;
    } cases[] = {
        {"martello and Return with uneven gaps of 55-140 ms",
         false,
         typed("martello\r", {600, 60, 140, 55, 90, 58, 120, 62, 75}),
         {},
         "martello",
         0,
         1,
         false},
        {"moka and Return", true, typed("moka\r", {600, 55, 130, 58, 70}), {}, "moka", 0, 1, true},
        {"1250,00 and Return",
         true,
         typed("1250,00\r", {600, 65, 55, 140, 60, 110, 58, 80}),
         {},
         "1250,00",
         0,
         1,
         true},
        {"\" Rossi\" at 65 ms a key after a pause",
         false,
         typed(" Rossi\r", {600, 48, 82, 55, 78, 60, 70}),
         {},
         " Rossi",
         0,
         1,
         false},
        {"an e-mail address and Return at 65 ms a key",
         false,
         typed("bar@sport.it\r", {600, 52, 80, 61, 49, 77, 58, 83, 50, 70, 57, 80, 66}),
         {},
         "bar@sport.it",
         0,
         1,
         false},
        {"a person's 1250,0000 and Return at an even 60 ms a key",
         false,
         typed("1250,0000\r", {600, 60, 60, 60, 60, 60, 60, 60, 60, 60}),
         {},
         "1250,0000",
         0,
         1,
         false},
        {"a person's 100 and Return at an even 50 ms a key, a slow scanner known",
         true,
         typed("100\r", {600, 50, 50, 50}),
         {},
         "100",
         0,
         1,
         true},
        {"an even code of 8 at 55 ms", false, sent("80012345\r", 600, 55), {"80012345"}, "", 0, 0, false},
        {"an even code of 6 at 55 ms", false, sent("A12345\r", 600, 55), {}, "A12345", 0, 1, false},
        {"the same, a slow scanner known", true, sent("A12345\r", 600, 55), {"A12345"}, "", 0, 0, true},
        {"an even code of 4 at 55 ms, a slow scanner known",
         true,
         sent("1234\r", 600, 55),
         {},
         "",
         1,
         0,
         true},
        {"a code at 60 ms whose keys but the first are let go 45 ms after their press",
         false,
         then(sent("8", 600, 0), sent(code.mid(1), 60, 60, 45)),
         {"8012345000289"},
         "",
         0,
         0,
         true},
        {"a code at 55 ms whose second key the link handed over 77 ms after the first",
         false,
         lateSecondKey(code, 77, 55),
         {"8012345000289"},
         "",
         0,
         0,
         false},
        {"a code at 70 ms whose second key the link handed over 91 ms after the first",
         false,
         lateSecondKey(code, 91, 70),
         {"8012345000289"},
         "",
         0,
         0,
         false},
        {"a character 85 ms before a code at 70 ms, still down when the code's first key comes",
         false,
         then(typed("7", {600}, 110), sent(code, 85, 70)),
         {"8012345000289"},
         "7",
         0,
         0,
         true},
        {"a character 80 ms before a code at 67 ms, still down when the code's first key comes",
         false,
         then(typed("7", {600}, 100), sent(code, 80, 67)),
         {"8012345000289"},
         "7",
         0,
         0,
         true},
        {"a character held 80 ms and let go 5 ms before a code at 70 ms",
         false,
         then(typed("7", {600}, 80), sent(code, 85, 70)),
         {},
         "",
         1,
         0,
         false},
        {"a character 96 ms before a code at 70 ms, let go at once",
         false,
         then(sent("7", 600, 0), sent(code, 96, 70)),
         {"8012345000289"},
         "7",
         0,
         0,
         true},
        {"a 5 typed 80 ms before a code at 55 ms",
         false,
         then(typed("5", {600}), sent(code, 80, 55)),
         {"8012345000289"},
         "5",
         0,
         0,
         true},
        {"a 5 typed 80 ms before a code at 60 ms, a slow scanner known",
         true,
         then(typed("5", {600}), sent(code, 80, 60)),
         {"8012345000289"},
         "5",
         0,
         0,
         true},
        {"a 5 typed 60 ms before a code at 60 ms, in its rhythm",
         false,
         then(typed("5", {600}), sent(code, 60, 60)),
         {"8012345000289"},
         "5",
         0,
         0,
         true},
        {"a 5 let go at once 60 ms before a code at 60 ms, in its rhythm",
         false,
         then(sent("5", 600, 0), sent(code, 60, 60)),
         {"58012345000289"},
         "",
         0,
         0,
         true},
        {"a 5 held 50 ms and let go 10 ms before a code at 60 ms, in its rhythm",
         false,
         then(typed("5", {600}, 50), sent(code, 60, 60)),
         {},
         "",
         1,
         0,
         false},
        {"123 sent at 50 ms 60 ms after a person's Return, a slow scanner known",
         true,
         then(typed("5\r", {600, 300}), sent("123\r", 60, 50)),
         {},
         "5",
         1,
         1,
         true},
        {"123 sent at 50 ms 60 ms after a person's Backspace, a slow scanner known",
         true,
         then(typed("x\b", {600, 300}), sent("123\r", 60, 50)),
         {},
         "",
         1,
         0,
         true},
        {"123 sent at 55 ms, its second key handed over 17 ms late, a slow scanner known",
         true,
         then(sent("1", 600, 0), then(sent("2", 72, 0), sent("3\r", 55, 55))),
         {},
         "",
         1,
         0,
         true},
        {"com typed at 60 ms 60 ms after a Backspace, a slow scanner known",
         true,
         then(typed("x\b", {600, 300}), typed("com\r", {60, 60, 60, 60})),
         {},
         "com",
         0,
         1,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream(true);
        stream.state.slowScannerKnown = c.known;
        stream.pause(1000);
        for (const Key& key : c.keys) {
            if (key.text == QLatin1String("\b"))
                stream.press(Qt::Key_Backspace, key.text, key.after);
            else
                stream.type(key.text, std::vector<qint64>{key.after}, std::vector<qint64>{key.hold});
        }
        stream.settle();
        EXPECT_EQ(stream.codes, c.codes);
        EXPECT_EQ(stream.field, c.field);
        EXPECT_EQ(stream.refusals, c.refusals);
        EXPECT_EQ(stream.confirms, c.confirms);
        EXPECT_EQ(stream.state.slowScannerKnown, c.knownAfter);
        EXPECT_EQ(stream.strayReleases, 0);
    }
}

TEST(WedgeScanMachine, ALongSteadyCodeAtAQuickPersonsPaceTeachesThatASlowScannerIsInUse) {
    // A Bluetooth scanner's keys, shaken by its link: 45-60 ms about a median of 53.
    const std::vector<qint64> linkGaps{400, 53, 45, 58, 52, 60, 49, 53, 56, 47, 54, 60, 51, 53};
    Stream stream(true);
    stream.pause(1000);
    stream.type(QStringLiteral("1234\r"), 53, 400);
    stream.settle();
    EXPECT_EQ(stream.field, QStringLiteral("1234")) << "a short even run is typing at first";
    stream.field.clear();

    stream.type(QStringLiteral("80012345\r"), 53, 400);
    stream.settle();
    EXPECT_EQ(stream.codes, QStringList{"80012345"});
    EXPECT_FALSE(stream.state.slowScannerKnown) << "eight characters are read, but teach nothing";

    stream.type(QStringLiteral("8012345000289\r"), linkGaps);
    stream.settle();
    EXPECT_EQ(stream.codes, (QStringList{"80012345", "8012345000289"}));
    EXPECT_TRUE(stream.state.slowScannerKnown);

    stream.type(QStringLiteral("1234\r"), 53, 400);
    stream.settle();
    EXPECT_TRUE(stream.field.isEmpty());
    EXPECT_EQ(stream.refusals, 1) << "once a slow scanner is known, a short even run is a doubt";
}

// A key less than 50 ms before a scanner's keys is the code's first, at every pace and however it was let
// go: a scanner's burst is read whole. Further before them, a key still down when the code's first key
// comes is a person's, and so is one that stands out from the code's even rhythm by more than a link
// delays a key; one nearer, let go at once as a scanner's keys are, is the code's first key; one held as
// a person holds a key and let go before the code is a doubt.
TEST(WedgeScanMachine, AKeyJustBeforeAScannersKeysIsTheirsAndOneThatStandsOutIsThePersons) {
    enum class Held { AtOnce, PastTheCode, ThenLetGo };
    for (const qint64 lead : {4, 15, 20, 30, 49, 50, 60, 80, 90, 99}) {
        for (const qint64 pace : {2, 5, 10, 20, 45, 60, 70}) {
            for (const Held held : {Held::AtOnce, Held::PastTheCode, Held::ThenLetGo}) {
                const qint64 hold = held == Held::AtOnce ? 0 : held == Held::PastTheCode ? lead + 30 : 45;
                SCOPED_TRACE(testing::Message() << "7 held " << hold << " ms, " << lead
                                                << " ms before 80012345 at " << pace << " ms a key");
                Stream stream(true);
                stream.pause(1000);
                stream.type(QStringLiteral("7"), std::vector<qint64>{0}, std::vector<qint64>{hold});
                scan(stream, QStringLiteral("80012345"), pace, Sending::Even, lead);
                stream.settle();
                const bool standsOut = lead >= pace + WedgeScanRule::lateKey.count();
                const bool persons = lead >= 50 && (held == Held::PastTheCode || standsOut);
                const bool doubt = lead >= 50 && !persons && held == Held::ThenLetGo;
                if (doubt) {
                    EXPECT_TRUE(stream.codes.isEmpty());
                    EXPECT_EQ(stream.refusals, 1);
                    EXPECT_EQ(stream.field, QString());
                } else {
                    EXPECT_EQ(stream.codes, QStringList{persons ? "80012345" : "780012345"});
                    EXPECT_EQ(stream.field, persons ? QStringLiteral("7") : QString());
                    EXPECT_EQ(stream.refusals, 0);
                }
                EXPECT_EQ(stream.strayReleases, 0);
            }
        }
    }

    // A USB scanner whose first key comes alone, 15-30 ms before the rest; a blank first on a button.
    for (const qint64 burst : {15, 22, 30}) {
        for (const QString code : {"8001234567890", " 1234"}) {
            for (const bool toField : {true, false}) {
                Stream split(toField);
                split.pause(1000);
                split.type(code.left(1), 0);
                split.type(code.mid(1) + QStringLiteral("\r"), 4, burst);
                split.settle();
                EXPECT_EQ(split.codes, QStringList{code}) << burst;
                EXPECT_TRUE(split.field.isEmpty());
                EXPECT_EQ(split.buttonPresses, 0);
            }
        }
    }

    // A person's "@" right before a code, and further before it: the code announced once, the "@" typed
    // once, never both.
    for (const qint64 lead : {20, 80}) {
        Stream at(true);
        at.pause(1000);
        at.type(QStringLiteral("@"), 0);
        scan(at, QStringLiteral("4711"), 5, Sending::Even, lead);
        at.settle();
        EXPECT_EQ(at.codes, QStringList{lead < 50 ? "@4711" : "4711"}) << lead;
        EXPECT_EQ(at.field, lead < 50 ? QString() : QStringLiteral("@")) << lead;
    }
}

TEST(WedgeScanMachine, EveryEndKeyOfAScanIsItsOwnAndALaterReturnIsThePersons) {
    for (const QString ends : {"\r\n", "\r\r", "@\r", "@"}) {
        Stream stream(true);
        stream.pause(1000);
        stream.type(QStringLiteral("8001") + ends, 5);
        stream.settle();
        EXPECT_EQ(stream.codes, QStringList{"8001"});
        EXPECT_EQ(stream.confirms, 0) << ends.toUtf8().toHex().toStdString();
        EXPECT_EQ(stream.strayReleases, 0);
        stream.press(Qt::Key_Return, QStringLiteral("\r"), 120);
        EXPECT_EQ(stream.confirms, 1) << "a Return later than the key gap is a person's";
    }
}

TEST(WedgeScanMachine, AnAtEndsACodeOnlyAsItsLastKey) {
    Stream address(true);
    address.pause(1000);
    address.type(QStringLiteral("mario.rossi@esempio.it"), 60);
    address.settle();
    EXPECT_TRUE(address.codes.isEmpty()) << "an address typed quickly, with no end key, is typing";
    EXPECT_EQ(address.field, QStringLiteral("mario.rossi@esempio.it"));

    Stream inside(true);
    inside.pause(1000);
    scan(inside, QStringLiteral("AB@@12"), 5);
    inside.settle();
    EXPECT_EQ(inside.codes, QStringList{"AB@@12"});
}

TEST(WedgeScanMachine, AKeyMadeByCodeIsNeverAScanAndEndsTheRunBeforeIt) {
    WedgeScanMachine::State state;
    for (const QString text : {"8", "0", "0", "1", "\r"}) {
        const WedgeScanMachine::Key key{1, true, Qt::Key_unknown, Qt::NoModifier, text, 0, false};
        WedgeScanMachine::Outcome outcome =
            WedgeScanMachine::step(std::move(state), WedgeScanMachine::Press{key, false});
        state = std::move(outcome.state);
        ASSERT_EQ(outcome.actions.size(), 1u);
        EXPECT_EQ(outcome.actions.front().kind, WedgeScanMachine::Action::Kind::Give);
    }
}

// Random codes at random scanners' paces after random keys, random texts at a person's paces: each code
// comes whole and nothing of it acts; no person's typing ever becomes a code or a doubt.
TEST(WedgeScanMachine, RandomCodesComeWholeAndRandomTypingNeverBecomesACode) {
    QRandomGenerator random(20261217);
    const QString alphabet = QStringLiteral("ABCXYZabcxyz0123456789 .,-_/+#@&%*()[]!?;:'\"àè€") + gs;
    const auto randomText = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        return text;
    };
    const QString ends[] = {"\r", "\n", "\r\n", "\r\r", "@"};
    for (int round = 0; round < 3000; ++round) {
        QString code = randomText(random.bounded(6, 40));
        // A final "@" ends a code: it is never part of one.
        while (code.endsWith(QLatin1Char('@')) || code.endsWith(gs))
            code.chop(1);
        const QString expected = QString(code).remove(gs);
        if (expected.size() < WedgeScanRule::slowScanLength)
            continue;
        const QString keys = code + ends[random.bounded(int(std::size(ends)))];
        // Up to 40 ms a key on average: even, or in bursts of keys together and gaps up to 30 ms.
        std::vector<qint64> gaps;
        const bool bursts = random.bounded(2) == 0;
        const qint64 pace = random.bounded(0, 41);
        for (qsizetype i = 0; i < keys.size(); ++i)
            gaps.push_back(!bursts                  ? pace
                           : random.bounded(3) == 0 ? random.bounded(15, 31)
                                                    : random.bounded(0, 3));
        // Before it: a silence, a person's key that types no character, at any moment, or a person's
        // character further back than the key gap.
        const int before = random.bounded(3);
        const bool toField = random.bounded(2) == 0;
        Stream scanner(toField, QStringLiteral("x"));
        scanner.pause(1000);
        if (before == 1)
            scanner.press(Qt::Key_Tab, QStringLiteral("\t"), 0);
        else if (before == 2)
            scanner.type(QStringLiteral("5"), 0);
        const QString fieldBefore = scanner.field;
        gaps.front() = before == 0 ? 400 : before == 1 ? random.bounded(1, 300) : random.bounded(101, 300);
        scanner.type(keys, gaps);
        scanner.settle();
        const auto trace = testing::Message() << code.toStdString() << (bursts ? " in bursts" : " at ")
                                              << pace << ", first key after " << gaps.front();
        ASSERT_EQ(scanner.codes, QStringList{expected}) << trace;
        ASSERT_EQ(scanner.field, fieldBefore) << trace;
        ASSERT_EQ(scanner.confirms, 0) << trace;
        ASSERT_EQ(scanner.buttonPresses, 0) << trace;
        ASSERT_EQ(scanner.strayReleases, 0) << trace;

        // A person: never quicker than 100 ms a key, whatever the keys and what came before.
        const QString typed = randomText(random.bounded(1, 40)) + ends[random.bounded(int(std::size(ends)))];
        Stream person(random.bounded(2) == 0);
        person.pause(1000);
        if (random.bounded(2) == 0)
            person.press(Qt::Key_Backspace, QStringLiteral("\b"), 0);
        std::vector<qint64> personGaps;
        for (qsizetype i = 0; i < typed.size(); ++i)
            personGaps.push_back(random.bounded(100, 400));
        person.type(typed, personGaps);
        person.settle();
        ASSERT_TRUE(person.codes.isEmpty()) << typed.toStdString();
        ASSERT_EQ(person.refusals, 0) << typed.toStdString();
        ASSERT_EQ(person.strayReleases, 0) << typed.toStdString();
        ASSERT_FALSE(person.state.holdsKeys());
    }
}
