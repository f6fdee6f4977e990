// How the scan rule tells people from scanners, on models of both fed through the pure machine with fixed
// seeds, before and after the device has met a slow scanner.
//
// People type Italian words, names, addresses, e-mail addresses, telephone and VAT numbers and
// quantities, each after a pause and ended by Return or a pause, each key held 60-130 ms unless the model
// says otherwise: gaps drawn independently from a log-normal distribution of the typist's mean and spread
// (the Return 20 % slower); gaps that follow a tempo of each word; digraph gaps (quick between hands, slow
// on one finger); rollover (each key still down when the next is pressed); a keypad typist entering
// amounts evenly at 70-110 ms a key; a tapping typist, who lets each key go in 30-55 ms.
//
// Scanners: USB (2-10 ms a key), Bluetooth in bursts, and Bluetooth at an even pace handed over at the
// events of its link (every 7.5, 11.25, 15 or 20 ms, from a moment of its own), with none, one or two
// keys an event late; the window system adds 0-3 ms to each. Each scanner lets a key go 1-3 ms after
// pressing it, and its link hands the release over at its next event, never after the next press. Each
// code comes in silence, or 20-250 ms after a person's one to three digits (held as a person or as a
// tapping typist holds them), Return, Tab or Backspace; into a field or onto a focused button.
#include "devices/WedgeScanRule.h"
#include "support/WedgeKeyStream.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {
// The same numbers on every machine: the engine is fixed by the standard, the draws are made here.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_engine(seed) {}

    double uniform() { return double(m_engine() >> 11) * 0x1.0p-53; }
    qint64 between(qint64 low, qint64 high) { return low + qint64(uniform() * double(high - low + 1)); }
    bool chance(double p) { return uniform() < p; }
    double normal() {
        const double u = 1.0 - uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * uniform());
    }
    // Of the given mean and spread (standard deviation over mean).
    double logNormal(double mean, double spread) {
        const double sigma2 = std::log(1.0 + spread * spread);
        return std::exp(std::log(mean) - sigma2 / 2.0 + std::sqrt(sigma2) * normal());
    }
    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[std::size_t(between(0, qint64(items.size()) - 1))];
    }

private:
    std::mt19937_64 m_engine;
};

constexpr std::uint64_t seed = 20261218;
constexpr int entriesPerKind = 10'000;
constexpr int codesPerCell = 2'000;

double percent(int part, int whole) {
    return whole == 0 ? 0.0 : 100.0 * part / whole;
}

