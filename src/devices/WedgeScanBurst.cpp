#include "devices/WedgeScanBurst.h"

#include "core/Clock.h"
#include "devices/RawBarcodeScanBuffer.h"

WedgeScanBurst::Step WedgeScanBurst::handleKey(const QString& text) {
    const QDateTime now = Clock::now();
    const bool fast = m_lastKey.isValid() && m_lastKey.msecsTo(now) <= keyGap.count();
    m_lastKey = now;
    Step step;
    if (!fast) {
        m_run.clear();
        step.startsRun = true;
    }
    if (RawBarcodeScanBuffer::isTerminator(text)) {
        if (fast && m_run.size() >= minLength)
            step.code = m_run;
        m_run.clear();
    } else if (RawBarcodeScanBuffer::isKept(text)) {
        m_run += text;
    } else if (!text.isEmpty()) {
        // A comma or a deletion is a person's key (Shift, which scanners press too, has no text): what
        // follows starts afresh.
        m_run.clear();
        step.startsRun = true;
    }
    return step;
}
