// How the scan rule tells people from scanners, on models of both fed through the pure machine with fixed
// seeds, before and after the device has met a slow scanner.
//
// People type Italian words, names, addresses, e-mail addresses, telephone and VAT numbers and
// quantities, each after a pause and ended by Return or a pause. Typists with held keys (60-130 ms): gaps
// drawn independently from a log-normal distribution of the typist's mean and spread (the Return 20 %
// slower); gaps that follow a tempo of each word; digraph gaps (quick between hands, slow on one finger);
// rollover (each key still down when the next is pressed). Then a tapping typist (keys let go in 30-55 ms),
// a touch typist holding keys 45-70 ms and rolling over, keypad typists entering amounts evenly at 70-110
// ms a key, holding keys 60-130 ms or 50-90 ms, a hunt-and-peck typist, a person copying a code from a
// label in groups, a person holding a key until it repeats, and an on-screen keyboard (keys let go at
// once, 180-700 ms apart).
//
// Scanners: USB (2-10 ms a key), Bluetooth in bursts, Bluetooth at an even pace handed over at the events
// of its link (every 7.5 to 30 ms, from a moment of its own) with up to three keys an event late or one two
// events late, a Bluetooth scanner whose clock drifts, and one whose gaps are independent (45-77 ms); the
// window system adds 0-3 ms to each moment. A scanner lets a key go 1-3 ms after pressing it, and its link
// hands the release over at its next event, never after the next press; other links hand the releases over
// 20-29 or 30-45 ms after the press's event (each the same, or spread), one key's late, or only at the next
// press.
// Each code comes in silence, or 20-250 ms after a person's one to three digits (held as a person or as a
// tapping typist holds them), Return, Tab or Backspace; into a field or onto a focused button.
#include "devices/WedgeScanMachine.h"
#include "support/WedgeKeyStream.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <chrono>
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
void printInParallel(const std::vector<std::function<std::string()>>& rows) {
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
    for (const std::string& line : printed)
        std::printf("%s", line.c_str());
}

template <typename... Args> std::string format(const char* pattern, Args... args) {
    char line[512];
    std::snprintf(line, sizeof line, pattern, args...);
    return line;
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
     "Anna Maria Ricci", "Giuseppe Verdi", "Elena Marino", "Paola Conti"},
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
const std::vector<QString> labelCodes = {"8012345000289", "4006381333931", "8001234567890",
                                         "LOT.2024",      "AB12345",       "05012345678900"};

enum class Model {
    Independent,
    WordTempo,
    Digraphs,
    Rollover,
    Tapping,
    Touch,
    Keypad,
    KeypadShortHolds,
    HuntAndPeck,
    LabelCopy,
    HeldKeyRepeats,
    OnScreen
};
struct PersonModel {
    const char* name;
    Model model;
};
const PersonModel heldKeyModels[] = {{"independent gaps", Model::Independent},
                                     {"tempo per word", Model::WordTempo},
                                     {"digraphs", Model::Digraphs},
                                     {"rollover", Model::Rollover},
                                     {"tapping (keys let go in 30-55 ms)", Model::Tapping},
                                     {"touch typist (holds 45-70 ms, rollover)", Model::Touch}};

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

qint64 holdOf(Model model, Random& random) {
    switch (model) {
    case Model::Tapping:
        return random.between(30, 55);
    case Model::Touch:
        return random.between(45, 70);
    case Model::KeypadShortHolds:
        return random.between(50, 90);
    case Model::HuntAndPeck:
        return random.between(80, 200);
    case Model::OnScreen:
        return 0;
    default:
        return random.between(60, 130);
    }
}

