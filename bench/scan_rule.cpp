// How the scan rule tells people from scanners, on models of both fed through the pure machine with a
// fixed seed, before and after the device has met a slow scanner. People: gaps between keys drawn from a
// log-normal distribution of a typist's mean and spread, keys held 80-120 ms (so that a quick person's
// releases come after the next key's press), the Return a little slower, typing Italian words, names,
// addresses, e-mail addresses, telephone and VAT numbers and quantities, each ended by Return or a pause.
// Scanners: USB, Bluetooth in bursts, Bluetooth at an even pace shaken by its link as one measured at the
// X server (45-77 ms about a median of 53: a key handed over at the next of the link's 15 ms events, now
// and then one event later); each lets a key go 1-3 ms after pressing it and before pressing the next, and
// its link hands the releases over as it does the presses. Each code comes in silence or 20-250 ms after
// a person's digit, Return, Tab or Backspace, held 80-120 ms. Prints, per typist and kind, the entries
// taken back, refused and read as a code, and per scanner the codes read whole.
#include "devices/WedgeScanRule.h"
#include "support/WedgeKeyStream.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>
#include <string>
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

constexpr int entriesPerCell = 20'000;
constexpr int codesPerCell = 2'000;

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

struct EntryKind {
    const char* name;
    std::vector<QString> entries;
};
const std::vector<EntryKind> entryKinds = {
    {"words",
     {"pomodori", "consegna urgente", "martello", "moka", "cacciavite", "bulloni zincati", "fattura",
      "ritiro in sede", "prosciutto crudo", "scatola grande"}},
    {"names",
     {"Mario Rossi", "Giulia Bianchi", "Luca Ferrari", "Francesca Esposito", "Bar Sport",
      "Ferramenta Colombo", "Anna Maria Ricci", "Giuseppe Verdi"}},
    {"addresses",
     {"Via Dante Alighieri 128", "Corso Italia 5", "Piazza Garibaldi 12/A", "Via Roma 1",
      "Viale dei Mille 44", "Largo Augusto 3"}},
    {"e-mails",
     {"bar@sport.it", "info@negozio.it", "mario.rossi@esempio.it", "ordini@ferramentacolombo.com",
      "g.bianchi@pec.it"}},
    {"telephones", {"3331234567", "02 1234567", "+39 06 98765432", "345 678 9012", "0521 234567"}},
    {"VAT numbers", {"01234567890", "IT01234567890", "12345678901", "09876543210"}},
    {"quantities", {"1", "0,75", "1000", "1250,00", "12", "3", "2,5", "100"}},
};

struct TypingCount {
    int entries = 0;
    int takenBack = 0;
    int refused = 0;
    int readAsCode = 0;
    // Kept neither as typed nor with a word said: a fault.
    int lostSilently = 0;
    int taught = 0;
};

// A person types the entry into a field after a pause, ends it with Return or a pause.
TypingCount typeEntries(const Typist& typist, const EntryKind& kind, bool slowScannerKnown, Random& random) {
    TypingCount count;
    for (int i = 0; i < entriesPerCell; ++i) {
        const QString& entry = random.pick(kind.entries);
        const bool withReturn = random.chance(0.8);
        const QString keys = withReturn ? entry + QStringLiteral("\r") : entry;
        std::vector<qint64> gaps;
        std::vector<qint64> holds;
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const bool last = keys.at(k) == u'\r';
            gaps.push_back(k == 0 ? random.between(600, 1500)
                                  : qint64(std::lround(
                                        random.logNormal(typist.mean * (last ? 1.2 : 1.0), typist.spread))));
            holds.push_back(random.between(80, 120));
        }
        WedgeKeyStream stream(true);
        stream.state.slowScannerKnown = slowScannerKnown;
        stream.type(keys, gaps, holds);
        stream.settle();
        ++count.entries;
        const bool takenBack = stream.takeBacks > 0;
        count.takenBack += takenBack ? 1 : 0;
        count.refused += stream.refusals > 0 ? 1 : 0;
        count.readAsCode += stream.codes.isEmpty() ? 0 : 1;
        count.taught += stream.state.slowScannerKnown && !slowScannerKnown ? 1 : 0;
        const bool kept = stream.field == entry && stream.confirms == (withReturn ? 1 : 0);
        count.lostSilently += !kept && stream.refusals == 0 && stream.codes.isEmpty() ? 1 : 0;
    }
    return count;
}