// Rows of a table made side by side, printed in order.
std::vector<std::string> inParallel(const std::vector<std::function<std::string()>>& rows) {
    std::vector<std::string> printed(rows.size());
    std::size_t next = 0;
    std::mutex taking;
    const auto work = [&] {
        for (;;) {
            std::size_t row = 0;
            {
                const std::lock_guard lock(taking);
                if (next == rows.size())
                    return;
                row = next++;
            }
            printed[row] = rows[row]();
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        workers.emplace_back(work);
    for (std::thread& worker : workers)
        worker.join();
    return printed;
}

// People

struct Typist {
    const char* name;
    double mean;
    double spread;
};
const Typist typists[] = {{"100 ms / 0.5", 100, 0.5},
                          {"100 ms / 0.35", 100, 0.35},
                          {"120 ms / 0.5", 120, 0.5},
                          {"150 ms / 0.5", 150, 0.5},
                          {"240 ms / 0.5", 240, 0.5}};

const std::vector<std::vector<QString>> entryKinds = {
    {"pomodori", "consegna urgente", "martello", "moka", "cacciavite", "bulloni zincati", "fattura",
     "ritiro in sede", "prosciutto crudo", "scatola grande"},
    {"Mario Rossi", "Giulia Bianchi", "Luca Ferrari", "Francesca Esposito", "Bar Sport", "Ferramenta Colombo",
     "Anna Maria Ricci", "Giuseppe Verdi", "Elena Marino"},
    {"Via Dante Alighieri 128", "Corso Italia 5", "Piazza Garibaldi 12/A", "Via Roma 1", "Viale dei Mille 44",
     "Largo Augusto 3", "Via Appia Nuova 00184"},
    {"bar@sport.it", "info@negozio.it", "mario.rossi@esempio.it", "ordini@ferramentacolombo.com",
     "g.bianchi@pec.it"},
    {"3331234567", "02 1234567", "+39 06 98765432", "345 678 9012", "0521 234567"},
    {"01234567890", "IT01234567890", "12345678901", "09876543210"},
    {"1", "0,75", "1000", "1250,00", "12", "3", "2,5", "100", "00184"},
};
const std::vector<QString> amounts = {"1",   "0,75", "1000",  "1250,00", "12",   "3",
                                      "2,5", "100",  "15,50", "250",     "4,99", "12000"};

enum class Model { Independent, WordTempo, Digraphs, Rollover, Tapping, Keypad };
struct PersonModel {
    const char* name;
    Model model;
};
const PersonModel personModels[] = {{"independent gaps", Model::Independent},
                                    {"tempo per word", Model::WordTempo},
                                    {"digraphs", Model::Digraphs},
                                    {"rollover", Model::Rollover},
                                    {"tapping (keys let go in 30-55 ms)", Model::Tapping}};

// The finger that types a key on an Italian keyboard, left hand 0-3 (little finger to index), right hand
// 4-7 (index to little finger); the thumbs' space 8.
int fingerOf(QChar c) {
    static const char* fingers[] = {"qaz1<",    "wsx2", "edc3", "rfvtgb45",
                                    "yhnujm67", "ik,8", "ol.9", "p-0'@+/"};
    const char lower = c.toLower().toLatin1();
    if (lower == ' ')
        return 8;
    for (int finger = 0; finger < 8; ++finger)
        if (lower && std::strchr(fingers[finger], lower))
            return finger;
    return 7;
}

// How much slower than the typist's mean the gap into a key is: quicker between hands, slower on one finger.
double digraph(QChar from, QChar to) {
    const int a = fingerOf(from);
    const int b = fingerOf(to);
    if (a == 8 || b == 8)
        return 0.85;
    if (a == b)
        return 1.5;
    return (a < 4) == (b < 4) ? 1.05 : 0.7;
}

struct TypedKeys {
    std::vector<qint64> gaps;
    std::vector<qint64> holds;
};

// The keys of an entry, Return included when it has one, as the model's person types them after a pause.
TypedKeys typeAsPerson(Model model, const Typist& typist, const QString& keys, Random& random) {
    TypedKeys typed;
    double tempo = random.logNormal(1.0, 0.3);
    const double keypadPace = double(random.between(70, 110));
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const QChar key = keys.at(k);
        const bool last = key == u'\r';
        double gap = 0;
        switch (model) {
        case Model::Independent:
        case Model::Rollover:
        case Model::Tapping:
            gap = random.logNormal(typist.mean * (last ? 1.2 : 1.0), typist.spread);
            break;
        case Model::WordTempo:
            // Each word at a tempo of its own, the keys of a word closer to it; slower between words.
            if (k > 0 && keys.at(k - 1) == u' ')
                tempo = random.logNormal(1.0, 0.3);
            gap = random.logNormal(typist.mean * tempo * (key == u' ' || last ? 1.3 : 0.95),
                                   typist.spread * 0.6);
            break;
        case Model::Digraphs:
            gap = k == 0 ? typist.mean
                         : random.logNormal(typist.mean * (last ? 1.2 : digraph(keys.at(k - 1), key)),
                                            typist.spread * 0.6);
            break;
        case Model::Keypad:
            gap = keypadPace + random.normal() * 5.0;
            break;
        }
        typed.gaps.push_back(k == 0 ? random.between(600, 1500) : std::max<qint64>(1, std::lround(gap)));
        typed.holds.push_back(model == Model::Tapping ? random.between(30, 55) : random.between(60, 130));
    }
    if (model == Model::Rollover) {
        // Each key still down when the next is pressed.
        for (std::size_t k = 0; k + 1 < typed.holds.size(); ++k)
            typed.holds[k] = std::max<qint64>(typed.holds[k], typed.gaps[k + 1] + random.between(10, 60));
    }
    return typed;
}

struct TypingCount {
    int entries = 0;
    int takenBack = 0;
    int refused = 0;
    int readAsCode = 0;
    // Kept neither as typed nor with a word said: a fault.
    int lostSilently = 0;
    int taught = 0;
};

TypingCount typeEntries(Model model, const Typist& typist, bool slowScannerKnown, Random& random) {
    TypingCount count;
    const std::vector<std::vector<QString>> kinds =
        model == Model::Keypad ? std::vector<std::vector<QString>>{amounts} : entryKinds;
    for (const std::vector<QString>& kind : kinds) {
        for (int i = 0; i < entriesPerKind * int(entryKinds.size() / kinds.size()); ++i) {
            const QString& entry = random.pick(kind);
            const bool withReturn = random.chance(0.8);
            const QString keys = withReturn ? entry + QStringLiteral("\r") : entry;
            const TypedKeys typed = typeAsPerson(model, typist, keys, random);
            WedgeKeyStream stream(true);
            stream.state.slowScannerKnown = slowScannerKnown;
            stream.type(keys, typed.gaps, typed.holds);
            stream.settle();
            ++count.entries;
            count.takenBack += stream.takeBacks > 0 ? 1 : 0;
            count.refused += stream.refusals > 0 ? 1 : 0;
            count.readAsCode += stream.codes.isEmpty() ? 0 : 1;
            count.taught += stream.state.slowScannerKnown && !slowScannerKnown ? 1 : 0;
            const bool kept = stream.field == entry && stream.confirms == (withReturn ? 1 : 0);
            count.lostSilently += !kept && stream.refusals == 0 && stream.codes.isEmpty() ? 1 : 0;
        }
    }
    return count;
}

void printTyping() {
    std::printf("\nPeople: entries taken back, refused and read as a code, before a slow scanner is learned "
                "and after\n\n");
    std::printf(
        "| model | typist (mean / spread) | taken back | refused | read as a code | learned: taken back | "
        "refused | read as a code |\n|---|---|---|---|---|---|---|---|\n");
    struct Row {
        const PersonModel* model;
        Typist typist;
    };
    static const PersonModel keypad{"keypad, amounts evenly", Model::Keypad};
    std::vector<Row> rows;
    for (const PersonModel& model : personModels)
        for (const Typist& typist : typists)
            rows.push_back({&model, typist});
    rows.push_back({&keypad, {"70-110 ms", 90, 0}});
    std::vector<TypingCount> totals(rows.size());
    std::vector<std::function<std::string()>> work;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        work.emplace_back([&rows, &totals, r] {
            Random random(seed + 1000 * r);
            const Row& row = rows[r];
            const TypingCount before = typeEntries(row.model->model, row.typist, false, random);
            const TypingCount after = typeEntries(row.model->model, row.typist, true, random);
            totals[r].lostSilently = before.lostSilently + after.lostSilently;
            totals[r].taught = before.taught;
            char line[256];
            std::snprintf(line, sizeof line,
                          "| %s | %s | %.2f %% | %.2f %% | %.3f %% | %.2f %% | %.2f %% | %.3f %% |\n",
                          row.model->name, row.typist.name, percent(before.takenBack, before.entries),
                          percent(before.refused, before.entries), percent(before.readAsCode, before.entries),
                          percent(after.takenBack, after.entries), percent(after.refused, after.entries),
                          percent(after.readAsCode, after.entries));
            return std::string(line);
        });
    }
    for (const std::string& line : inParallel(work))
        std::printf("%s", line.c_str());
    int lostSilently = 0;
    int taught = 0;
    for (const TypingCount& total : totals) {
        lostSilently += total.lostSilently;
        taught += total.taught;
    }
    std::printf("\nEntries lost without a word: %d. Entries that taught a slow scanner: %d.\n", lostSilently,
                taught);
}