// The keys of an entry, Return included when it has one, as the model's person types them after a pause.
TypedKeys typeAsPerson(Model model, const Typist& typist, const QString& keys, Random& random) {
    TypedKeys typed;
    double tempo = random.logNormal(1.0, 0.3);
    const double keypadPace = double(random.between(70, 110));
    // A label's code is read a group at a time: 3-5 characters, then a look back at the label.
    qint64 groupLeft = random.between(3, 5);
    for (qsizetype k = 0; k < keys.size(); ++k) {
        const QChar key = keys.at(k);
        const bool last = key == u'\r';
        double gap = 0;
        switch (model) {
        case Model::Independent:
        case Model::Rollover:
        case Model::Tapping:
        case Model::Touch:
        case Model::HeldKeyRepeats:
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
        case Model::KeypadShortHolds:
            gap = keypadPace + random.normal() * 5.0;
            break;
        case Model::HuntAndPeck:
            gap = random.logNormal(500, 0.5);
            break;
        case Model::LabelCopy:
            gap = --groupLeft > 0 ? random.logNormal(typist.mean, typist.spread) : random.between(500, 1500);
            if (groupLeft <= 0)
                groupLeft = random.between(3, 5);
            break;
        case Model::OnScreen:
            gap = double(random.between(180, 700));
            break;
        }
        typed.gaps.push_back(k == 0 ? random.between(600, 1500) : std::max<qint64>(1, std::lround(gap)));
        typed.holds.push_back(holdOf(model, random));
    }
    if (model == Model::Rollover || model == Model::Touch) {
        // Each key still down when the next is pressed, when the next comes soon enough.
        for (std::size_t k = 0; k + 1 < typed.holds.size(); ++k) {
            const qint64 next = typed.gaps[k + 1];
            if (model == Model::Rollover)
                typed.holds[k] = std::max<qint64>(typed.holds[k], next + random.between(10, 60));
        }
    }
    // A finger presses a key again only once it has let it go and lifted.
    for (std::size_t k = 0; k + 1 < typed.holds.size(); ++k)
        if (keys.at(qsizetype(k)) == keys.at(qsizetype(k + 1)))
            typed.gaps[k + 1] = std::max(typed.gaps[k + 1], typed.holds[k] + random.between(20, 40));
    if (model == Model::HeldKeyRepeats) {
        // One key held until the keyboard repeats it.
        const std::size_t held = std::size_t(random.between(0, std::max<qint64>(0, keys.size() - 2)));
        typed.holds[held] = random.between(WedgeKeyStream::repeatDelay + 20, 1500);
        if (held + 1 < typed.gaps.size())
            typed.gaps[held + 1] += typed.holds[held];
    }
    return typed;
}

