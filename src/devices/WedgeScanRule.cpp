#include "devices/WedgeScanRule.h"

#include "core/ScannedCode.h"

#include <algorithm>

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

WedgeScanRule::Judgement WedgeScanRule::judge(const std::vector<Mark>& keys, std::optional<qint64> endedAt,
                                              std::optional<qint64> personKeyAt) {
    if (!endedAt || keys.empty())
        return {};
    if (const int persons = personsKeysBefore(keys, *endedAt))
        return {Verdict::Scan, tail(keys, std::size_t(persons), *endedAt).text, persons};
    const Tail whole = tail(keys, 0, *endedAt);
    if (isScan(whole))
        return {Verdict::Scan, whole.text, 0};
    if (!isDoubt(whole))
        return {};
    // A few quick keys right on from a person's key, at a person's pace after it, are that person typing
    // on: a correction such as "com" and Return after two Backspaces.
    const qint64 after = personKeyAt ? keys.front().at - *personKeyAt : -1;
    if (after > machinePace.count() && after <= keyGap.count())
        return {};
    return {Verdict::Doubt, {}, 0};
}

WedgeScanRule::Tail WedgeScanRule::tail(const std::vector<Mark>& keys, std::size_t first, qint64 endedAt) {
    const bool atEnds = endsWithItsAt(keys, endedAt);
    const std::size_t textEnd = keys.size() - (atEnds ? 1 : 0);
    QString text;
    qint64 widest = atEnds ? 0 : endedAt - keys.back().at;
    for (std::size_t i = first; i < keys.size(); ++i) {
        if (i < textEnd)
            text += keys[i].text;
        if (i > first)
            widest = std::max(widest, keys[i].at - keys[i - 1].at);
    }
    // One gap for each key after the first, the end key's included.
    const auto gaps = qint64(keys.size() - first) - (atEnds ? 1 : 0);
    return {ScannedCode::text(text), gaps, endedAt - keys[first].at, widest};
}

bool WedgeScanRule::isScan(const Tail& tail) {
    if (tail.text.size() < minLength || tail.gaps <= 0)
        return false;
    return tail.span <= machinePace.count() * tail.gaps ||
           (tail.text.size() >= longRun && tail.span <= scanPace.count() * tail.gaps);
}

bool WedgeScanRule::isDoubt(const Tail& tail) {
    return tail.text.size() >= minLength && tail.gaps > 0 && tail.span <= scanPace.count() * tail.gaps &&
           !isScan(tail);
}

int WedgeScanRule::personsKeysBefore(const std::vector<Mark>& keys, qint64 endedAt) {
    // The latest such gap: inside a scanner's code, no gap stands out so.
    for (std::size_t first = keys.size() - 1; first >= 1; --first) {
        const qint64 lead = keys[first].at - keys[first - 1].at;
        if (lead < personsLead.count())
            continue;
        const Tail code = tail(keys, first, endedAt);
        const bool personsPace =
            first == 1 || keys[first - 1].at - keys.front().at > machinePace.count() * qint64(first - 1);
        if (lead >= 2 * code.widestGap && personsPace && isScan(code))
            return int(first);
    }
    return 0;
}