// Scanners

enum class Shape { Usb, Bursts, Even };
struct Scanner {
    std::string name;
    Shape shape;
    qint64 pace = 0;
};

std::vector<Scanner> scanners() {
    std::vector<Scanner> all{{"USB, 2-10 ms", Shape::Usb}, {"Bluetooth, bursts", Shape::Bursts}};
    for (const qint64 pace : {10, 20, 30, 40, 45, 53, 60, 70})
        all.push_back({"Bluetooth, " + std::to_string(pace) + " ms", Shape::Even, pace});
    return all;
}

const double grids[] = {7.5, 11.25, 15, 20};

// How a code's keys reach the application: each key's moment and how long after it its release comes, from
// the first key on.
struct Sent {
    std::vector<qint64> at;
    std::vector<qint64> holds;
};

struct LinkDraw {
    // Of the Bluetooth link: its events' spacing, and how many keys it hands over an event late.
    double grid = 0;
    int lateKeys = 0;
    // A hiccup of the link after that key, as long.
    int pauseAfter = -1;
    qint64 pause = 0;
};

Sent send(const Scanner& scanner, qsizetype keys, const LinkDraw& link, Random& random) {
    // The moments at the scanner: each key pressed, and let go 1-3 ms later.
    std::vector<double> pressed;
    const double usbPace = double(random.between(2, 10));
    double at = 0;
    int inBurst = 0;
    for (qsizetype i = 0; i < keys; ++i) {
        if (i > 0) {
            switch (scanner.shape) {
            case Shape::Usb:
                at += std::max(1.0, usbPace + double(random.between(-1, 1)));
                break;
            case Shape::Bursts:
                if (i == 1) {
                    at += double(random.between(15, 30));
                    inBurst = int(random.between(2, 4));
                } else if (--inBurst > 0) {
                    at += double(random.between(2, 5));
                } else {
                    at += double(random.between(10, 30));
                    inBurst = int(random.between(2, 4));
                }
                break;
            case Shape::Even:
                at += double(scanner.pace);
                break;
            }
        }
        pressed.push_back(at);
    }
    std::vector<double> press = pressed;
    std::vector<double> release;
    for (const double p : pressed)
        release.push_back(p + double(random.between(1, 3)));
    if (scanner.shape == Shape::Even) {
        // The link hands each over at its first event after it, in the order sent; a late key at the event
        // after, and those behind it no sooner.
        const double phase = random.uniform() * link.grid;
        const auto event = [&](double t) {
            return phase + std::ceil((t - phase) / link.grid) * link.grid;
        };
        std::vector<bool> late(std::size_t(keys), false);
        for (int l = 0; l < link.lateKeys; ++l)
            late[std::size_t(random.between(0, keys - 1))] = true;
        double last = -1e9;
        for (std::size_t i = 0; i < press.size(); ++i) {
            press[i] = std::max(event(pressed[i]) + (late[i] ? link.grid : 0.0), last);
            release[i] = std::max(event(release[i]), press[i]);
            last = release[i];
        }
    }
    // The window system stamps each a few milliseconds later, in order.
    Sent sent;
    qint64 previous = 0;
    for (std::size_t i = 0; i < press.size(); ++i) {
        const qint64 p = std::max(previous, std::llround(press[i]) + random.between(0, 3));
        const qint64 r = std::max(p, std::llround(release[i]) + random.between(0, 3));
        sent.at.push_back(p);
        sent.holds.push_back(r - p);
        previous = r;
    }
    // A hiccup holds the keys after it back: they come as long after the key before.
    if (link.pauseAfter >= 0 && std::size_t(link.pauseAfter) + 1 < sent.at.size()) {
        const std::size_t after = std::size_t(link.pauseAfter) + 1;
        const qint64 shift = sent.at[after - 1] + link.pause - sent.at[after];
        for (std::size_t i = after; i < sent.at.size(); ++i)
            sent.at[i] += shift;
    }
    // Let go before the next is pressed.
    for (std::size_t i = 0; i + 1 < sent.at.size(); ++i)
        sent.holds[i] = std::min(sent.holds[i], sent.at[i + 1] - sent.at[i]);
    return sent;
}