// The characters a held key's repeats add before it is let go or the next key is pressed.
int repeatsOf(qint64 hold, qint64 next) {
    // A repeat due as the next key is pressed comes first.
    const qint64 last = std::min(hold - 1, next);
    return last < WedgeKeyStream::repeatDelay
               ? 0
               : int((last - WedgeKeyStream::repeatDelay) / WedgeKeyStream::repeatInterval) + 1;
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

std::vector<std::vector<QString>> kindsOf(Model model) {
    switch (model) {
    case Model::Keypad:
    case Model::KeypadShortHolds:
        return {amounts};
    case Model::LabelCopy:
        return {labelCodes};
    default:
        return entryKinds;
    }
}

TypingCount typeEntries(Model model, const Typist& typist, bool slowScannerKnown, Random& random) {
    TypingCount count;
    const std::vector<std::vector<QString>> kinds = kindsOf(model);
    for (const std::vector<QString>& kind : kinds) {
        for (int i = 0; i < entriesPerKind * int(entryKinds.size() / kinds.size()); ++i) {
            const QString& entry = random.pick(kind);
            const bool withReturn = random.chance(0.8);
            const QString keys = withReturn ? entry + QStringLiteral("\r") : entry;
            const TypedKeys typed = typeAsPerson(model, typist, keys, random);
            WedgeKeyStream stream(true);
            stream.state.releasesReported = true;
            stream.state.slowScannerKnown = slowScannerKnown;
            stream.type(keys, typed.gaps, typed.holds);
            stream.settle();
            QString expected;
            const auto repeats = [&typed](std::size_t k) {
                const qint64 next = k + 1 < typed.gaps.size() ? typed.gaps[k + 1] : typed.holds[k];
                return repeatsOf(typed.holds[k], next);
            };
            for (qsizetype k = 0; k < entry.size(); ++k)
                expected += QString(repeats(std::size_t(k)) + 1, entry.at(k));
            const int returns = withReturn ? repeats(typed.holds.size() - 1) + 1 : 0;
            ++count.entries;
            count.takenBack += stream.takeBacks > 0 ? 1 : 0;
            count.refused += stream.refusals > 0 ? 1 : 0;
            count.readAsCode += stream.codes.isEmpty() ? 0 : 1;
            count.taught += stream.state.slowScannerKnown && !slowScannerKnown ? 1 : 0;
            const bool kept = stream.field == expected && stream.confirms == returns;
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
        PersonModel model;
        Typist typist;
    };
    std::vector<Row> rows;
    for (const PersonModel& model : heldKeyModels)
        for (const Typist& typist : typists)
            rows.push_back({model, typist});
    rows.push_back({{"keypad, amounts evenly (holds 60-130 ms)", Model::Keypad}, {"70-110 ms", 90, 0}});
    rows.push_back(
        {{"keypad, amounts evenly (holds 50-90 ms)", Model::KeypadShortHolds}, {"70-110 ms", 90, 0}});
    rows.push_back({{"hunt and peck (holds 80-200 ms)", Model::HuntAndPeck}, {"500 ms / 0.5", 500, 0.5}});
    for (const Typist& typist : typists)
        rows.push_back({{"a code copied from a label, in groups", Model::LabelCopy}, typist});
    rows.push_back({{"a key held until it repeats", Model::HeldKeyRepeats}, typists[0]});
    rows.push_back({{"a key held until it repeats", Model::HeldKeyRepeats}, typists[3]});
    rows.push_back({{"on-screen keyboard (keys let go at once)", Model::OnScreen}, {"180-700 ms", 440, 0}});
    std::vector<TypingCount> totals(rows.size());
    std::vector<std::function<std::string()>> work;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        work.emplace_back([&rows, &totals, r] {
            Random random(seed + 1000 * r);
            const Row& row = rows[r];
            const TypingCount before = typeEntries(row.model.model, row.typist, false, random);
            const TypingCount after = typeEntries(row.model.model, row.typist, true, random);
            totals[r].lostSilently = before.lostSilently + after.lostSilently;
            totals[r].taught = before.taught;
            return format("| %s | %s | %.2f %% | %.2f %% | %.3f %% | %.2f %% | %.2f %% | %.3f %% |\n",
                          row.model.name, row.typist.name, percent(before.takenBack, before.entries),
                          percent(before.refused, before.entries), percent(before.readAsCode, before.entries),
                          percent(after.takenBack, after.entries), percent(after.refused, after.entries),
                          percent(after.readAsCode, after.entries));
        });
    }
    printInParallel(work);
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

enum class Shape { Usb, Bursts, Even, Drifting, Independent };
struct Scanner {
    std::string name;
    Shape shape;
    qint64 pace = 0;
};

std::vector<Scanner> scanners() {
    std::vector<Scanner> all{{"USB, 2-10 ms", Shape::Usb}, {"Bluetooth, bursts", Shape::Bursts}};
    for (const qint64 pace : {10, 20, 30, 40, 45, 53, 60, 70})
        all.push_back({"Bluetooth, " + std::to_string(pace) + " ms", Shape::Even, pace});
    all.push_back({"Bluetooth, 30-70 ms, its clock drifting", Shape::Drifting});
    all.push_back({"Bluetooth, independent gaps of 45-77 ms", Shape::Independent});
    return all;
}

const double grids[] = {7.5, 10, 11.25, 12.5, 15, 50.0 / 3, 18.75, 20, 22.5, 30};

// How late a link hands keys over: up to three keys an event late, or one two events late.
enum class Late { None, One, Two, Three, TwoEvents };
const Late lates[] = {Late::None, Late::One, Late::Two, Late::Three, Late::TwoEvents};
const char* nameOf(Late late) {
    switch (late) {
    case Late::None:
        return "none late";
    case Late::One:
        return "a key an event late";
    case Late::Two:
        return "two keys an event late";
    case Late::Three:
        return "three keys an event late";
    case Late::TwoEvents:
        return "a key two events late";
    }
    return "";
}

// When the link hands a key's release over.
enum class Release { AtOnce, Late20Alike, Late20Spread, Late30Alike, Late30Spread, OneLate, AtNextPress };
struct ReleaseModel {
    const char* name;
    Release release;
};
const ReleaseModel releaseModels[] = {{"at once (at the press's event or the next)", Release::AtOnce},
                                      {"20-29 ms after the press, each the same", Release::Late20Alike},
                                      {"20-29 ms after the press, spread", Release::Late20Spread},
                                      {"30-45 ms after the press, each the same", Release::Late30Alike},
                                      {"30-45 ms after the press, spread", Release::Late30Spread},
                                      {"one key's 30-45 ms late, the others at once", Release::OneLate},
                                      {"at the next key's press", Release::AtNextPress}};

struct LinkDraw {
    // Of a Bluetooth link: its events' spacing (none for USB and for a scanner whose gaps are its own),
    // and its late keys.
    double grid = 0;
    Late late = Late::None;
    Release release = Release::AtOnce;
    // A hiccup of the link after that key, as long.
    int pauseAfter = -1;
    qint64 pause = 0;
};

// How a code's keys reach the application: each key's moment and how long after it its release comes, from
// the first key on.
struct Sent {
    std::vector<qint64> at;
    std::vector<qint64> holds;
};

std::vector<double> pressedAtScanner(const Scanner& scanner, qsizetype keys, Random& random) {
    std::vector<double> pressed;
    const double usbPace = double(random.between(2, 10));
    const double pace =
        scanner.shape == Shape::Drifting ? double(random.between(30, 70)) : double(scanner.pace);
    // A clock that drifts: the pace changes steadily by up to 5 % over the code.
    const double drift = scanner.shape == Shape::Drifting ? (random.uniform() - 0.5) * 0.1 : 0.0;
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
                at += pace;
                break;
            case Shape::Drifting:
                at += pace * (1.0 + drift * double(i) / double(keys));
                break;
            case Shape::Independent:
                at += double(random.between(45, 77));
                break;
            }
        }
        pressed.push_back(at);
    }
    return pressed;
}

