#include "devices/WedgeScanBurst.h"

#include "devices/RawBarcodeScanBuffer.h"

WedgeScanBurst::Step WedgeScanBurst::handleKey(const QString& text, qint64 timestamp) {
    const bool fast =
        timestamp != 0 && m_lastKey && timestamp >= *m_lastKey && timestamp - *m_lastKey <= keyGap.count();
    m_lastKey = timestamp != 0 ? std::optional(timestamp) : std::nullopt;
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