// A code of none of the characters to avoid: the stream has one key state for the keyboard and the scanner,
// which would let a person's key go as the scanner pressed it.
QString randomCode(int length, const QString& avoid, Random& random) {
    const auto without = [&avoid](QString from) {
        for (const QChar c : avoid)
            from.remove(c);
        return from;
    };
    const QString digits = without(QStringLiteral("0123456789"));
    const QString inside = without(QStringLiteral("0123456789ABCDEFGHLMNPRSTUVZ.-/ "));
    const bool numeric = random.chance(0.6);
    QString code;
    for (int i = 0; i < length; ++i) {
        const QString& from = numeric || i == 0 || i == length - 1 ? digits : inside;
        code += from.at(random.between(0, from.size() - 1));
    }
    return code;
}

enum class Before { Silence, Digits, TappedDigits, Return, Tab, Backspace };
const std::array<Before, 6> befores = {Before::Silence, Before::Digits, Before::TappedDigits,
                                       Before::Return,  Before::Tab,    Before::Backspace};

struct ScanCount {
    int codes = 0;
    int whole = 0;
    // Refused as a doubt, nothing of it acting: a person's keys before it kept, or taken with a word.
    int refused = 0;
    // Typed into the field, confirming or pressing: its keys acted as a person's.
    int typed = 0;
    // A person's key read into the code.
    int holdingPersons = 0;
    // Announced as another code, or in pieces.
    int wrongCode = 0;
    // Otherwise wrong: some of it typed, the rest refused.
    int wrong = 0;

