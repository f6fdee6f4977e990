#include "devices/WedgeScanRule.h"

#include "core/ScannedCode.h"

#include <algorithm>
#include <limits>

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

// An "@" that is the run's last key and its end.
bool endsWithItsAt(const std::vector<WedgeScanRule::Mark>& keys, qint64 endedAt) {
    return !keys.empty() && keys.back().role == WedgeScanRule::Role::At && keys.back().at == endedAt;
}

qint64 gapBefore(const std::vector<WedgeScanRule::Mark>& keys, std::size_t key) {
    return keys[key].at - keys[key - 1].at;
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

WedgeScanRule::Judgement WedgeScanRule::judge(const std::vector<Mark>& keys, std::optional<qint64> endedAt,
                                              const Context& context) {
    if (!endedAt || keys.empty())
        return {};
    // A pause joins the keys around it only when those before it awaited more and a scanner's key came
    // after it; otherwise the keys before it are typing, as any run that stops without an end key.
    const std::vector<Letting> letting = lettings(keys);
    std::size_t first = 0;
    for (std::size_t key = 1; key <= keys.size(); ++key) {
        const qint64 at = key < keys.size() ? keys[key].at : *endedAt;
        if (key == keys.size() && endsWithItsAt(keys, *endedAt))
            break;
        if (at - keys[key - 1].at < keyGap.count())
            continue;
        const std::vector<Mark> before(keys.begin(), keys.begin() + std::ptrdiff_t(key));
        if (!awaitsMore(before) || (key < keys.size() && letting[key] != Letting::Scanners))
            first = key;
    }
    return judgeRun({keys, first, *endedAt}, context);
}

bool WedgeScanRule::awaitsMore(const std::vector<Mark>& keys) {
    // An "@" last may have ended the code.
    if (keys.empty() || keys.back().role == Role::At)
        return false;
    const std::vector<Letting> letting = lettings(keys);
    const auto persons = std::find(letting.rbegin(), letting.rend(), Letting::Persons);
    return scannersFrom(letting, std::size_t(letting.rend() - persons)).has_value();
}

WedgeScanRule::Judgement WedgeScanRule::judgeRun(const Span& run, const Context& context) {
    const std::vector<Mark>& keys = run.keys;
    if (run.first >= keys.size())
        return {};
    const std::vector<Letting> letting = lettings(keys);
    // The person's keys: up to the last one held as a person holds it.
    std::size_t personsEnd = run.first;
    for (std::size_t key = run.first; key < keys.size(); ++key)
        if (letting[key] == Letting::Persons)
            personsEnd = key + 1;
    // A scanner's key before a person's: whose keys are whose cannot be told.
    for (std::size_t key = run.first; key < personsEnd; ++key)
        if (letting[key] == Letting::Scanners)
            return {Verdict::Doubt, {}, int(run.first)};
    const Span rest{keys, personsEnd, run.endedAt};
    const std::optional<std::size_t> first = scannersFrom(letting, personsEnd);
    // However short, it is no code of its own.
    if (first && context.unfinishedCodeAt &&
        keys[*first].at - *context.unfinishedCodeAt <= restOfCode.count())
        return {Verdict::Doubt, {}, int(personsEnd)};
    if (textOf(rest, personsEnd).size() < minLength)
        return {};
    if (first)
        return byReleases(rest, personsEnd, *first);
    return byTiming(rest, context);
}

WedgeScanRule::Judgement WedgeScanRule::byReleases(const Span& run, std::size_t personsEnd,
                                                   std::size_t first) {
    const Code c = code(run, first, true);
    if (c.text.size() < minLength)
        return {};
    // Keys in front whose releases tell nothing are a person's only where they came too early to be the
    // code's first.
    if (first > personsEnd && !standsApart(run, first, c))
        return {Verdict::Doubt, {}, int(personsEnd)};
    if (c.kind != Pace::Person)
        return {Verdict::Scan, c.text, int(first), false, c.kind == Pace::Band};
    if (c.mean <= double(bandTop()))
        return {Verdict::Doubt, {}, int(first)};
    return {};
}

WedgeScanRule::Judgement WedgeScanRule::byTiming(const Span& run, const Context& context) {
    const std::vector<Mark>& keys = run.keys;
    const bool known = context.slowScannerKnown;
    const auto codeFrom = [&run](std::size_t first) {
        return code(run, first, false);
    };
    const auto judged = [known](const Code& c) {
        return isScan(c, known) || isDoubt(c, known);
    };
    // The code's own rhythm: that of the most keys after a gap at a person's pace that are a scan or a
    // doubt alone, the run's first key left out as it may be a person's; else the whole run's.
    std::optional<std::size_t> from;
    for (std::size_t first = run.first + 1; !from && first < keys.size(); ++first)
        if (gapBefore(keys, first) >= personsLead.count() && judged(codeFrom(first)))
            from = first;
    if (!from && !judged(codeFrom(run.first)))
        return {};
    // The keys before it join the code when they come too close to be a person's or keep its rhythm; one
    // that came too early for the code's first key is a person's, with those before it.
    std::size_t start = from.value_or(run.first);
    while (start > run.first) {
        if (gapBefore(keys, start) >= personsLead.count()) {
            const Code c = codeFrom(start);
            if (standsApart(run, start, c))
                break;
            const Code joined = codeFrom(start - 1);
            if (!judged(joined) || joined.kind != c.kind)
                return {Verdict::Doubt, {}, int(run.first)};
        }
        --start;
    }
    const Code c = codeFrom(start);
    if (isScan(c, known))
        return {Verdict::Scan, c.text, int(start), true, false};
    // A few quick keys right on from an edit key are the person correcting what was typed.
    const qint64 afterEdit = context.editKeyAt ? keys[run.first].at - *context.editKeyAt : -1;
    const bool typingOn = afterEdit > machinePace.count() && afterEdit <= keyGap.count();
    if (isDoubt(c, known) && !typingOn)
        return {Verdict::Doubt, {}, int(start)};
    return {};
}

std::vector<WedgeScanRule::Letting> WedgeScanRule::lettings(const std::vector<Mark>& keys) {
    // A platform may report no release at all: then a key not let go tells nothing.
    const bool reported = std::any_of(keys.begin(), keys.end(), [](const Mark& key) { return key.letGo; });
    std::vector<Letting> letting;
    for (const Mark& key : keys) {
        if (!key.heldFor)
            letting.push_back(reported ? Letting::Persons : Letting::Unclear);
        else if (*key.heldFor < scannersHold.count())
            letting.push_back(Letting::Scanners);
        else
            letting.push_back(*key.heldFor >= personsHold.count() ? Letting::Persons : Letting::Unclear);
    }
    return letting;
}

std::optional<std::size_t> WedgeScanRule::scannersFrom(const std::vector<Letting>& letting,
                                                       std::size_t from) {
    const auto first = std::find(letting.begin() + std::ptrdiff_t(from), letting.end(), Letting::Scanners);
    if (first == letting.end())
        return std::nullopt;
    const auto scanners = std::count(first, letting.end(), Letting::Scanners);
    if (2 * scanners <= letting.end() - first)
        return std::nullopt;
    return std::size_t(first - letting.begin());
}

WedgeScanRule::Code WedgeScanRule::code(const Span& run, std::size_t first, bool letGoAsScanners) {
    const std::vector<Mark>& keys = run.keys;
    const bool atEnds = endsWithItsAt(keys, run.endedAt);
    Code c;
    c.text = textOf(run, first);
    // The moments of its keys and of its end key, by their place in the code, in pieces split at a pause.
    std::vector<std::vector<std::pair<int, qint64>>> pieces(1);
    const auto add = [&](std::size_t key, qint64 at) {
        if (key > first && at - pieces.back().back().second >= keyGap.count())
            pieces.emplace_back();
        pieces.back().emplace_back(int(key - first), at);
    };
    for (std::size_t key = first; key < keys.size(); ++key)
        add(key, keys[key].at);
    if (!atEnds)
        add(keys.size(), run.endedAt);
    qint64 span = 0;
    qint64 gaps = 0;
    for (const auto& piece : pieces) {
        if (piece.empty())
            continue;
        span += piece.back().second - piece.front().second;
        gaps += qint64(piece.size()) - 1;
    }
    if (gaps == 0)
        return c;
    c.mean = double(span) / double(gaps);
    // Keys let go as a scanner's may have two keys handed over late at any length; by timing alone only a
    // long run may, as a quick person's few keys more easily come near a line.
    const int late = letGoAsScanners || c.text.size() >= slowScanLength ? 2 : 1;
    c.slope = line(pieces, late);
    if (c.mean <= double(machinePace.count()) ||
        (c.slope && c.mean <= double((machinePace + paceShake).count())))
        c.kind = Pace::Machine;
    else if (c.slope && *c.slope <= double(bandTop()))
        c.kind = Pace::Band;
    return c;
}

QString WedgeScanRule::textOf(const Span& run, std::size_t first) {
    const std::size_t end = run.keys.size() - (endsWithItsAt(run.keys, run.endedAt) ? 1 : 0);
    QString text;
    for (std::size_t key = first; key < end; ++key)
        text += run.keys[key].text;
    return ScannedCode::text(text);
}

std::optional<double> WedgeScanRule::line(const std::vector<std::vector<std::pair<int, qint64>>>& pieces,
                                          int late) {
    const double band = 2.0 * double(lineShake.count());
    // With this slope, each piece's moments lie above its lowest by at most the band, but for `late` of them
    // at most an event further.
    const auto fits = [&](double slope) {
        int lateKeys = 0;
        for (const auto& piece : pieces) {
            double lowest = std::numeric_limits<double>::max();
            for (const auto& [place, at] : piece)
                lowest = std::min(lowest, double(at) - slope * place);
            for (const auto& [place, at] : piece) {
                const double above = double(at) - slope * place - lowest;
                if (above > band + double(linkEvent.count()))
                    return false;
                lateKeys += above > band ? 1 : 0;
            }
        }
        return lateKeys <= late;
    };
    // A key is never handed over early, only late: of the lines the moments fit, the quickest is the
    // scanner's. At its slope a moment lies at the edge of the band or of an event past it, from another.
    const double edges[] = {0.0, band, band + double(linkEvent.count())};
    std::optional<double> quickest;
    for (const auto& piece : pieces) {
        for (std::size_t a = 0; a < piece.size(); ++a) {
            for (std::size_t b = a + 1; b < piece.size(); ++b) {
                const double places = double(piece[b].first - piece[a].first);
                const double rise = double(piece[b].second - piece[a].second);
                for (const double edge : edges) {
                    for (const double slope : {(rise - edge) / places, (rise + edge) / places})
                        if ((!quickest || slope < *quickest) && fits(slope))
                            quickest = slope;
                }
            }
        }
    }
    return quickest;
}

bool WedgeScanRule::standsApart(const Span& run, std::size_t first, const Code& code) {
    // The code's first key may come up to the band and an event above the code's line.
    const qint64 gap = gapBefore(run.keys, first);
    return double(gap) > code.mean + double((2 * lineShake + linkEvent).count());
}

bool WedgeScanRule::isScan(const Code& code, bool slowScannerKnown) {
    if (code.text.size() < minLength)
        return false;
    if (code.kind == Pace::Machine)
        return true;
    return code.kind == Pace::Band &&
           code.text.size() >= (slowScannerKnown ? knownSlowScanLength : slowScanLength);
}

bool WedgeScanRule::isDoubt(const Code& code, bool slowScannerKnown) {
    return slowScannerKnown && code.kind == Pace::Band && code.text.size() >= minLength &&
           !isScan(code, true);
}