double holdAtScanner(Release release, double alike, std::size_t key, std::size_t lateOne, Random& random) {
    switch (release) {
    case Release::AtOnce:
    case Release::AtNextPress:
        return double(random.between(1, 3));
    case Release::Late20Alike:
    case Release::Late30Alike:
        return alike + double(random.between(0, 3));
    case Release::Late20Spread:
        return double(random.between(20, 29));
    case Release::Late30Spread:
        return double(random.between(30, 45));
    case Release::OneLate:
        return key == lateOne ? double(random.between(30, 45)) : double(random.between(1, 3));
    }
    return 0;
}

Sent send(const Scanner& scanner, qsizetype keys, const LinkDraw& link, Random& random) {
    const std::vector<double> pressed = pressedAtScanner(scanner, keys, random);
    const double alike = link.release == Release::Late20Alike ? double(random.between(20, 26))
                                                              : double(random.between(30, 42));
    const std::size_t lateOne = std::size_t(random.between(0, keys - 1));
    std::vector<double> late(std::size_t(keys), 0.0);
    const int lateKeys = link.late == Late::One     ? 1
                         : link.late == Late::Two   ? 2
                         : link.late == Late::Three ? 3
                                                    : 0;
    for (int l = 0; l < lateKeys; ++l)
        late[std::size_t(random.between(0, keys - 1))] = link.grid;
    if (link.late == Late::TwoEvents)
        late[std::size_t(random.between(0, keys - 1))] = 2 * link.grid;
    // The link hands each over at its first event after it, in the order sent, a late key at a later event,
    // the keys behind it no sooner; a release never before its press, and the next press never before it.
    const double phase = random.uniform() * std::max(link.grid, 1.0);
    const auto event = [&](double t) {
        return link.grid > 0 ? phase + std::ceil((t - phase) / link.grid) * link.grid : t;
    };
    std::vector<double> press;
    std::vector<double> release;
    double last = -1e9;
    for (std::size_t i = 0; i < pressed.size(); ++i) {
        press.push_back(std::max(event(pressed[i]) + late[i], last));
        const double hold = holdAtScanner(link.release, alike, i, lateOne, random);
        // A scanner's own release comes at the link's next event; a link that holds releases back hands each
        // over that long after its press's event.
        const bool atOnce = link.release == Release::AtOnce || link.release == Release::AtNextPress ||
                            (link.release == Release::OneLate && i != lateOne);
        release.push_back(atOnce ? std::max(event(pressed[i] + hold), press[i]) : press[i] + hold);
        last = release.back();
    }
    // The window system stamps each a few milliseconds later, in order.
    Sent sent;
    qint64 previous = 0;
    std::vector<qint64> releasedAt;
    for (std::size_t i = 0; i < press.size(); ++i) {
        const qint64 p = std::max(previous, std::llround(press[i]) + random.between(0, 3));
        const qint64 r = std::max(p, std::llround(release[i]) + random.between(0, 3));
        sent.at.push_back(p);
        releasedAt.push_back(r);
        previous = r;
    }
    // A scanner that sends no empty report lets each key go only as it presses the next.
    if (link.release == Release::AtNextPress)
        for (std::size_t i = 0; i + 1 < sent.at.size(); ++i)
            releasedAt[i] = sent.at[i + 1];
    // A hiccup holds the keys after it back: they come as long after the key before.
    if (link.pauseAfter >= 0 && std::size_t(link.pauseAfter) + 1 < sent.at.size()) {
        const std::size_t after = std::size_t(link.pauseAfter) + 1;
        const qint64 shift = sent.at[after - 1] + link.pause - sent.at[after];
        for (std::size_t i = after; i < sent.at.size(); ++i) {
            sent.at[i] += shift;
            releasedAt[i] += shift;
        }
        if (link.release == Release::AtNextPress)
            releasedAt[after - 1] = sent.at[after];
    }
    for (std::size_t i = 0; i < sent.at.size(); ++i)
        sent.holds.push_back(releasedAt[i] - sent.at[i]);
    // Let go no later than the next is pressed.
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
const std::array<Before, 5> personsKeys = {Before::Silence, Before::Digits, Before::Return, Before::Tab,
                                           Before::Backspace};

struct ScanCount {
    int codes = 0;
    int whole = 0;
    // Refused as a doubt, nothing of it acting, nothing of it left in the field: a person's keys before it
    // kept, or taken with a word.
    int refused = 0;
    // Its keys acted as a person's: typed into the field, confirming or pressing.
    int typed = 0;
    // A person's key read into the code.
    int holdingPersons = 0;
    // Announced as another code, or in pieces.
    int wrongCode = 0;
    // Otherwise wrong: some of it typed, the rest refused.
    int wrong = 0;
    // Codes that taught the device a slow scanner.
    int taught = 0;

    void add(const ScanCount& other) {
        codes += other.codes;
        whole += other.whole;
        refused += other.refused;
        typed += other.typed;
        holdingPersons += other.holdingPersons;
        wrongCode += other.wrongCode;
        wrong += other.wrong;
        taught += other.taught;
    }
};

QString personsDigits(Random& random) {
    QString digits;
    for (qint64 i = random.between(1, 3); i > 0; --i)
        digits += QChar(u'0' + char16_t(random.between(0, 9)));
    return digits;
}

// What the device knows, and whether its platform reports key releases.
struct Device {
    bool slowScannerKnown = false;
    bool reportsReleases = true;
};

// Sends a person's key or digits before a code; the field and confirms a person's keys leave.
void typeBefore(WedgeKeyStream& stream, Before before, const QString& digits, bool toField, QString& field,
                int& confirms, Random& random) {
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

// One code and its end key after what comes before it, counted by what became of it; with the stream
// given, on the device as that stream left it.
void scanOne(const Scanner& scanner, int length, Before before, const LinkDraw& link, Device device,
             Random& random, ScanCount& count, WedgeKeyStream* on = nullptr) {
    const bool typesDigits = before == Before::Digits || before == Before::TappedDigits;
    const QString digits = typesDigits ? personsDigits(random) : QString();
    const QString code = randomCode(length, digits, random);
    const bool toField = random.chance(0.5);
    WedgeKeyStream fresh(toField, QStringLiteral("7"));
    WedgeKeyStream& stream = on ? *on : fresh;
    if (!on) {
        stream.state.slowScannerKnown = device.slowScannerKnown;
        stream.state.releasesReported = device.reportsReleases;
        stream.reportsReleases = device.reportsReleases;
    }
    const bool knew = stream.state.slowScannerKnown;
    stream.pause(1000);
    QString field = stream.field;
    const int confirmsBefore = stream.confirms;
    const int refusalsBefore = stream.refusals;
    const int pressesBefore = stream.buttonPresses;
    const qsizetype codesBefore = stream.codes.size();
    int confirms = 0;
    const qint64 lead = before == Before::Silence ? 1000 : random.between(20, 250);
    typeBefore(stream, before, digits, toField, field, confirms, random);
    const QString keys = code + QStringLiteral("\r");
    const Sent sent = send(scanner, keys.size(), link, random);
    std::vector<qint64> gaps{lead};
    for (std::size_t i = 1; i < sent.at.size(); ++i)
        gaps.push_back(sent.at[i] - sent.at[i - 1]);
    stream.type(keys, gaps, sent.holds);
    stream.settle();

    const QStringList codes = stream.codes.mid(codesBefore);
    const bool refused = stream.refusals > refusalsBefore;
    ++count.codes;
    count.taught += stream.state.slowScannerKnown && !knew ? 1 : 0;
    const bool actedNothing =
        stream.confirms - confirmsBefore == confirms && stream.buttonPresses == pressesBefore;
    if (codes == QStringList{code} && stream.field == field && actedNothing)
        ++count.whole;
    else if (!digits.isEmpty() && codes.size() == 1 && codes.front().endsWith(code) && codes.front() != code)
        ++count.holdingPersons;
    else if (codes.isEmpty() && refused && actedNothing && field.startsWith(stream.field) &&
             stream.field.size() >= field.size() - (toField ? digits.size() : 0))
        ++count.refused;
    else if (codes.isEmpty() && !refused)
        ++count.typed;
    else if (!codes.isEmpty())
        ++count.wrongCode;
    else
        ++count.wrong;
}

LinkDraw anyLink(const Scanner& scanner, Random& random) {
    LinkDraw link;
    if (scanner.shape == Shape::Even || scanner.shape == Shape::Drifting) {
        link.grid = grids[random.between(0, std::size(grids) - 1)];
        link.late = lates[random.between(0, std::size(lates) - 1)];
    }
    return link;
}

std::string otherwise(const ScanCount& all) {
    return format(" %.2f / %.2f / %.2f / %.2f %% |", percent(all.refused, all.codes),
                  percent(all.typed, all.codes), percent(all.holdingPersons, all.codes),
                  percent(all.wrong + all.wrongCode, all.codes));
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
                ScanCount total;
                for (const Before before : befores) {
                    ScanCount c;
                    for (int i = 0; i < codesPerCell; ++i)
                        scanOne(scanner, random.pick(lengths), before, anyLink(scanner, random), device,
                                random, c);
                    line += format(" %.2f %% |", percent(c.whole, c.codes));
                    total.add(c);
                }
                return line + otherwise(total) + "\n";
            });
        }
    }
    printInParallel(work);
}