    void add(const ScanCount& other) {
        codes += other.codes;
        whole += other.whole;
        refused += other.refused;
        typed += other.typed;
        holdingPersons += other.holdingPersons;
        wrongCode += other.wrongCode;
        wrong += other.wrong;
    }
};

QString personsDigits(Random& random) {
    QString digits;
    for (qint64 i = random.between(1, 3); i > 0; --i)
        digits += QChar(u'0' + char16_t(random.between(0, 9)));
    return digits;
}

// One code and its end key after what comes before it, counted by what became of it.
// What the device knows, and whether its platform reports key releases.
struct Device {
    bool slowScannerKnown = false;
    bool reportsReleases = true;
};

void scanOne(const Scanner& scanner, int length, Before before, const LinkDraw& link, Device device,
             Random& random, ScanCount& count) {
    const bool typesDigits = before == Before::Digits || before == Before::TappedDigits;
    const QString digits = typesDigits ? personsDigits(random) : QString();
    const QString code = randomCode(length, digits, random);
    const bool toField = random.chance(0.5);
    WedgeKeyStream stream(toField, QStringLiteral("7"));
    stream.state.slowScannerKnown = device.slowScannerKnown;
    stream.reportsReleases = device.reportsReleases;
    stream.pause(1000);
    QString field = stream.field;
    int confirms = 0;
    qint64 lead = 1000;
    if (before != Before::Silence) {
        lead = random.between(20, 250);
        const qint64 hold = random.between(60, 130);
        switch (before) {
        case Before::Digits:
        case Before::TappedDigits: {
            std::vector<qint64> gaps{0};
            std::vector<qint64> holds;
            for (qsizetype i = 1; i < digits.size(); ++i)
                gaps.push_back(random.between(90, 200));
            for (qsizetype i = 0; i < digits.size(); ++i)
                holds.push_back(before == Before::Digits ? random.between(60, 130) : random.between(30, 55));
            stream.type(digits, gaps, holds);
            if (toField)
                field += digits;
            break;
        }
        case Before::Return:
            stream.press(Qt::Key_Return, QStringLiteral("\r"), 0, hold);
            confirms = 1;
            break;
        case Before::Tab:
            stream.press(Qt::Key_Tab, QStringLiteral("\t"), 0, hold);
            break;
        case Before::Backspace:
            stream.press(Qt::Key_Backspace, QStringLiteral("\b"), 0, hold);
            if (toField)
                field.chop(1);
            break;
        case Before::Silence:
            break;
        }
    }
    const QString keys = code + QStringLiteral("\r");
    const Sent sent = send(scanner, keys.size(), link, random);
    std::vector<qint64> gaps{lead};
    for (std::size_t i = 1; i < sent.at.size(); ++i)
        gaps.push_back(sent.at[i] - sent.at[i - 1]);
    stream.type(keys, gaps, sent.holds);
    stream.settle();

    ++count.codes;
    const bool actedNothing = stream.confirms == confirms && stream.buttonPresses == 0;
    if (stream.codes == QStringList{code} && stream.field == field && actedNothing)
        ++count.whole;
    else if (!digits.isEmpty() && stream.codes.size() == 1 && stream.codes.front().endsWith(code) &&
             stream.codes.front() != code)
        ++count.holdingPersons;
    else if (stream.codes.isEmpty() && stream.refusals > 0 && actedNothing &&
             field.startsWith(stream.field) &&
             stream.field.size() >= field.size() - (toField ? digits.size() : 0))
        ++count.refused;
    else if (stream.codes.isEmpty() && stream.refusals == 0)
        ++count.typed;
    else if (!stream.codes.isEmpty())
        ++count.wrongCode;
    else
        ++count.wrong;
}

