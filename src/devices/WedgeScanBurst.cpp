#include "devices/WedgeScanBurst.h"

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

void merge(WedgeScanBurst::Step& into, const WedgeScanBurst::Step& judged) {
    if (judged.code) {
        into.code = judged.code;
        into.personsLeadingKeys = judged.personsLeadingKeys;
    }
    into.personsRun = into.personsRun || judged.personsRun;
}
} // namespace

WedgeScanBurst::Role WedgeScanBurst::roleOf(int key, const QString& text, bool autoRepeat) {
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

WedgeScanBurst::Step WedgeScanBurst::handleKey(int key, const QString& text, qint64 timestamp,
                                               bool autoRepeat) {
    const Role role = roleOf(key, text, autoRepeat);
    if (role == Role::Silent)
        return {};
    Step step;
    if (timestamp == 0) {
        if (m_open)
            step = judge(m_at);
        m_lastPersonKey.reset();
        m_scanEnd.reset();
        return step;
    }
    // A key later than any scanner's ends the run before it, as the silence would have.
    if (m_open && (timestamp < m_lastKey || timestamp - m_lastKey > keyGap.count()))
        step = silence();
    const bool afterScan = m_scanEnd && timestamp >= *m_scanEnd && timestamp - *m_scanEnd <= keyGap.count();
    if (role == Role::Terminator && !m_open && afterScan) {
        m_scanEnd = timestamp;
        step.scanKey = true;
        return step;
    }
    if (role == Role::Person) {
        // Even right after an "@": a scanner never corrects what it typed.
        if (m_open)
            merge(step, judge(std::nullopt));
        m_lastPersonKey = timestamp;
        m_scanEnd.reset();
        return step;
    }
    if (!m_open) {
        open(timestamp);
        step.startsRun = true;
    }
    if (role == Role::Terminator) {
        // After an "@" that ended the code, this is a further terminator of the same scan.
        const std::optional<qint64> end = m_at ? m_at : std::optional(timestamp);
        m_lastKey = timestamp;
        const Step judged = judge(end);
        merge(step, judged);
        // Only a code this key ends makes it the scan's own, not one that a silence before it ended.
        if (judged.code) {
            m_scanEnd = timestamp;
            step.scanKey = true;
        } else {
            m_lastPersonKey = timestamp;
        }
        return step;
    }
    add(role, text, timestamp);
    step.mayBeScan = true;
    return step;
}

void WedgeScanBurst::add(Role role, const QString& text, qint64 timestamp) {
    m_marks.push_back({timestamp, m_run.size()});
    m_lastKey = timestamp;
    // An "@" followed by more keys was a character of the code.
    if (m_at) {
        m_run += QLatin1Char('@');
        m_at.reset();
    }
    if (role == Role::At)
        m_at = timestamp;
    else
        m_run += text;
}

qint64 WedgeScanBurst::gapsFrom(qint64 key) const {
    // An "@" that is the run's last key so far is its end key, whose gap the span already holds.
    return qint64(m_marks.size()) - key - (m_at ? 1 : 0);
}

WedgeScanBurst::Step WedgeScanBurst::silence() {
    if (!m_open)
        return {};
    return judge(m_at);
}

void WedgeScanBurst::open(qint64 timestamp) {
    m_open = true;
    m_run.clear();
    m_runStart = timestamp;
    m_marks.clear();
    m_at.reset();
    m_persons = m_lastPersonKey && timestamp >= *m_lastPersonKey &&
                timestamp - *m_lastPersonKey < personQuiet.count();
    m_scanEnd.reset();
}

WedgeScanBurst::Step WedgeScanBurst::judge(std::optional<qint64> endedAt) {
    Step step;
    const int personsKeys = endedAt ? personsKeysBeforeACode(*endedAt) : 0;
    if (personsKeys > 0) {
        step.code = ScannedCode::text(m_run.mid(m_marks[std::size_t(personsKeys)].textBefore));
        step.personsLeadingKeys = personsKeys;
        m_scanEnd = *endedAt;
        m_lastPersonKey = m_marks[std::size_t(personsKeys) - 1].at;
    } else if (endedAt && qualifies(*endedAt)) {
        step.code = ScannedCode::text(m_run);
        m_scanEnd = *endedAt;
    } else {
        step.personsRun = true;
        m_lastPersonKey = m_lastKey;
    }
    close();
    return step;
}

bool WedgeScanBurst::qualifies(qint64 endedAt) const {
    // The terminator's own gap counts: a person's quick word and a slow Return is not a code.
    const qint64 pace = m_persons ? machinePace.count() : scanPace.count();
    return ScannedCode::text(m_run).size() >= minLength && endedAt - m_runStart <= pace * gapsFrom(0);
}

int WedgeScanBurst::personsKeysBeforeACode(qint64 endedAt) const {
    const auto keys = qint64(m_marks.size());
    // The latest such gap: the code's own keys are even, so no gap inside it qualifies.
    for (qint64 first = keys - 1; first >= 1; --first) {
        const qint64 codeStart = m_marks[std::size_t(first)].at;
        const qint64 codeSpan = endedAt - codeStart;
        const qint64 codeKeys = gapsFrom(first);
        const qint64 gap = codeStart - m_marks[std::size_t(first) - 1].at;
        const qint64 personsSpan = m_marks[std::size_t(first) - 1].at - m_runStart;
        // The code's keys come evenly; before them a gap, and a person's keys at a person's pace.
        if (codeKeys > 0 && codeSpan <= evenPace.count() * codeKeys && gap >= leadingKeyGap.count() &&
            gap * codeKeys > 3 * codeSpan &&
            (first == 1 || personsSpan > machinePace.count() * (first - 1)) &&
            ScannedCode::text(m_run.mid(m_marks[std::size_t(first)].textBefore)).size() >= minLength)
            return int(first);
    }
    return 0;
}

void WedgeScanBurst::close() {
    m_open = false;
    m_run.clear();
    m_marks.clear();
    m_at.reset();
}