// Even Bluetooth codes at every pace, by the link's grid and its late keys.
void printLinks() {
    std::printf(
        "\nBluetooth links: codes at 10-70 ms a key in silence or after a person's digits, Return, Tab or "
        "Backspace, before and after learning, read whole\n\n");
    std::printf("| event grid | late keys | 3-7 characters | 8-20 characters | otherwise: refused / typed / "
                "holding a person's key / wrong |\n|---|---|---|---|---|\n");
    std::vector<std::function<std::string()>> work;
    for (std::size_t g = 0; g < std::size(grids); ++g) {
        for (std::size_t l = 0; l < std::size(lates); ++l) {
            work.emplace_back([g, l] {
                Random random(seed + 31 * g + l);
                LinkDraw link;
                link.grid = grids[g];
                link.late = lates[l];
                ScanCount byLength[2];
                for (int i = 0; i < 4 * codesPerCell; ++i) {
                    const Scanner scanner{"", Shape::Even, random.between(10, 70)};
                    const Before before = personsKeys[std::size_t(random.between(0, personsKeys.size() - 1))];
                    const int length = i % 2 == 0 ? int(random.between(3, 7)) : int(random.between(8, 20));
                    scanOne(scanner, length, before, link, {random.chance(0.5)}, random, byLength[i % 2]);
                }
                ScanCount total = byLength[0];
                total.add(byLength[1]);
                return format("| %.2f ms | %s | %.2f %% | %.2f %% |", grids[g], nameOf(lates[l]),
                              percent(byLength[0].whole, byLength[0].codes),
                              percent(byLength[1].whole, byLength[1].codes)) +
                       otherwise(total) + "\n";
            });
        }
    }
    printInParallel(work);
}

