#include "devices/WedgeScanRule.h"

#include "core/ScannedCode.h"

#include <algorithm>
#include <numeric>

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
    const bool known = context.slowScannerKnown;
    // The rhythm to hold the keys to: that of the most keys after a lead at a person's pace that are a
    // scan or a doubt alone, the run's first key left out as it may be a person's; else the whole run's,
    // when it is a scan or a doubt.
    std::optional<Tail> rhythm;
    for (std::size_t first = 1; !rhythm && first < keys.size(); ++first) {
        if (gapBefore(keys, first) < personsLead.count())
            continue;
        if (Tail alone = tail(keys, first, *endedAt); isScan(alone, known) || isDoubt(alone, known))
            rhythm = std::move(alone);
    }
    if (!rhythm) {
        Tail whole = tail(keys, 0, *endedAt);
        if (!isScan(whole, known) && !isDoubt(whole, known))
            return {};
        rhythm = std::move(whole);
    }
    const std::optional<std::size_t> start = codeStart(keys, *rhythm);
    if (!start)
        return {Verdict::Doubt, {}, 0};
    const Tail code = tail(keys, *start, *endedAt);
    const int persons = int(*start);
    if (isScan(code, known)) {
        const bool band = code.pace == Pace::Band;
        return {Verdict::Scan, code.text, persons, band,
                band && code.steady && code.text.size() >= slowScannerEvidence};
    }
    // A few quick keys right on from an edit key are the person correcting what was typed, unless they
    // were let go as a scanner's.
    const qint64 afterEdit = context.editKeyAt ? keys.front().at - *context.editKeyAt : -1;
    const bool typingOn =
        afterEdit > machinePace.count() && afterEdit <= keyGap.count() && !code.letGoAsScanners;
    if (isDoubt(code, known) && !typingOn)
        return {Verdict::Doubt, {}, persons};
    return {};
}

std::optional<std::size_t> WedgeScanRule::codeStart(const std::vector<Mark>& keys, const Tail& rhythm) {
    const auto keeps = [&rhythm](qint64 gap) {
        return gap <= rhythm.limit;
    };
    for (std::size_t key = keys.size() - 1; key >= 1; --key) {
        const qint64 gap = gapBefore(keys, key);
        if (gap < personsLead.count())
            continue;
        // A scanner never presses a key before it has let the last one go: a key still down is a person's.
        const std::optional<qint64> held = keys[key - 1].heldFor;
        if (!held)
            return key;
        // Inside the code: at least half the keys before it keep its rhythm, and one that stands apart
        // here was handed over late by the link. How long the code's keys were held does not matter.
        std::size_t keeping = 0;
        for (std::size_t earlier = 1; earlier < key; ++earlier)
            keeping += keeps(gapBefore(keys, earlier)) ? 1 : 0;
        if (key > 1 && 2 * keeping >= key - 1)
            continue;
        // The key before it may be the code's first, or a person's key just before the code. Further
        // apart than a link hands a key over late, it is the person's.
        if (!keeps(gap) && gap >= rhythm.median + lateKey.count())
            return key;
        // Let go as a scanner lets its keys go: the code's first key.
        if (*held < scannersHold.count())
            continue;
        // Held as a person holds a key: either.
        return std::nullopt;
    }
    return 0;
}

WedgeScanRule::Tail WedgeScanRule::tail(const std::vector<Mark>& keys, std::size_t first, qint64 endedAt) {
    const bool atEnds = endsWithItsAt(keys, endedAt);
    const std::size_t textEnd = keys.size() - (atEnds ? 1 : 0);
    Tail tail;
    QString text;
    for (std::size_t i = first; i < textEnd; ++i)
        text += keys[i].text;
    tail.text = ScannedCode::text(text);
    for (std::size_t i = first + 1; i < keys.size(); ++i)
        tail.gaps.push_back(gapBefore(keys, i));
    if (!atEnds)
        tail.gaps.push_back(endedAt - keys.back().at);
    if (tail.gaps.empty())
        return tail;
    std::vector<qint64> sorted = tail.gaps;
    std::sort(sorted.begin(), sorted.end());
    tail.median = sorted[sorted.size() / 2];
    // The gaps that keep within the link's shake of the median: their mean is an even run's pace, which one
    // late key does not move.
    qint64 kept = 0;
    qint64 keptSpan = 0;
    for (const qint64 gap : tail.gaps) {
        if (std::abs(gap - tail.median) <= linkShake.count()) {
            ++kept;
            keptSpan += gap;
        }
    }
    const auto gaps = qint64(tail.gaps.size());
    tail.letGoAsScanners = std::all_of(keys.begin() + std::ptrdiff_t(first), keys.end(), [](const Mark& key) {
        return key.heldFor && *key.heldFor < scannersHold.count();
    });
    // Keys let go as no person lets them go are a scanner's, though one or two were handed over late.
    tail.even = 4 * kept >= 3 * gaps || (tail.letGoAsScanners && 2 * kept >= gaps);
    tail.steady = kept == gaps;
    const qint64 lower = sorted[sorted.size() / 4];
    const qint64 upper = sorted[(3 * sorted.size()) / 4];
    tail.limit = std::max(upper + 3 * (upper - lower) / 2, tail.median) + rhythmSlack.count();
    const qint64 span = std::accumulate(tail.gaps.begin(), tail.gaps.end(), qint64(0));
    // Within the link's shake of the pace.
    const auto atMost = [&](std::chrono::milliseconds pace) {
        return tail.even && keptSpan <= (pace + paceShake).count() * kept;
    };
    if (span <= machinePace.count() * gaps || atMost(machinePace))
        tail.pace = Pace::Machine;
    else if (atMost(scanPace))
        tail.pace = Pace::Band;
    return tail;
}

bool WedgeScanRule::isScan(const Tail& tail, bool slowScannerKnown) {
    if (tail.text.size() < minLength)
        return false;
    if (tail.pace == Pace::Machine)
        return true;
    return tail.pace == Pace::Band &&
           tail.text.size() >= (slowScannerKnown ? knownSlowScanLength : slowScanLength);
}

bool WedgeScanRule::isDoubt(const Tail& tail, bool slowScannerKnown) {
    return slowScannerKnown && tail.pace == Pace::Band && tail.text.size() >= minLength &&
           !isScan(tail, true);
}
