#pragma once

#include <QObject>
#include <QTimer>
#include <optional>

// Counts down the quick taps of a hidden gesture: each counted tap may restart a one-second timer
// that, when it runs out, sets the count back to its start. The count stays at zero until then.
class QuickTapCounter : public QObject {
    Q_OBJECT
public:
    static constexpr int resetMs = 1000;

    QuickTapCounter(int start, QObject* parent);

    int remaining() const { return m_remaining; }
    // Counts one tap and gives the taps still missing; none while the count is already zero.
    std::optional<int> take();
    // Drops a pending reset and starts a new one.
    void restartReset();

private:
    const int m_start;
    int m_remaining;
    QTimer m_reset;
};