// Links that hand the releases over otherwise, on grids of 7.5-30 ms with their late keys.
void printReleases() {
    std::printf("\nReleases handed over otherwise: codes at 10-70 ms a key in silence or after a person's "
                "digits, Return, Tab or Backspace, read whole\n\n");
    std::printf("| releases | 3-7 characters | 8-20 characters | learned: 3-7 | 8-20 | after the first long "
                "code: 6-7 | otherwise: refused / typed / holding a person's key / wrong |\n"
                "|---|---|---|---|---|---|---|\n");
    std::vector<std::function<std::string()>> work;
    for (std::size_t r = 0; r < std::size(releaseModels); ++r) {
        work.emplace_back([r] {
            Random random(seed + 53 * r);
            ScanCount cells[2][2];
            ScanCount afterLong;
            ScanCount total;
            const auto anyEven = [&random] {
                return Scanner{"", Shape::Even, random.between(10, 70)};
            };
            for (int i = 0; i < 4 * codesPerCell; ++i) {
                const bool known = i % 4 >= 2;
                const int longer = i % 2;
                const Scanner scanner = anyEven();
                LinkDraw link = anyLink(scanner, random);
                link.release = releaseModels[r].release;
                const Before before = personsKeys[std::size_t(random.between(0, personsKeys.size() - 1))];
                const int length = longer ? int(random.between(8, 20)) : int(random.between(3, 7));
                scanOne(scanner, length, before, link, {known}, random, cells[known][longer]);
                // A device that has read one long code of the scanner, then a short one of it.
                WedgeKeyStream device(random.chance(0.5), QStringLiteral("7"));
                device.state.releasesReported = true;
                device.reportsReleases = true;
                const Scanner same = anyEven();
                LinkDraw itsLink = anyLink(same, random);
                itsLink.release = link.release;
                ScanCount first;
                scanOne(same, 13, Before::Silence, itsLink, {}, random, first, &device);
                scanOne(same, int(random.between(6, 7)), Before::Silence, itsLink, {}, random, afterLong,
                        &device);
            }
            for (const auto& known : cells)
                for (const ScanCount& cell : known)
                    total.add(cell);
            return format("| %s | %.2f %% | %.2f %% | %.2f %% | %.2f %% | %.2f %% |", releaseModels[r].name,
                          percent(cells[0][0].whole, cells[0][0].codes),
                          percent(cells[0][1].whole, cells[0][1].codes),
                          percent(cells[1][0].whole, cells[1][0].codes),
                          percent(cells[1][1].whole, cells[1][1].codes),
                          percent(afterLong.whole, afterLong.codes)) +
                   otherwise(total) + "\n";
        });
    }
    printInParallel(work);
}