enum class Shape { Usb, Bursts, Even };
struct Scanner {
    std::string name;
    Shape shape;
    qint64 pace = 0;
};

std::vector<Scanner> scanners() {
    std::vector<Scanner> all{{"USB, 2-10 ms", Shape::Usb}, {"Bluetooth, bursts", Shape::Bursts}};
    for (const qint64 pace : {10, 20, 30, 40, 45, 53, 60, 70})
        all.push_back({"Bluetooth, even, " + std::to_string(pace) + " ms", Shape::Even, pace});
    return all;
}

// The gaps after a code's first key, its end key's included.
std::vector<qint64> scannerGaps(const Scanner& scanner, qsizetype keys, Random& random) {
    std::vector<qint64> gaps;
    const qint64 usbPace = random.between(2, 10);
    int inBurst = 0;
    for (qsizetype i = 1; i < keys; ++i) {
        switch (scanner.shape) {
        case Shape::Usb:
            gaps.push_back(std::max<qint64>(1, usbPace + random.between(-1, 1)));
            break;
        case Shape::Bursts:
            if (i == 1) {
                gaps.push_back(random.between(15, 30));
                inBurst = int(random.between(2, 4));
            } else if (--inBurst > 0) {
                gaps.push_back(random.between(2, 5));
            } else {
                gaps.push_back(random.between(10, 30));
                inBurst = int(random.between(2, 4));
            }
            break;
        case Shape::Even: {
            // At the link's next event after the scanner's pace, now and then one event later.
            qint64 gap = std::max<qint64>(1, scanner.pace - 8) + random.between(0, 14);
            if (random.chance(0.05))
                gap += 15;
            gaps.push_back(gap);
            break;
        }
        }
    }
    return gaps;
}

// How long the scanner holds each key of the code, as its releases reach the application: it lets each go
// 1-3 ms after pressing it, before it presses the next, and its link hands the release over like the
// presses (a Bluetooth one at its next event, now and then one event later). `gaps`: those before each key,
// the first's included.
std::vector<qint64> scannerHolds(const Scanner& scanner, const std::vector<qint64>& gaps, Random& random) {
    std::vector<qint64> holds;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        qint64 hold = random.between(1, 3);
        if (scanner.shape == Shape::Even) {
            hold += random.between(0, 14);
            if (random.chance(0.05))
                hold += 15;
        }
        // The link keeps the order the scanner sent: the release before the next press.
        if (i + 1 < gaps.size())
            hold = std::min(hold, gaps[i + 1]);
        holds.push_back(hold);
    }
    return holds;
}

QString randomCode(int length, Random& random) {
    static const QString digits = QStringLiteral("0123456789");
    static const QString inside = QStringLiteral("0123456789ABCDEFGHLMNPRSTUVZ.-/ ");
    const bool numeric = random.chance(0.6);
    QString code;
    for (int i = 0; i < length; ++i) {
        const QString& from = numeric || i == 0 || i == length - 1 ? digits : inside;
        code += from.at(random.between(0, from.size() - 1));
    }
    return code;
}

enum class Before { Silence, Digit, Return, Tab, Backspace };
const std::array<Before, 5> befores = {Before::Silence, Before::Digit, Before::Return, Before::Tab,
                                       Before::Backspace};

struct ScanCount {
    int codes = 0;
    int whole = 0;
    int refused = 0;
    int typed = 0;
    int wrong = 0;
};

