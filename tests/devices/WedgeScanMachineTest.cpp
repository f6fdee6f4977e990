#include "devices/WedgeScanMachine.h"
#include "support/WedgeKeyStream.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
using Stream = WedgeKeyStream;
const QString gs = QString(QChar(0x1D));

// How long a person holds a key: a quick person's next key comes before its release.
constexpr qint64 personsHold = 90;
// A person who taps lets a key go sooner, though not as soon as a scanner.
constexpr qint64 tappersHold = 45;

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

// A code and its end key sent by a scanner, which lets each key go at once, its first key `first` after the
// stream's last key.
void scan(Stream& stream, const QString& code, qint64 pace, Sending sending = Sending::Even,
          qint64 first = 400) {
    const QString keys = code + QStringLiteral("\r");
    stream.type(keys, scannerGaps(keys.size(), pace, sending, first));
}

// A person types the text `perKey` apart, the first key `first` after the last, each held `hold`.
void type(Stream& stream, const QString& text, qint64 perKey, qint64 first = 600, qint64 hold = personsHold) {
    std::vector<qint64> gaps(std::size_t(text.size()), perKey);
    gaps.front() = first;
    stream.type(text, gaps, std::vector<qint64>(std::size_t(text.size()), hold));
}

// How long each key is held when let go at the very press of the next: until the next key comes, the last
// one not at all; `gaps` are the keys' gaps, its end key's included.
std::vector<qint64> heldUntilTheNext(const std::vector<qint64>& gaps) {
    std::vector<qint64> holds(gaps.begin() + 1, gaps.end());
    holds.push_back(0);
    return holds;
}

struct PersonsKey {
    const char* name;
    int key;
    QString text;
};
const PersonsKey personsKeys[] = {{"a digit", Qt::Key_6, "6"},
                                  {"Return", Qt::Key_Return, "\r"},
                                  {"Tab", Qt::Key_Tab, "\t"},
                                  {"Down", Qt::Key_Down, ""},
                                  {"Backspace", Qt::Key_Backspace, "\b"}};
} // namespace