// Codes with one hiccup of the link inside them: one the rule waits through, and a longer one.
void printPauses() {
    std::printf("\nA pause inside a code, anywhere in it: codes of 3-20 characters in silence into a field, "
                "before and after learning\n\n");
    std::printf("| scanner | pause | read whole | refused, the field as before | typed | some of it left in "
                "the field | a wrong code read |\n|---|---|---|---|---|---|---|\n");
    const std::pair<qint64, qint64> pauses[] = {{100, 250}, {260, 1000}};
    std::vector<std::function<std::string()>> work;
    const std::vector<Scanner> all = scanners();
    for (std::size_t s = 0; s < all.size(); ++s) {
        for (std::size_t p = 0; p < std::size(pauses); ++p) {
            work.emplace_back([&all, &pauses, s, p] {
                const Scanner& scanner = all[s];
                const auto [shortest, longest] = pauses[p];
                Random random(seed + 77 * s + 3 * p);
                int codes = 0;
                int whole = 0;
                int refused = 0;
                int typed = 0;
                int left = 0;
                int wrong = 0;
                for (int i = 0; i < 3 * codesPerCell; ++i) {
                    const int length = int(random.between(3, 20));
                    LinkDraw link = anyLink(scanner, random);
                    link.pauseAfter = int(random.between(0, length - 1));
                    link.pause = random.between(shortest, longest);
                    WedgeKeyStream stream(true, QStringLiteral("18,40"));
                    stream.state.releasesReported = true;
                    stream.state.slowScannerKnown = random.chance(0.5);
                    stream.pause(1000);
                    const QString code = randomCode(length, {}, random);
                    const QString keys = code + QStringLiteral("\r");
                    const Sent sent = send(scanner, keys.size(), link, random);
                    std::vector<qint64> gaps{1000};
                    for (std::size_t k = 1; k < sent.at.size(); ++k)
                        gaps.push_back(sent.at[k] - sent.at[k - 1]);
                    stream.type(keys, gaps, sent.holds);
                    stream.settle();
                    ++codes;
                    const bool asBefore = stream.field == QStringLiteral("18,40") && stream.confirms == 0;
                    if (stream.codes == QStringList{code} && asBefore)
                        ++whole;
                    else if (!stream.codes.isEmpty())
                        ++wrong;
                    else if (asBefore && stream.refusals > 0)
                        ++refused;
                    else if (stream.refusals == 0)
                        ++typed;
                    else
                        ++left;
                }
                return format("| %s | %lld-%lld ms | %.2f %% | %.2f %% | %.2f %% | %.2f %% | %.2f %% |\n",
                              scanner.name.c_str(), static_cast<long long>(shortest),
                              static_cast<long long>(longest), percent(whole, codes), percent(refused, codes),
                              percent(typed, codes), percent(left, codes), percent(wrong, codes));
            });
        }
    }
    printInParallel(work);
}

