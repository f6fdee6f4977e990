/*
 * Counts taps down and restores the start when the timer fires; take() leaves that timer alone, so
 * the caller must start it through restartReset().
 */
#include "shell/QuickTapCounter.h"

QuickTapCounter::QuickTapCounter(int start, QObject* parent)
    : QObject(parent), m_start(start), m_remaining(start) {
    m_reset.setSingleShot(true);
    m_reset.setInterval(resetMs);
    connect(&m_reset, &QTimer::timeout, this, [this] { m_remaining = m_start; });
}

std::optional<int> QuickTapCounter::take() {
    if (m_remaining == 0)
        return std::nullopt;
    return --m_remaining;
}

void QuickTapCounter::restartReset() {
    m_reset.start();
}