LinkDraw anyLink(const Scanner& scanner, Random& random) {
    LinkDraw link;
    if (scanner.shape == Shape::Even) {
        link.grid = grids[random.between(0, std::size(grids) - 1)];
        link.lateKeys = int(random.between(0, 2));
    }
    return link;
}

std::string otherwise(const ScanCount& all) {
    char text[128];
    std::snprintf(text, sizeof text, " %.2f / %.2f / %.2f / %.2f %% |", percent(all.refused, all.codes),
                  percent(all.typed, all.codes), percent(all.holdingPersons, all.codes),
                  percent(all.wrong + all.wrongCode, all.codes));
    return text;
}

const std::vector<std::pair<const char*, std::vector<int>>> lengthClasses = {{"3-7", {3, 4, 5, 6, 7}},
                                                                             {"8-20", {8, 13, 20}}};

void printScanners(Device device, std::uint64_t tableSeed) {
    std::printf("\nScanners, %s: codes read whole\n\n",
                !device.reportsReleases   ? "on a platform that reports no release, timing alone"
                : device.slowScannerKnown ? "a slow scanner learned"
                                          : "no slow scanner learned");
    std::printf("| scanner | characters | in silence | after digits | after tapped digits | after Return | "
                "after Tab | after Backspace | otherwise: refused / typed / holding a person's key / wrong "
                "|\n|---|---|---|---|---|---|---|---|---|\n");
    std::vector<std::function<std::string()>> work;
    const std::vector<Scanner> all = scanners();
    for (std::size_t s = 0; s < all.size(); ++s) {
        for (std::size_t l = 0; l < lengthClasses.size(); ++l) {
            work.emplace_back([&all, s, l, device, tableSeed] {
                const Scanner& scanner = all[s];
                const auto& [label, lengths] = lengthClasses[l];
                Random random(tableSeed + 7 * s + 100 * l);
                std::string line = "| " + scanner.name + " | " + label + " |";
                ScanCount all;
                for (const Before before : befores) {
                    ScanCount c;
                    for (int i = 0; i < codesPerCell; ++i)
                        scanOne(scanner, random.pick(lengths), before, anyLink(scanner, random), device,
                                random, c);
                    char cell[32];
                    std::snprintf(cell, sizeof cell, " %.2f %% |", percent(c.whole, c.codes));
                    line += cell;
                    all.add(c);
                }
                return line + otherwise(all) + "\n";
            });
        }
    }
    for (const std::string& line : inParallel(work))
        std::printf("%s", line.c_str());
}

