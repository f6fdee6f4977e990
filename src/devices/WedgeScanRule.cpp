#include "devices/WedgeScanRule.h"

#include "core/ScannedCode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {
bool isModifier(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

bool isSeparator(const QString& text) {
    return text.size() == 1 && text.front().unicode() >= 0x1C && text.front().unicode() <= 0x1F;
}

bool isPrintable(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

qint64 gapBefore(const std::vector<WedgeScanRule::Mark>& keys, std::size_t key) {
    return keys[key].at - keys[key - 1].at;
}

std::optional<qint64> holdOf(const WedgeScanRule::Mark& key) {
    return key.releasedAt ? std::optional(*key.releasedAt - key.at) : std::nullopt;
}

// Whether the key was let go at the very moment of the next press: one report of the scanner's, stamped
// alike.
bool letGoAt(const WedgeScanRule::Mark& key, std::optional<qint64> nextPress) {
    return key.releasedAt && nextPress &&
           std::llabs(*key.releasedAt - *nextPress) <= WedgeScanRule::atNextPress.count();
}
} // namespace

WedgeScanRule::Role WedgeScanRule::roleOf(int key, const QString& text, bool autoRepeat) {
    if (autoRepeat)
        return Role::Person;
    if (text.isEmpty())
        return isModifier(key) ? Role::Silent : Role::Person;
    if (text == QLatin1String("\r") || text == QLatin1String("\n"))
        return Role::Terminator;
    if (text == QLatin1String("@"))
        return Role::At;
    if (isSeparator(text))
        return Role::Separator;
    return isPrintable(text) ? Role::Text : Role::Person;
}

bool WedgeScanRule::isEditKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

bool WedgeScanRule::Judgement::persons() const {
    return std::all_of(parts.begin(), parts.end(),
                       [](const Part& part) { return part.verdict == Verdict::Person; });
}

WedgeScanRule::Judgement WedgeScanRule::judge(const std::vector<Mark>& keys, std::optional<qint64> endedAt,
                                              const Context& context) {
    Judgement judgement;
    if (keys.empty())
        return judgement;
    const std::vector<Letting> letting = lettings(keys, endedAt, context);
    // A pause joined the keys around it, as those before it waited for more. It is a link's hiccup inside a
    // code only where a scanner's keys come after it; otherwise the keys before it are judged alone, ended by
    // their "@" if they have one. Unless a person typed on, what comes after is then the rest of their code,
    // no code of its own, and its doubt takes them along.
    Context now = context;
    std::size_t from = 0;
    // The part of the keys before such a pause that may be a code's head, while what follows may be its rest.
    constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
    std::size_t head = none;
    std::optional<Signs> last;
    const auto judgeTo = [&](std::size_t to, std::optional<qint64> end) {
        const std::size_t parts = judgement.parts.size();
        last = judgeStretch({keys, letting, from, to, end}, now, judgement);
        if (head != none && last && last->restOfCode && judgement.parts.back().verdict == Verdict::Doubt)
            judgement.parts[head].verdict = Verdict::Doubt;
        head = judgement.parts.size() > parts ? judgement.parts.size() - 1 : none;
        from = to;
    };
    for (std::size_t key = 1; key < keys.size(); ++key) {
        if (gapBefore(keys, key) < keyGap.count() || hiccup({keys, letting, from, keys.size(), endedAt}, key))
            continue;
        const Mark& before = keys[key - 1];
        judgeTo(key, before.role == Role::At ? std::optional(before.at) : std::nullopt);
        const bool awaited = !isPersons(letting[key]) && last && last->mayBeHead();
        now.unfinishedCodeAt = awaited ? std::optional(before.at) : std::nullopt;
        now.unfinishedPaced = awaited && last->letGoAsScanners && !last->farApart;
        if (!awaited)
            head = none;
    }
    judgeTo(keys.size(), endedAt);
    // Its last keys waited for the rest of a code in vain, however few they were: a key let go an event
    // late tells no scanner's from a person's tap, though the rest of its code may follow.
    if (!endedAt && awaitsMore(keys, context) && last) {
        judgement.unfinished = true;
        judgement.unfinishedPaced = last->letGoAsScanners && !last->farApart;
    }
    return judgement;
}

bool WedgeScanRule::awaitsMore(const std::vector<Mark>& keys, const Context& context,
                               std::optional<qint64> nextAt) {
    if (!context.releasesReported || keys.empty())
        return false;
    // Still down: a scanner that lets a key go only as it presses the next, held up by its link.
    if (!keys.back().releasedAt) {
        const std::size_t last = keys.size() - 1;
        return last > 0 && letGoAt(keys[last - 1], keys[last].at);
    }
    // Let go as the next key is pressed: the next key tells.
    if (letGoAt(keys.back(), nextAt))
        return true;
    return !isPersons(lettings(keys, nextAt, context).back());
}

std::vector<WedgeScanRule::Letting> WedgeScanRule::lettings(const std::vector<Mark>& keys,
                                                            std::optional<qint64> endedAt,
                                                            const Context& context) {
    std::vector<Letting> letting;
    letting.reserve(keys.size());
    // The first of the keys that were each let go at the next press, the last at its end key's.
    std::size_t atNextToTheEnd = keys.size();
    for (std::size_t key = 0; key < keys.size(); ++key) {
        const bool last = key + 1 == keys.size();
        const std::optional<qint64> next = !last                     ? std::optional(keys[key + 1].at)
                                           : endedAt != keys[key].at ? endedAt
                                                                     : std::nullopt;
        const std::optional<qint64> released = keys[key].releasedAt;
        if (!letGoAt(keys[key], last ? endedAt : next))
            atNextToTheEnd = keys.size();
        else if (atNextToTheEnd == keys.size())
            atNextToTheEnd = key;
        if (!context.releasesReported)
            letting.push_back(Letting::Unknown);
        else if (!released)
            // Down long after its press when judged by a silence; its release may still come with an end key.
            letting.push_back(!next ? Letting::Held : last ? Letting::Unknown : Letting::Rolled);
        else if (next && *released > *next + atNextPress.count())
            letting.push_back(Letting::Rolled);
        else if (*released - keys[key].at < scannersHold.count())
            letting.push_back(Letting::Quick);
        else if (next && *released >= *next - atNextPress.count())
            letting.push_back(Letting::AtNext);
        else
            letting.push_back(*released - keys[key].at >= personsHold.count() ? Letting::Held
                                                                              : Letting::Between);
    }
    // A person lets a key go as the next is pressed now and then, two in a row by chance, three hardly
    // ever (then it does not tell); a scanner does so key after key.
    // Keys let go at once, which a link bursting keys together hands over among them, break no such row.
    // Nor is a key held long a person's when every key after it, to the end key, was let go at the next
    // press too: a scanner that lets each key go only as it presses the next, its link handing the key after
    // this one over late; a person's keys let go so carry no person's sign either.
    const auto heldForTheNext = [&](std::size_t key) {
        return key >= atNextToTheEnd;
    };
    for (std::size_t from = 0; from < letting.size();) {
        std::size_t to = from;
        while (to < letting.size() && (letting[to] == Letting::AtNext || letting[to] == Letting::Quick))
            ++to;
        const auto atNext = std::size_t(std::count(letting.begin() + std::ptrdiff_t(from),
                                                   letting.begin() + std::ptrdiff_t(to), Letting::AtNext));
        for (std::size_t key = from; key < to && atNext < atNextKeys; ++key) {
            if (letting[key] != Letting::AtNext)
                continue;
            const qint64 hold = *keys[key].releasedAt - keys[key].at;
            letting[key] = atNext == atNextKeys - 1                              ? Letting::Unknown
                           : hold >= personsHold.count() && !heldForTheNext(key) ? Letting::Held
                                                                                 : Letting::Between;
        }
        from = std::max(to, from + 1);
    }
    markAlike(keys, letting);
    // Held longer than any link holds a scanner's key back, and not alike: a person's.
    for (std::size_t key = 0; key < letting.size(); ++key)
        if (letting[key] == Letting::Between && !heldForTheNext(key) &&
            *holdOf(keys[key]) >= personsTap.count())
            letting[key] = Letting::Held;
    return letting;
}

void WedgeScanRule::markAlike(const std::vector<Mark>& keys, std::vector<Letting>& letting) {
    // Windows of keys in a row let go before the next press, whose holds lie within the alike spread: those
    // of them let go between are a scanner's.
    const auto before = [&letting](std::size_t key) {
        return letting[key] == Letting::Between || letting[key] == Letting::Quick;
    };
    std::multiset<qint64> holds;
    std::size_t start = 0;
    std::size_t marked = 0;
    const auto markIfLong = [&](std::size_t end) {
        if (end - start < std::size_t(alikeKeys))
            return;
        for (std::size_t key = std::max(start, marked); key < end; ++key)
            if (letting[key] == Letting::Between)
                letting[key] = Letting::Alike;
        marked = std::max(marked, end);
    };
    for (std::size_t key = 0; key <= letting.size(); ++key) {
        if (key == letting.size() || !before(key)) {
            markIfLong(key);
            holds.clear();
            start = key + 1;
            continue;
        }
        holds.insert(*holdOf(keys[key]));
        while (*holds.rbegin() - *holds.begin() > alikeHolds.count()) {
            markIfLong(key);
            holds.erase(holds.find(*holdOf(keys[start])));
            ++start;
        }
    }
}

std::optional<WedgeScanRule::Signs> WedgeScanRule::judgeStretch(const Stretch& run, const Context& context,
                                                                Judgement& judgement) {
    std::vector<Part>& parts = judgement.parts;
    // The person's keys: up to the last one held or rolled as a person's. A scanner's key among them:
    // whose keys are whose cannot be told.
    std::size_t personsEnd = run.from;
    for (std::size_t key = run.from; key < run.to; ++key)
        if (isPersons(run.letting[key]))
            personsEnd = key + 1;
    for (std::size_t key = run.from; key < personsEnd; ++key) {
        if (run.letting[key] == Letting::Quick) {
            parts.push_back({run.from, run.to, Verdict::Doubt});
            return std::nullopt;
        }
    }
    if (personsEnd > run.from)
        parts.push_back({run.from, personsEnd, Verdict::Person});
    if (personsEnd == run.to)
        return std::nullopt;
    const Stretch rest{run.keys, run.letting, personsEnd, run.to, run.endedAt};
    const Signs signs = signsOf(rest, context);
    const Part part = decide(signs, rest);
    if (part.from > rest.from)
        parts.push_back({rest.from, part.from, Verdict::Person});
    parts.push_back(part);
    return signs;
}

WedgeScanRule::Part WedgeScanRule::decide(const Signs& s, const Stretch& run) {
    const auto all = [&run](Verdict verdict) {
        return Part{run.from, run.to, verdict};
    };
    const auto code = [&run, &s](Verdict verdict) {
        return Part{s.codeFrom, run.to, verdict};
    };
    const auto scan = [&](bool typable, bool teaches) {
        return Part{s.codeFrom, run.to, Verdict::Scan, s.code.text, typable, teaches};
    };
    const bool band = s.code.pace == Pace::Band;
    // As far apart as only a person's keys come; but the rest of a code whose head came at a scanner's
    // pace comes as late as its link hands it over.
    if (s.farApart && !(s.restOfCode && s.afterPacedHead))
        return all(Verdict::Person);
    // However short, no code of its own; but a key alone after another key alone is the person typing on.
    if (s.restOfCode && (s.letGoAsScanners || (s.characters < minLength && s.afterPacedHead)))
        return all(Verdict::Doubt);
    // Too few for a code; a person's, unless let go as only a scanner lets keys go.
    if (s.characters < minLength)
        return all(s.letGoAsScanners ? Verdict::Doubt : Verdict::Person);
    if (!s.placed)
        return all(Verdict::Doubt);
    if (s.code.text.size() < minLength)
        return all(Verdict::Person);
    if (s.letGoAsScanners) {
        // Steady, but further apart than any scanner sends keys.
        if (s.code.slope && *s.code.slope > bandTop())
            return code(Verdict::Person);
        if (!s.ended || s.code.pace == Pace::Person)
            return code(Verdict::Doubt);
        return scan(false, band);
    }
    // Where the releases tell nothing, keys that stop without an end key confirm nothing: typing.
    if (s.code.pace == Pace::Person || !s.ended)
        return all(s.allAtNext ? Verdict::Doubt : Verdict::Person);
    const qsizetype longEnough = s.slowScannerKnown ? knownSlowScanLength : slowScanLength;
    if (!band || s.code.text.size() >= longEnough)
        return s.restOfCode ? all(Verdict::Doubt)
                            : scan(true, band && s.allLetGo && s.code.text.size() >= slowScanLength);
    if (s.afterEditKey && !s.allAtNext)
        return all(Verdict::Person);
    return code(Verdict::Doubt);
}

WedgeScanRule::Signs WedgeScanRule::signsOf(const Stretch& run, const Context& context) {
    const std::vector<Mark>& keys = run.keys;
    Signs s;
    s.characters = int(textOf(run, run.from).size());
    s.ended = run.endedAt.has_value();
    s.slowScannerKnown = context.slowScannerKnown;
    s.codeFrom = run.from;
    const std::size_t momentsEnd = s.ended && !endsWithItsAt(run) ? run.to + 1 : run.to;
    s.farApart = true;
    for (std::size_t key = run.from + 1; key < momentsEnd; ++key) {
        const qint64 at = key < run.to ? keys[key].at : *run.endedAt;
        s.farApart = s.farApart && at - keys[key - 1].at >= keyGap.count();
    }
    const qint64 afterEdit = context.editKeyAt ? keys[run.from].at - *context.editKeyAt : -1;
    s.afterEditKey = afterEdit > machinePace.count() && afterEdit <= keyGap.count();

    // Most keys let go as a scanner's from the first so let go on; those before it did not tell.
    std::size_t first = run.from;
    while (first < run.to && run.letting[first] == Letting::Between)
        ++first;
    s.letGoAsScanners = first < run.to && letGoAsScanners(run, first, run.to);
    s.allLetGo = std::all_of(
        run.letting.begin() + std::ptrdiff_t(run.from), run.letting.begin() + std::ptrdiff_t(run.to),
        [](Letting l) { return l == Letting::Quick || l == Letting::Between || l == Letting::Alike; });
    s.allAtNext = s.ended;
    for (std::size_t key = run.from; key < run.to; ++key)
        s.allAtNext = s.allAtNext && letGoAt(keys[key], key + 1 < run.to ? keys[key + 1].at : run.endedAt);
    s.restOfCode =
        context.unfinishedCodeAt && keys[run.from].at - *context.unfinishedCodeAt <= restOfCode.count();
    s.afterPacedHead = context.unfinishedPaced;
    if (s.letGoAsScanners)
        placeByReleases(run, s);
    else
        placeByTiming(run, s);
    return s;
}

void WedgeScanRule::placeByReleases(const Stretch& run, Signs& s) {
    // The keys in front whose release did not tell: the scanner's first, its release handed over late, or a
    // person's key before the code.
    std::size_t first = run.from;
    while (first < run.to && run.letting[first] == Letting::Between)
        ++first;
    const Front front = first == run.from ? Front::Code : frontOf(run, first);
    s.placed = front != Front::Unknown;
    if (front == Front::Persons)
        s.codeFrom = first;
    s.code = code(run, s.codeFrom, true);
}

WedgeScanRule::Front WedgeScanRule::frontOf(const Stretch& run, std::size_t first) {
    const qint64 lead = gapBefore(run.keys, first);
    // Held as the code's keys were, or as a coarse link hands a release over an event late.
    bool theCodes = true;
    // Let go at the very press of the code's first key: a person's key let go as it came, or the code's
    // own, held until its link handed the next one over late.
    bool forTheNext = false;
    for (std::size_t key = run.from; key < first; ++key) {
        theCodes = theCodes && (heldAlike(run, key, first) || anEventLate(run, key, first));
        forTheNext = forTheNext || letGoAt(run.keys[key], run.keys[key + 1].at);
    }
    if (forTheNext && !theCodes)
        return Front::Unknown;
    // Before a pause, which a link's hiccup makes as long, nothing ties them to the code's line.
    if (lead >= keyGap.count())
        return theCodes                                          ? Front::Unknown
               : code(run, first, true).text.size() >= minLength ? Front::Persons
                                                                 : Front::Unknown;
    if (theCodes)
        return code(run, run.from, true).slope ? Front::Code : Front::Unknown;
    return standsApart(run, first) ? Front::Persons : Front::Unknown;
}

bool WedgeScanRule::heldAlike(const Stretch& run, std::size_t key, std::size_t first) {
    const std::optional<qint64> hold = holdOf(run.keys[key]);
    for (std::size_t k = first; hold && k < run.to; ++k)
        if (const std::optional<qint64> its = holdOf(run.keys[k]);
            its && run.letting[k] != Letting::AtNext && std::llabs(*its - *hold) <= alikeHolds.count())
            return true;
    return false;
}

bool WedgeScanRule::anEventLate(const Stretch& run, std::size_t key, std::size_t first) {
    // A link whose events are as far apart as a release held up may be, every moment on them: the key
    // pressed at one of them and let go at the next.
    const qint64 event = widestEvent.count();
    const auto onEvents = [&](qint64 at) {
        const qint64 off = ((at - run.keys[first].at) % event + event) % event;
        return std::min(off, event - off) <= stampShake.count();
    };
    for (std::size_t k = first; k < run.to; ++k)
        if (!onEvents(run.keys[k].at))
            return false;
    const std::optional<qint64> hold = holdOf(run.keys[key]);
    return hold && onEvents(run.keys[key].at) && std::llabs(*hold - event) <= stampShake.count();
}

bool WedgeScanRule::letGoAsScanners(const Stretch& run, std::size_t from, std::size_t to) {
    const auto scanners = std::count_if(
        run.letting.begin() + std::ptrdiff_t(from), run.letting.begin() + std::ptrdiff_t(to),
        [](Letting l) { return l == Letting::Quick || l == Letting::AtNext || l == Letting::Alike; });
    return 2 * scanners >= std::ptrdiff_t(to - from);
}

bool WedgeScanRule::hiccup(const Stretch& run, std::size_t after) {
    // The keys after the pause, to the next pause.
    std::size_t to = after + 1;
    while (to < run.to && gapBefore(run.keys, to) < keyGap.count())
        ++to;
    return !isPersons(run.letting[after]) && letGoAsScanners(run, after, to);
}

qint64 WedgeScanRule::largestGap(const Stretch& run, std::size_t first) {
    qint64 largest = 0;
    for (std::size_t key = first + 1; key < run.to; ++key)
        largest = std::max(largest, gapBefore(run.keys, key));
    if (run.endedAt && !endsWithItsAt(run))
        largest = std::max(largest, *run.endedAt - run.keys[run.to - 1].at);
    return largest;
}

void WedgeScanRule::placeByTiming(const Stretch& run, Signs& s) {
    const std::vector<Mark>& keys = run.keys;
    // The code's own rhythm: that of the most keys after a gap at a person's pace that keep a scanner's
    // rhythm alone, the stretch's first key left out as it may be a person's; else the whole stretch's.
    // Fewer keys keep a rhythm more easily, so the first such gap is found by halving.
    std::vector<std::size_t> gaps;
    for (std::size_t key = run.from + 1; key < run.to; ++key)
        if (gapBefore(keys, key) >= personsLead.count())
            gaps.push_back(key);
    const auto keeps = [&run](std::size_t first) {
        return scannersRhythm(code(run, first, false));
    };
    const auto found =
        std::partition_point(gaps.begin(), gaps.end(), [&keeps](std::size_t first) { return !keeps(first); });
    std::optional<std::size_t> from = found != gaps.end() ? std::optional(*found) : std::nullopt;
    s.code = code(run, from.value_or(run.from), false);
    if (!from && !scannersRhythm(s.code))
        return;
    // The keys before it join the code when they come too close to be a person's or keep its rhythm; one
    // that came too early for the code's first key is a person's, with those before it.
    std::size_t start = from.value_or(run.from);
    while (start > run.from) {
        if (gapBefore(keys, start) >= personsLead.count()) {
            const Code c = code(run, start, false);
            if (standsApart(run, start))
                break;
            const Code joined = code(run, start - 1, false);
            if (!scannersRhythm(joined) || joined.pace != c.pace) {
                s.placed = false;
                return;
            }
        }
        --start;
    }
    s.codeFrom = start;
    s.code = code(run, start, false);
}

WedgeScanRule::Moments WedgeScanRule::momentsOf(const Stretch& run, std::size_t first) {
    // Its keys and its end key, by their place in the code, in pieces split at a pause.
    Moments m;
    m.pieces.emplace_back();
    qint64 span = 0;
    qint64 gaps = 0;
    const auto add = [&](std::size_t key, qint64 at) {
        if (key > first) {
            const qint64 gap = at - m.pieces.back().back().second;
            if (gap >= keyGap.count()) {
                m.pieces.emplace_back();
            } else {
                span += gap;
                ++gaps;
            }
        }
        m.pieces.back().emplace_back(int(key - first), at);
    };
    for (std::size_t key = first; key < run.to; ++key)
        add(key, run.keys[key].at);
    if (run.endedAt && !endsWithItsAt(run))
        add(run.to, *run.endedAt);
    m.gaps = int(gaps);
    m.mean = gaps > 0 ? double(span) / double(gaps) : 0;
    return m;
}

WedgeScanRule::Code WedgeScanRule::code(const Stretch& run, std::size_t first, bool letGoAsScanners) {
    const Moments moments = momentsOf(run, first);
    Code c;
    c.text = textOf(run, first);
    c.mean = moments.mean;
    if (moments.gaps == 0)
        return c;
    if (letGoAsScanners) {
        // Its pace is the quickest line's; a scanner whose own clock wanders keeps a line only over a few
        // keys at a time, at its mean pace.
        c.slope = CodeLine::quickest(moments.pieces, scannersLine);
        if (!c.slope && keepsLineByParts(moments.pieces))
            c.slope = c.mean;
    } else {
        // A quick person's few keys come near a line more easily than many: only a long run may have a
        // second key late.
        CodeLine::Link line = timingLine;
        if (c.text.size() >= slowScanLength)
            line.lateEvents = 2;
        c.slope = CodeLine::quickest(moments.pieces, line);
    }
    // By its timing alone, keys a quick person may type are no machine's however near a line they come.
    const double pace = letGoAsScanners && c.slope ? *c.slope : c.mean;
    if (c.mean <= double(machinePace.count()) || (c.slope && pace <= double(slowScannerPace.count())))
        c.pace = Pace::Machine;
    else if (c.slope && *c.slope <= bandTop())
        c.pace = Pace::Band;
    return c;
}

bool WedgeScanRule::keepsLineByParts(const CodeLine::Pieces& pieces) {
    for (const auto& piece : pieces) {
        for (std::size_t from = 0; from + 1 < piece.size(); from += lineKeys - 1) {
            const std::size_t to = std::min(piece.size(), from + lineKeys);
            const CodeLine::Pieces part{
                {piece.begin() + std::ptrdiff_t(from), piece.begin() + std::ptrdiff_t(to)}};
            if (!CodeLine::quickest(part, scannersLine))
                return false;
        }
    }
    return true;
}

QString WedgeScanRule::textOf(const Stretch& run, std::size_t first) {
    const std::size_t end = run.to - (endsWithItsAt(run) ? 1 : 0);
    QString text;
    for (std::size_t key = first; key < end; ++key)
        text += run.keys[key].text;
    return ScannedCode::text(text);
}

bool WedgeScanRule::standsApart(const Stretch& run, std::size_t first) {
    // Too early for the code's first key, even with its next key two events late.
    return gapBefore(run.keys, first) > largestGap(run, first) + (2 * widestEvent + stampShake).count();
}

bool WedgeScanRule::scannersRhythm(const Code& code) {
    return code.text.size() >= minLength && code.pace != Pace::Person;
}

bool WedgeScanRule::endsWithItsAt(const Stretch& run) {
    const Mark& last = run.keys[run.to - 1];
    return run.endedAt && last.role == Role::At && last.at == *run.endedAt;
}