// One code and its end key, after what comes before it; whether it was read whole, and what became of it
// otherwise.
void scanOne(const Scanner& scanner, int length, Before before, bool slowScannerKnown, Random& random,
             ScanCount& count) {
    const QString code = randomCode(length, random);
    // The stream has one key state for the keyboard and the scanner: the person's digit is not the code's
    // first, which the stream would let go as the scanner pressed it.
    const QString digit = code.startsWith(u'4') ? QStringLiteral("5") : QStringLiteral("4");
    WedgeKeyStream stream(true, QStringLiteral("7"));
    stream.state.slowScannerKnown = slowScannerKnown;
    stream.pause(1000);
    QString field = stream.field;
    int confirms = 0;
    qint64 lead = 1000;
    if (before != Before::Silence) {
        lead = random.between(20, 250);
        // The person's key held 80-120 ms: its release may come among the code's first keys.
        const qint64 hold = random.between(80, 120);
        switch (before) {
        case Before::Digit:
            stream.type(digit, std::vector<qint64>{0}, std::vector<qint64>{hold});
            field += digit;
            break;
        case Before::Return:
            stream.press(Qt::Key_Return, QStringLiteral("\r"), 0, hold);
            confirms = 1;
            break;
        case Before::Tab:
            stream.press(Qt::Key_Tab, QStringLiteral("\t"), 0, hold);
            break;
        case Before::Backspace:
            stream.press(Qt::Key_Backspace, QStringLiteral("\b"), 0, hold);
            field.chop(1);
            break;
        case Before::Silence:
            break;
        }
    }
    const QString keys = code + QStringLiteral("\r");
    std::vector<qint64> gaps{lead};
    for (const qint64 gap : scannerGaps(scanner, keys.size(), random))
        gaps.push_back(gap);
    stream.type(keys, gaps, scannerHolds(scanner, gaps, random));
    stream.settle();

    // A character less than 50 ms before a scanner's keys is the code's first, by the rule.
    const bool joins = before == Before::Digit && lead < WedgeScanRule::personsLead.count();
    const QString expected = joins ? digit + code : code;
    if (joins)
        field.chop(1);
    ++count.codes;
    if (stream.codes == QStringList{expected} && stream.field == field && stream.confirms == confirms)
        ++count.whole;
    else if (stream.refusals > 0)
        ++count.refused;
    else if (stream.codes.isEmpty())
        ++count.typed;
    else
        ++count.wrong;
}

double percent(int part, int whole) {
    return whole == 0 ? 0.0 : 100.0 * part / whole;
}

void printTyping(Random& random) {
    std::printf(
        "\nPeople: entries taken back, refused and read as a code, before a slow scanner is learned and "
        "after\n\n");
    std::printf(
        "| typist (mean / spread) | kind | taken back | refused | read as a code | learned: taken back | "
        "refused | read as a code |\n|---|---|---|---|---|---|---|---|\n");
    int lostSilently = 0;
    int taught = 0;
    for (const Typist& typist : typists) {
        for (const EntryKind& kind : entryKinds) {
            const TypingCount before = typeEntries(typist, kind, false, random);
            const TypingCount after = typeEntries(typist, kind, true, random);
            std::printf("| %s | %s | %.2f %% | %.2f %% | %.3f %% | %.2f %% | %.2f %% | %.3f %% |\n",
                        typist.name, kind.name, percent(before.takenBack, before.entries),
                        percent(before.refused, before.entries), percent(before.readAsCode, before.entries),
                        percent(after.takenBack, after.entries), percent(after.refused, after.entries),
                        percent(after.readAsCode, after.entries));
            lostSilently += before.lostSilently + after.lostSilently;
            taught += before.taught;
        }
    }
    std::printf("\nEntries lost without a word: %d. Entries that taught a slow scanner: %d.\n", lostSilently,
                taught);
}

void printScanners(bool slowScannerKnown, Random& random) {
    std::printf("\nScanners, %s: codes read whole\n\n",
                slowScannerKnown ? "a slow scanner learned" : "no slow scanner learned");
    std::printf(
        "| scanner | characters | in silence | after a digit | after Return | after Tab | "
        "after Backspace | otherwise: refused / typed / wrong |\n|---|---|---|---|---|---|---|---|\n");
    for (const Scanner& scanner : scanners()) {
        for (const auto& [label, lengths] : std::vector<std::pair<const char*, std::vector<int>>>{
                 {"3-7", {3, 4, 5, 6, 7}}, {"8-20", {8, 13, 20}}}) {
            std::printf("| %s | %s |", scanner.name.c_str(), label);
            ScanCount all;
            for (const Before before : befores) {
                ScanCount c;
                for (int i = 0; i < codesPerCell; ++i)
                    scanOne(scanner, random.pick(lengths), before, slowScannerKnown, random, c);
                std::printf(" %.2f %% |", percent(c.whole, c.codes));
                all.codes += c.codes;
                all.refused += c.refused;
                all.typed += c.typed;
                all.wrong += c.wrong;
            }
            std::printf(" %.2f / %.2f / %.2f %% |\n", percent(all.refused, all.codes),
                        percent(all.typed, all.codes), percent(all.wrong, all.codes));
        }
    }
}
} // namespace

int main() {
    std::printf("Scan rule: %d entries a typist and kind, %d codes a scanner, length and moment\n",
                entriesPerCell, codesPerCell);
    Random random(20260115);
    printTyping(random);
    for (const bool known : {false, true})
        printScanners(known, random);
    return 0;
}
