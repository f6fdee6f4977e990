#include "devices/WedgeScanBurst.h"

#include "core/Clock.h"

#include <algorithm>

WedgeScanBurst::Step WedgeScanBurst::handleKey(const QString& text) {
    const QDateTime now = Clock::now();
    const bool fast = m_lastKey.isValid() && m_lastKey.msecsTo(now) <= keyGap.count();
    m_lastKey = now;
    Step step;
    if (!fast) {
        m_run.clear();
        step.startsRun = true;
    }
    if (isTerminator(text)) {
        if (fast && m_run.size() >= minLength)
            step.code = m_run;
        m_run.clear();
    } else if (isKept(text)) {
        m_run += text;
    } else if (!text.isEmpty()) {
        // A comma or a deletion is a person's key (Shift, which scanners press too, has no text): what
        // follows starts afresh.
        m_run.clear();
        step.startsRun = true;
    }
    return step;
}

bool WedgeScanBurst::isTerminator(const QString& text) {
    return text == QLatin1String("@") || text == QLatin1String("\r") || text == QLatin1String("\n");
}

bool WedgeScanBurst::isKept(const QString& text) {
    if (text == QLatin1String("/") || text == QLatin1String("-"))
        return true;
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    });
}
