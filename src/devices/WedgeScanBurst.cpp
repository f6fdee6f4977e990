#include "devices/WedgeScanBurst.h"

#include "devices/RawBarcodeScanBuffer.h"

#include <algorithm>

WedgeScanBurst::Step WedgeScanBurst::handleKey(const QString& text, qint64 timestamp) {
    Step step;
    if (text.isEmpty())
        return step;
    const std::optional<qint64> gap = timestamp != 0 && m_lastKey && timestamp >= *m_lastKey
                                          ? std::optional(timestamp - *m_lastKey)
                                          : std::nullopt;
    const bool inRun = gap && *gap <= keyGap.count();
    step.atScanPace = inRun && *gap <= scanPace.count();
    if (!inRun) {
        m_run.clear();
        m_keys = 0;
        m_runStart = timestamp;
        step.startsRun = true;
    }
    m_lastKey = timestamp != 0 ? std::optional(timestamp) : std::nullopt;
    if (RawBarcodeScanBuffer::isTerminator(text)) {
        // The terminator's own gap counts: a person's quick word and a slow Return is not a code.
        if (inRun && m_run.size() >= minLength && timestamp - m_runStart <= scanPace.count() * m_keys)
            step.code = m_run;
        endRun();
    } else if (isPrintable(text)) {
        m_run += text;
        ++m_keys;
    } else if (isSeparator(text)) {
        ++m_keys;
    } else {
        // A deletion, Tab or Escape is a person's key: what follows starts afresh.
        endRun();
    }
    return step;
}

void WedgeScanBurst::endRun() {
    m_run.clear();
    m_keys = 0;
    m_lastKey.reset();
}

bool WedgeScanBurst::isPrintable(const QString& text) {
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

bool WedgeScanBurst::isSeparator(const QString& text) {
    return text.size() == 1 && text.front().unicode() >= 0x1C && text.front().unicode() <= 0x1F;
}