// How long the machine takes over the end key of a long run: the run judged whole.
void printJudgementTime() {
    std::printf("\nThe time of a run's judgement (the end key's step), the least of 20\n\n");
    std::printf(
        "| keys | let go as a scanner's, 5 ms a key | releases unreported, 60 ms a key |\n|---|---|---|\n");
    for (const int keys : {13, 100, 400, 1000}) {
        std::string line = format("| %d |", keys);
        for (const bool releases : {true, false}) {
            double least = 1e9;
            for (int round = 0; round < 20; ++round) {
                WedgeKeyStream stream(true);
                stream.state.releasesReported = releases;
                stream.reportsReleases = releases;
                stream.pause(1000);
                QString text;
                for (int k = 0; k < keys; ++k)
                    text += QChar(u'0' + char16_t(k % 10));
                std::vector<qint64> gaps(std::size_t(keys), releases ? 5 : 60);
                gaps.front() = 1000;
                stream.type(text, gaps);
                const auto started = std::chrono::steady_clock::now();
                stream.type(QStringLiteral("\r"), std::vector<qint64>{releases ? 5 : 60});
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - started;
                least = std::min(least, took.count());
                stream.settle();
            }
            line += format(" %.3f ms |", least);
        }
        std::printf("%s\n", line.c_str());
    }
}
} // namespace

int main() {
    std::printf(
        "Scan rule: %d entries a typist, model and kind of entry; %d codes a scanner, length and moment\n",
        entriesPerKind, codesPerCell);
    printJudgementTime();
    printTyping();
    printScanners({false, true}, seed + 5000);
    printScanners({true, true}, seed + 6000);
    printScanners({false, false}, seed + 7000);
    printLinks();
    printReleases();
    printPauses();
    return 0;
}