// Codes at a scanner's paces, evenly and in bursts, after a silence or right after each key a person
// presses at a counter, into a field and onto a button, before and after the device has met a slow
// scanner: each is read whole; the person's key stays the person's, and no key of a code types, presses
// or confirms.
TEST(WedgeScanMachine, ACodeAtAnyScannersPaceAfterAnyKeyIsReadWhole) {
    for (const bool known : {false, true}) {
        for (const QString code : {"8012345000289", "AB 12345", "LOT.2024", "00075"}) {
            for (const qint64 pace : {5, 20, 50, 60, 70}) {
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
                                    stream.press(person.key, person.text, 0, personsHold);
                                    if (person.key == Qt::Key_6 && toField)
                                        field += person.text;
                                    if (person.key == Qt::Key_Backspace && toField)
                                        field.clear();
                                    confirms = person.key == Qt::Key_Return ? 1 : 0;
                                }
                                scan(stream, code, pace, sending, after < 0 ? 400 : after);
                                stream.settle();

                                EXPECT_EQ(stream.codes, QStringList{code});
                                EXPECT_EQ(stream.refusals, 0);
                                EXPECT_EQ(stream.field, field);
                                EXPECT_EQ(stream.confirms, confirms) << "a key of the code confirmed";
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
    correction.press(Qt::Key_End, QString(), 0, personsHold);
    correction.press(Qt::Key_Backspace, QStringLiteral("\b"), 60, personsHold);
    correction.press(Qt::Key_Backspace, QStringLiteral("\b"), 60, personsHold);
    type(correction, QStringLiteral("com\r"), 60, 60);
    correction.settle();
    EXPECT_EQ(correction.field, QStringLiteral("mario@esempio.com"));
    EXPECT_EQ(correction.confirms, 1);
    EXPECT_TRUE(correction.codes.isEmpty());
    EXPECT_EQ(correction.refusals, 0);

    for (const bool known : {false, true}) {
        for (const qint64 perKey : {30, 45, 60, 80, 100, 150}) {
            for (const QString text : {"12\r", "125\r", "1250,00\r", "8012345000289\r", "pomodori\r"}) {
                SCOPED_TRACE(testing::Message() << text.toStdString() << " at " << perKey << " ms a key"
                                                << (known ? ", a slow scanner known" : ""));
                Stream person(true);
                person.state.slowScannerKnown = known;
                person.pause(1000);
                type(person, text, perKey);
                person.settle();
                EXPECT_EQ(person.field, text.chopped(1));
                EXPECT_EQ(person.confirms, 1);
                EXPECT_TRUE(person.codes.isEmpty());
                EXPECT_EQ(person.refusals, 0);
                EXPECT_FALSE(person.state.slowScannerKnown && !known) << "a person taught a slow scanner";
            }
        }
    }

    // Two characters and Return are too few for a code: a person's quick "12" and Return, held as a person
    // holds keys, is typed; let go as only a scanner lets keys go, nothing of them acts.
    for (const qint64 perKey : {5, 60}) {
        for (const bool toField : {true, false}) {
            for (const qint64 hold : {qint64(0), personsHold}) {
                SCOPED_TRACE(testing::Message() << perKey << " ms a key, held " << hold << " ms");
                Stream twelve(toField);
                twelve.pause(1000);
                twelve.type(QStringLiteral("12\r"), {600, perKey, perKey}, {hold, hold, hold});
                twelve.settle();
                const bool persons = hold > 0;
                EXPECT_EQ(twelve.field, persons && toField ? QStringLiteral("12") : QString());
                EXPECT_EQ(twelve.confirms, persons ? 1 : 0);
                EXPECT_EQ(twelve.refusals, persons ? 0 : 1);
                EXPECT_TRUE(twelve.codes.isEmpty());
            }
        }
    }

    // A person's blanks on a button, without an end key, press it once the run is judged.
    Stream blanks(false);
    blanks.pause(1000);
    type(blanks, QStringLiteral(" 1 "), 60);
    EXPECT_EQ(blanks.buttonPresses, 0) << "held while the run may still prove a scan";
    blanks.settle();
    EXPECT_EQ(blanks.buttonPresses, 2);
    EXPECT_EQ(blanks.strayReleases, 0);
}

// How the keys were let go decides first, at every pace: keys let go as a scanner lets them go are a
// scanner's, read when they keep a scanner's rhythm on its link's grid (a key or two an event late) and
// a doubt otherwise, never typed; a key held as a person holds it, or still down at the next press, is a
// person's and never part of a code; a run of keys that a person taps, whose releases tell nothing, is
// judged by its timing alone. A scanner's keys that stop without an end key wait for the rest of the code.
TEST(WedgeScanMachine, HowTheKeysWereLetGoDecidesFirst) {
    struct Key {
        QString text;
        qint64 after;
        qint64 hold;
    };
    using Keys = std::vector<Key>;
    // Each `gaps[i]` after the key before, held `hold`.
    const auto keys = [](const QString& text, const std::vector<qint64>& gaps, qint64 hold) {
        Keys keys;
        for (qsizetype i = 0; i < text.size(); ++i)
            keys.push_back({text.mid(i, 1), gaps.at(std::size_t(i)), hold});
        return keys;
    };
    // A scanner's code and end key, each key let go at once.
    const auto sent = [&](const QString& code, const std::vector<qint64>& gaps) {
        return keys(code + QStringLiteral("\r"), gaps, 0);
    };
    const auto even = [](qsizetype keys, qint64 first, qint64 pace) {
        std::vector<qint64> gaps(std::size_t(keys), pace);
        gaps.front() = first;
        return gaps;
    };
    const auto then = [](Keys first, const Keys& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    // "pomo" at a person's pace, then "dori" and Return at 40 ms a key, every key held 90 ms.
    const Keys pomodori = keys(QStringLiteral("pomodori\r"), {600, 160, 140, 170, 150, 40, 40, 40, 40}, 90);
    const struct {
        const char* name;
        bool known;
        Keys keys;
        QStringList codes;
        QString field;
        int refusals;
        int confirms;
        bool knownAfter;
    } cases[] = {
        {"a code at 53 ms handed over on a 15 ms grid, a key an event late",
         false,
         sent(QStringLiteral("3444139993"), {600, 60, 45, 60, 45, 60, 45, 75, 30, 60, 45}),
         {"3444139993"},
         "",
         0,
         0,
         true},
        {"an EAN-13 at 53 ms on a 20 ms grid, a key an event late",
         false,
         sent(QStringLiteral("8001234567890"), {600, 60, 40, 60, 60, 40, 60, 80, 20, 60, 40, 60, 60, 40}),
         {"8001234567890"},
         "",
         0,
         0,
         true},
        {"a short code at 55 ms let go as a scanner's, before any slow scanner was learned",
         false,
         sent(QStringLiteral("123456"), even(7, 600, 55)),
         {"123456"},
         "",
         0,
         0,
         true},
        {"a three-character code at 70 ms let go as a scanner's",
         false,
         sent(QStringLiteral("471"), even(4, 600, 70)),
         {"471"},
         "",
         0,
         0,
         true},
        {"a scanner's keys at 55 ms that keep no link's rhythm",
         false,
         sent(QStringLiteral("12345678"), {600, 15, 95, 15, 95, 15, 95, 15, 95}),
         {},
         "",
         1,
         0,
         false},
        {"a person's 12, the 2 let go before a code at 55 ms that comes 80 ms after it",
         false,
         then(then(keys(QStringLiteral("1"), {600}, 90), keys(QStringLiteral("2"), {90}, 65)),
              sent(QStringLiteral("80012345"), even(9, 80, 55))),
         {"80012345"},
         "12",
         0,
         0,
         true},
        {"a quick 12, the 1 still down at the 2, the 2 let go before a code at 20 ms that comes 70 ms after "
         "it",
         false,
         then(then(keys(QStringLiteral("1"), {600}, 120), keys(QStringLiteral("2"), {70}, 60)),
              sent(QStringLiteral("471"), even(4, 70, 20))),
         {"471"},
         "12",
         0,
         0,
         false},
        {"a code at 20 ms with a pause of 150 ms after its sixth key",
         false,
         sent(QStringLiteral("8001234567890"), {600, 20, 20, 20, 20, 20, 150, 20, 20, 20, 20, 20, 20, 20}),
         {"8001234567890"},
         "",
         0,
         0,
         false},
        {"a code at 53 ms with a pause of 240 ms after its third key",
         false,
         sent(QStringLiteral("8001234567890"), {600, 53, 53, 240, 53, 53, 53, 53, 53, 53, 53, 53, 53, 53}),
         {"8001234567890"},
         "",
         0,
         0,
         true},
        {"pomodori and Return, its last keys quick and each still down at the next",
         false,
         pomodori,
         {},
         "pomodori",
         0,
         1,
         false},
        {"the same, a slow scanner known", true, pomodori, {}, "pomodori", 0, 1, true},
        {"Elena Marino and Return, the surname quick",
         false,
         keys(QStringLiteral("Elena Marino\r"), {600, 150, 130, 170, 140, 150, 35, 40, 38, 42, 36, 40, 45},
              90),
         {},
         "Elena Marino",
         0,
         1,
         false},
        {"a tapping person's 100 and Return at an even 60 ms, which no sign tells from a scanner's",
         false,
         keys(QStringLiteral("100\r"), even(4, 600, 60), tappersHold),
         {},
         "",
         1,
         0,
         false},
        {"the same, a slow scanner known",
         true,
         keys(QStringLiteral("100\r"), even(4, 600, 60), tappersHold),
         {},
         "",
         1,
         0,
         true},
        {"a tapping person's digit let go 25 ms before a code at 55 ms that comes 70 ms after it",
         false,
         then(keys(QStringLiteral("5"), {600}, tappersHold),
              sent(QStringLiteral("80012345"), even(9, 70, 55))),
         {},
         "",
         1,
         0,
         false},
        {"a tapping person's digit 150 ms before a code at 55 ms",
         false,
         then(keys(QStringLiteral("5"), {600}, tappersHold),
              sent(QStringLiteral("80012345"), even(9, 150, 55))),
         {"80012345"},
         "5",
         0,
         0,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream(true);
        stream.state.slowScannerKnown = c.known;
        stream.pause(1000);
        for (const Key& key : c.keys)
            stream.type(key.text, std::vector<qint64>{key.after}, std::vector<qint64>{key.hold});
        stream.settle();
        EXPECT_EQ(stream.codes, c.codes);
        EXPECT_EQ(stream.field, c.field);
        EXPECT_EQ(stream.refusals, c.refusals);
        EXPECT_EQ(stream.confirms, c.confirms);
        EXPECT_EQ(stream.state.slowScannerKnown, c.knownAfter);
        EXPECT_EQ(stream.strayReleases, 0);
        EXPECT_FALSE(stream.state.holdsKeys());
    }
}

// A scanner's keys that stop without an end key wait for the rest of the code: on a button, nothing of
// them acts while they wait, and with their rest they are one code. A person's keys never wait so.
TEST(WedgeScanMachine, AScannersKeysThatStopWaitForTheRestOfTheCode) {
    for (const qint64 pause : {120, 200, 250}) {
        SCOPED_TRACE(testing::Message() << "a pause of " << pause << " ms");
        Stream stream(false);
        stream.pause(1000);
        stream.type(QStringLiteral("AB 1"), 20, 400);
        stream.pause(pause - 1);
        EXPECT_EQ(stream.buttonPresses, 0) << "the code's blank pressed the button while it waited";
        EXPECT_TRUE(stream.state.holdsKeys());
        stream.type(QStringLiteral("234\r"), 20, 1);
        stream.settle();
        EXPECT_EQ(stream.codes, QStringList{"AB 1234"});
        EXPECT_EQ(stream.buttonPresses, 0);
        EXPECT_EQ(stream.confirms, 0);
    }

    // Longer than that, the piece that stopped, a scanner's keys with no end key, is a doubt; its rest, soon
    // after, is no code of its own but refused with it, the person told once, and nothing of the code stays
    // in the field. A code well after it is read.
    for (const qint64 pause : {260, 400, 1000}) {
        SCOPED_TRACE(testing::Message() << "a pause of " << pause << " ms");
        Stream late(false);
        late.pause(1000);
        late.type(QStringLiteral("AB 1"), 20, 400);
        late.type(QStringLiteral("234\r"), 20, pause);
        late.settle();
        EXPECT_EQ(late.buttonPresses, 0) << "the code's blank pressed the button";
        EXPECT_EQ(late.codes, QStringList{});
        EXPECT_EQ(late.refusals, 1);
        late.type(QStringLiteral("8001234\r"), 20, 1200);
        late.settle();
        EXPECT_EQ(late.codes, QStringList{"8001234"});

        // However short its head and its rest, its end key confirms nothing and the field is as it was.
        for (const QString& head : {QStringLiteral("80"), QStringLiteral("800123")}) {
            for (const QString& rest :
                 {QStringLiteral("\r"), QStringLiteral("4\r"), QStringLiteral("4567\r")}) {
                SCOPED_TRACE(testing::Message()
                             << head.toStdString() << " and its rest " << rest.chopped(1).toStdString());
                Stream field(true, QStringLiteral("18,40"));
                field.pause(1000);
                field.type(head, 20, 400);
                field.type(rest, 20, pause);
                field.settle();
                EXPECT_EQ(field.confirms, 0);
                EXPECT_EQ(field.refusals, 1);
                EXPECT_TRUE(field.codes.isEmpty());
                EXPECT_EQ(field.field, QStringLiteral("18,40"));
            }
        }
    }

    // A person's blank on the button acts once the usual silence has passed.
    Stream person(false);
    person.pause(1000);
    type(person, QStringLiteral(" "), 0);
    person.pause(WedgeScanMachine::silence.count() + WedgeScanMachine::recheck.count());
    EXPECT_EQ(person.buttonPresses, 1);
}

// A scanner that lets a key go and sends the same character in the same millisecond looks to the platform
// like a held key repeating; the code stays whole. A key held past the keyboard's repeat delay repeats
// as the person's.
TEST(WedgeScanMachine, AKeyPressedAgainInTheMillisecondItWasLetGoStaysInTheCode) {
    Stream scanner(true);
    scanner.pause(1000);
    const QString code = QStringLiteral("8012345000289\r");
    scanner.type(code, std::vector<qint64>(std::size_t(code.size()), 2),
                 std::vector<qint64>(std::size_t(code.size()), 2));
    scanner.settle();
    EXPECT_EQ(scanner.codes, QStringList{"8012345000289"});
    EXPECT_EQ(scanner.field, QString());

    Stream held(true);
    held.pause(1000);
    held.type(QStringLiteral("00"), {0, 500}, {500, 90});
    held.settle();
    EXPECT_EQ(held.codes, QStringList{});
    EXPECT_EQ(held.field, QStringLiteral("00"));
}

// A scanner's code at a quick person's pace, told by how its keys were let go, teaches the device that a
// slow scanner is in use, which the state keeps; no person's keys ever teach it, however they were let go.
TEST(WedgeScanMachine, OnlyAScannersKeysTeachThatASlowScannerIsInUse) {
    Stream stream(true);
    stream.pause(1000);
    type(stream, QStringLiteral("8012345000289\r"), 55, 600, personsHold);
    stream.settle();
    EXPECT_EQ(stream.field, QStringLiteral("8012345000289"));
    EXPECT_FALSE(stream.state.slowScannerKnown) << "a person's keys taught a slow scanner";

    scan(stream, QStringLiteral("12345"), 55);
    stream.settle();
    EXPECT_EQ(stream.codes, QStringList{"12345"});
    EXPECT_TRUE(stream.state.slowScannerKnown);
}

// A key less than 50 ms before a scanner's quick keys, let go at once as a scanner's keys are, is the
// code's first: a scanner's burst is read whole. A key held as a person holds it, let go before the code or
// still down when it comes, is a person's, however near the code; one tapped, whose release tells
// nothing, is a person's where it was still down or came too early to be the code's first, and a doubt
// otherwise.
TEST(WedgeScanMachine, AKeyJustBeforeAScannersKeysIsTheirsOnlyWhenLetGoAsTheirs) {
    enum class Held { AtOnce, Tapped, AsAPerson };
    for (const qint64 lead : {4, 15, 20, 30, 49, 50, 60, 80, 90, 99}) {
        for (const qint64 pace : {2, 5, 10, 20, 45, 60, 70}) {
            for (const Held held : {Held::AtOnce, Held::Tapped, Held::AsAPerson}) {
                // A scanner's first key comes that close before quick keys only (a burst).
                if (held == Held::AtOnce && (lead >= WedgeScanRule::personsLead.count() || pace > 20))
                    continue;
                const qint64 hold = held == Held::AtOnce   ? 0
                                    : held == Held::Tapped ? tappersHold
                                                           : personsHold;
                SCOPED_TRACE(testing::Message() << "7 held " << hold << " ms, " << lead
                                                << " ms before 80012345 at " << pace << " ms a key");
                Stream stream(true);
                stream.pause(1000);
                stream.type(QStringLiteral("7"), std::vector<qint64>{0}, std::vector<qint64>{hold});
                scan(stream, QStringLiteral("80012345"), pace, Sending::Even, lead);
                stream.settle();
                // A tapped key still down when the code comes is the person's too.
                const bool letGoBefore = hold <= lead;
                const bool tooEarly = lead > pace + 64;
                const bool persons =
                    held == Held::AsAPerson || (held == Held::Tapped && (!letGoBefore || tooEarly));
                const bool doubt = held == Held::Tapped && !persons;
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
        type(at, QStringLiteral("@"), 0);
        scan(at, QStringLiteral("4711"), 5, Sending::Even, lead);
        at.settle();
        EXPECT_EQ(at.codes, QStringList{"4711"}) << lead;
        EXPECT_EQ(at.field, QStringLiteral("@")) << lead;
    }
}

// Where no release is reported, the timing alone decides: a code quicker than any person is read, a long
// even one at a quick person's pace too, and a short one there is typing until a slow scanner is known,
// then a doubt.
TEST(WedgeScanMachine, WithoutReleasesTheTimingAloneDecides) {
    const struct {
        const char* name;
        QString code;
        qint64 pace;
        bool known;
        bool read;
        bool doubt;
    } cases[] = {
        {"a USB code", "471", 5, false, true, false},
        {"a long code at 55 ms", "8012345000289", 55, false, true, false},
        {"a short code at 55 ms, which no sign tells from a quick person's", "123456", 55, false, false,
         true},
        {"a short code at 55 ms, a slow scanner known", "123456", 55, true, true, false},
        {"a three-character code at 55 ms, a slow scanner known", "123", 55, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream(true);
        stream.reportsReleases = false;
        stream.state.slowScannerKnown = c.known;
        stream.pause(1000);
        scan(stream, c.code, c.pace);
        stream.settle();
        EXPECT_EQ(stream.codes, c.read ? QStringList{c.code} : QStringList());
        EXPECT_EQ(stream.refusals, c.doubt ? 1 : 0);
        EXPECT_EQ(stream.field, c.read || c.doubt ? QString() : c.code);
        EXPECT_EQ(stream.confirms, c.read || c.doubt ? 0 : 1);
        EXPECT_EQ(stream.state.slowScannerKnown, c.known) << "timing alone taught a slow scanner";
    }
}

// Keys act as typing only on a person's sign and are read only on a scanner's: links that hand releases
// over late, let a key go only as they press the next or hold a key up; people whose keys are let go at
// once on an on-screen keyboard.
TEST(WedgeScanMachine, KeysActOnlyOnASignOfWhoseTheyAre) {
    struct Key {
        QChar text;
        qint64 after;
        qint64 hold;
    };
    using Keys = std::vector<Key>;
    // A code and its end key, each key `gaps[i]` after the one before and held `holds[i]`.
    const auto keys = [](const QString& text, const std::vector<qint64>& gaps,
                         const std::vector<qint64>& holds) {
        Keys keys;
        for (qsizetype i = 0; i < text.size(); ++i)
            keys.push_back({text.at(i), gaps.at(std::size_t(i)), holds.at(std::size_t(i))});
        return keys;
    };
    const auto repeated = [](qint64 value, qsizetype count) {
        return std::vector<qint64>(std::size_t(count), value);
    };
    // A code let go at each next press: each key held until the next comes.
    const auto atNextPress = [&keys](const QString& code, const std::vector<qint64>& gaps) {
        return keys(code + QStringLiteral("\r"), gaps, heldUntilTheNext(gaps));
    };
    // A late-release link's EAN-13 at 60-75 ms a key, holds 30-42 ms.
    const Keys ean =
        keys(QStringLiteral("8001234567890\r"), {600, 62, 71, 66, 75, 60, 68, 73, 64, 70, 61, 74, 67, 69},
             {33, 41, 30, 38, 35, 42, 31, 36, 40, 34, 39, 32, 37, 35});
    const Keys shortLateCode =
        keys(QStringLiteral("750123\r"), {600, 65, 72, 61, 74, 68, 70}, {34, 41, 30, 38, 42, 31, 36});
    const struct {
        const char* name;
        std::vector<Keys> before;
        Keys keys;
        QStringList codes;
        QString field;
        int refusals;
        int confirms;
    } cases[] = {
        {"a late-release link's short code on a fresh device", {}, shortLateCode, {}, "18,40", 1, 0},
        {"the same after ten of its EANs",
         std::vector<Keys>(10, ean),
         shortLateCode,
         {"750123"},
         "18,40",
         0,
         0},
        {"205 at 45 ms, its first key let go 30 ms after its press",
         {},
         keys(QStringLiteral("205\r"), {600, 45, 45, 45}, {30, 22, 22, 25}),
         {},
         "18,40",
         1,
         0},
        {"15886 on a 30 ms link, its first key let go an event late",
         {},
         keys(QStringLiteral("15886\r"), {600, 91, 28, 30, 60, 62}, {31, 1, 2, 0, 1, 0}),
         {"15886"},
         "18,40",
         0,
         0},
        {"20133 on a 30 ms link 129 ms after a person's held 7",
         {keys(QStringLiteral("7"), {600}, {90})},
         keys(QStringLiteral("20133\r"), {129, 60, 30, 29, 61, 30}, {31, 0, 2, 1, 0, 0}),
         {"20133"},
         "18,407",
         0,
         0},
        {"an EAN-13 let go at each next press at 62-70 ms",
         {},
         atNextPress(QStringLiteral("8012345678905"),
                     {600, 62, 66, 70, 64, 68, 62, 69, 65, 70, 63, 67, 66, 64}),
         {"8012345678905"},
         "18,40",
         0,
         0},
        {"8001 let go at each next press at 50 ms, its second 0 handed over 60 ms late",
         {},
         atNextPress(QStringLiteral("8001"), {600, 50, 110, 50, 50}),
         {"8001"},
         "18,40",
         0,
         0},
        {"447 let go at each next press, its first key held 50 ms as the link handed the second over late",
         {},
         atNextPress(QStringLiteral("447"), {600, 50, 27, 33}),
         {},
         "18,40",
         1,
         0},
        {"80012345 let go at each next press at 22 ms, its first key held 70 ms as the second came two "
         "events late",
         {},
         atNextPress(QStringLiteral("80012345"), {600, 70, 0, 1, 22, 22, 22, 22, 22}),
         {},
         "18,40",
         1,
         0},
        {"4812 let go at each next press, its first key held 69 ms as the second came two events late, the "
         "rest behind it at once",
         {},
         atNextPress(QStringLiteral("4812"), {600, 69, 0, 0, 20}),
         {},
         "18,40",
         1,
         0},
        {"the same, its end key in the millisecond of its last key",
         {},
         atNextPress(QStringLiteral("80012345"), {600, 70, 0, 1, 22, 22, 22, 22, 0}),
         {},
         "18,40",
         1,
         0},
        {"an EAN-13 on a 22.5 ms link, a key two events late",
         {},
         keys(QStringLiteral("8001234567890\r"), {600, 45, 45, 45, 45, 90, 0, 45, 45, 45, 45, 45, 45, 45},
              {2, 2, 2, 2, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2}),
         {"8001234567890"},
         "18,40",
         0,
         0},
        {"a code with a 400 ms stall before its seventh key",
         {},
         keys(QStringLiteral("8012345000319\r"), {600, 20, 20, 20, 20, 20, 400, 20, 20, 20, 20, 20, 20, 20},
              repeated(1, 14)),
         {},
         "18,40",
         1,
         0},
        {"80012345 on a 30 ms link stalled 400 ms after its first key, let go an event late",
         {},
         keys(QStringLiteral("80012345\r"), {600, 400, 30, 30, 30, 30, 30, 30, 30},
              {31, 1, 2, 1, 2, 1, 2, 1, 1}),
         {},
         "18,40",
         1,
         0},
        {"4711 on a 60 ms link stalled 500 ms before its last key, its end key two events late",
         {},
         keys(QStringLiteral("4711\r"), {600, 60, 60, 500, 120}, repeated(1, 5)),
         {},
         "18,40",
         1,
         0},
        {"AB@1234 with a 150 ms pause after the @",
         {},
         keys(QStringLiteral("AB@1234\r"), {600, 20, 20, 150, 20, 20, 20, 20}, repeated(1, 8)),
         {"AB@1234"},
         "18,40",
         0,
         0},
        {"an on-screen keyboard's 250 and Return, 200 ms apart",
         {},
         keys(QStringLiteral("250\r"), {600, 200, 200, 200}, repeated(0, 4)),
         {},
         "18,40250",
         0,
         1},
        {"an on-screen keyboard's 5, then Return 600 ms later",
         {},
         keys(QStringLiteral("5\r"), {600, 600}, repeated(0, 2)),
         {},
         "18,405",
         0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stream stream(true, QStringLiteral("18,40"));
        stream.state.releasesReported = true;
        stream.pause(1000);
        const auto send = [&stream](const Keys& keys) {
            for (const Key& key : keys)
                stream.type(QString(key.text), std::vector<qint64>{key.after}, std::vector<qint64>{key.hold});
        };
        for (const Keys& before : c.before) {
            send(before);
            stream.settle();
            stream.pause(1000);
        }
        stream.codes.clear();
        stream.refusals = 0;
        if (!c.before.empty() && c.before.front().size() > 1)
            stream.field = QStringLiteral("18,40");
        send(c.keys);
        stream.settle();
        EXPECT_EQ(stream.codes, c.codes);
        EXPECT_EQ(stream.field, c.field);
        EXPECT_EQ(stream.refusals, c.refusals);
        EXPECT_EQ(stream.confirms, c.confirms);
        EXPECT_EQ(stream.strayReleases, 0);
        EXPECT_FALSE(stream.state.holdsKeys());
    }
}

// Keys right after a person's Backspace are the person typing on, unless they carry no person's sign: a
// short code let go at each next press is a doubt.
TEST(WedgeScanMachine, AShortCodeLetGoAtEachNextPressAfterABackspaceIsADoubt) {
    Stream stream(true, QStringLiteral("18,40"));
    stream.state.releasesReported = true;
    stream.pause(1000);
    stream.press(Qt::Key_Backspace, QStringLiteral("\b"), 0, personsHold);
    const std::vector<qint64> gaps{61, 54, 58, 58};
    stream.type(QStringLiteral("821\r"), gaps, heldUntilTheNext(gaps));
    stream.settle();
    EXPECT_EQ(stream.codes, QStringList{});
    EXPECT_EQ(stream.field, QStringLiteral("18,4"));
    EXPECT_EQ(stream.refusals, 1);
    EXPECT_EQ(stream.confirms, 0);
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
        stream.press(Qt::Key_Return, QStringLiteral("\r"), 120, personsHold);
        EXPECT_EQ(stream.confirms, 1) << "a Return later than the key gap is a person's";
    }
}

TEST(WedgeScanMachine, AnAtEndsACodeOnlyAsItsLastKey) {
    Stream address(true);
    address.pause(1000);
    type(address, QStringLiteral("mario.rossi@esempio.it"), 60);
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
        QString code = randomText(random.bounded(3, 40));
        // A final "@" ends a code: it is never part of one.
        while (code.endsWith(QLatin1Char('@')) || code.endsWith(gs))
            code.chop(1);
        const QString expected = QString(code).remove(gs);
        if (expected.size() < WedgeScanRule::minLength)
            continue;
        const QString keys = code + ends[random.bounded(int(std::size(ends)))];
        // Up to 70 ms a key: even, or in bursts of keys together and gaps up to 30 ms.
        std::vector<qint64> gaps;
        const bool bursts = random.bounded(2) == 0;
        const qint64 pace = random.bounded(0, 71);
        for (qsizetype i = 0; i < keys.size(); ++i)
            gaps.push_back(!bursts                  ? pace
                           : random.bounded(3) == 0 ? random.bounded(15, 31)
                                                    : random.bounded(0, 3));
        // Before it: a silence, a person's key that types no character, at any moment, or a person's
        // character held as a person holds it, at any moment.
        const int before = random.bounded(3);
        const bool toField = random.bounded(2) == 0;
        Stream scanner(toField, QStringLiteral("x"));
        scanner.pause(1000);
        if (before == 1)
            scanner.press(Qt::Key_Tab, QStringLiteral("\t"), 0, personsHold);
        else if (before == 2)
            type(scanner, QStringLiteral("q"), 0);
        const QString fieldBefore = scanner.field;
        gaps.front() = before == 0 ? 400 : random.bounded(1, 300);
        scanner.type(keys, gaps);
        scanner.settle();
        const auto trace = testing::Message() << code.toStdString() << (bursts ? " in bursts" : " at ")
                                              << pace << ", first key after " << gaps.front();
        ASSERT_EQ(scanner.codes, QStringList{expected}) << trace;
        ASSERT_EQ(scanner.field, fieldBefore) << trace;
        ASSERT_EQ(scanner.confirms, 0) << trace;
        ASSERT_EQ(scanner.buttonPresses, 0) << trace;
        ASSERT_EQ(scanner.strayReleases, 0) << trace;

        // A person: keys held 60-130 ms, at any pace, whatever the keys and what came before.
        const QString typed = randomText(random.bounded(1, 40)) + ends[random.bounded(int(std::size(ends)))];
        Stream person(random.bounded(2) == 0);
        person.pause(1000);
        if (random.bounded(2) == 0)
            person.press(Qt::Key_Backspace, QStringLiteral("\b"), 0, personsHold);
        std::vector<qint64> personGaps;
        std::vector<qint64> holds;
        for (qsizetype i = 0; i < typed.size(); ++i) {
            personGaps.push_back(random.bounded(30, 400));
            holds.push_back(random.bounded(60, 131));
        }
        person.type(typed, personGaps, holds);
        person.settle();
        ASSERT_TRUE(person.codes.isEmpty()) << typed.toStdString();
        ASSERT_EQ(person.refusals, 0) << typed.toStdString();
        ASSERT_EQ(person.strayReleases, 0) << typed.toStdString();
        ASSERT_FALSE(person.state.holdsKeys());
    }
}