// Even Bluetooth codes at every pace and length, by the link's grid and its late keys.
void printLinks() {
    std::printf(
        "\nBluetooth links: codes at 30-70 ms a key, of 3-20 characters, in silence or after a person's "
        "digits, Return, Tab or Backspace, before and after learning, read whole\n\n");
    std::printf(
        "| event grid | keys an event late | read whole | otherwise: refused / typed / holding a person's "
        "key / wrong |\n|---|---|---|---|\n");
    std::vector<std::function<std::string()>> work;
    for (std::size_t g = 0; g < std::size(grids); ++g) {
        for (int late = 0; late <= 2; ++late) {
            work.emplace_back([g, late] {
                Random random(seed + 31 * g + late);
                const LinkDraw link{grids[g], late};
                ScanCount c;
                for (int i = 0; i < 6 * codesPerCell; ++i) {
                    const Scanner scanner{"", Shape::Even, random.between(30, 70)};
                    const Before before = befores[std::size_t(random.between(0, befores.size() - 1))];
                    if (before != Before::TappedDigits)
                        scanOne(scanner, int(random.between(3, 20)), before, link, {random.chance(0.5)},
                                random, c);
                }
                char line[160];
                std::snprintf(line, sizeof line, "| %.2f ms | %d | %.2f %% |", grids[g], late,
                              percent(c.whole, c.codes));
                return std::string(line) + otherwise(c) + "\n";
            });
        }
    }
    for (const std::string& line : inParallel(work))
        std::printf("%s", line.c_str());
}

// Codes with one hiccup of the link inside them: one the rule waits through, and a longer one.
void printPauses() {
    std::printf("\nA pause inside a code, anywhere in it: codes of 3-20 characters in silence, before and "
                "after learning\n\n");
    std::printf(
        "| scanner | pause | read whole | refused | typed | typed in part, the rest refused | a wrong "
        "code read |\n|---|---|---|---|---|---|---|\n");
    const std::pair<qint64, qint64> pauses[] = {{100, 250}, {260, 1000}};
    std::vector<std::function<std::string()>> work;
    const std::vector<Scanner> all = scanners();
    for (std::size_t s = 0; s < all.size(); ++s) {
        for (std::size_t p = 0; p < std::size(pauses); ++p) {
            work.emplace_back([&all, &pauses, s, p] {
                const Scanner& scanner = all[s];
                const auto [shortest, longest] = pauses[p];
                Random random(seed + 77 * s + 3 * p);
                ScanCount c;
                for (int i = 0; i < 3 * codesPerCell; ++i) {
                    const int length = int(random.between(3, 20));
                    LinkDraw link = anyLink(scanner, random);
                    link.pauseAfter = int(random.between(0, length - 1));
                    link.pause = random.between(shortest, longest);
                    scanOne(scanner, length, Before::Silence, link, {random.chance(0.5)}, random, c);
                }
                char line[200];
                std::snprintf(line, sizeof line,
                              "| %s | %lld-%lld ms | %.2f %% | %.2f %% | %.2f %% | %.2f %% | %.2f %% |\n",
                              scanner.name.c_str(), static_cast<long long>(shortest),
                              static_cast<long long>(longest), percent(c.whole, c.codes),
                              percent(c.refused, c.codes), percent(c.typed, c.codes),
                              percent(c.wrong, c.codes), percent(c.wrongCode + c.holdingPersons, c.codes));
                return std::string(line);
            });
        }
    }
    for (const std::string& line : inParallel(work))
        std::printf("%s", line.c_str());
}
} // namespace

int main() {
    std::printf(
        "Scan rule: %d entries a typist, model and kind of entry; %d codes a scanner, length and moment\n",
        entriesPerKind, codesPerCell);
    printTyping();
    printScanners({false, true}, seed + 5000);
    printScanners({true, true}, seed + 6000);
    printScanners({false, false}, seed + 7000);
    printLinks();
    printPauses();
    return 0;
}
