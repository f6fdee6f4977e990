#pragma once

#include <QObject>
#include <chrono>

// Holds the event loop up right after the n-th key typed (counted from 0; the Shift and Ctrl that come
// with a key are part of it), for as long as asked, then lets the loop turn once more, its overdue timers
// included, before the keys that came meanwhile: as a busy page or a loaded machine may, whatever the
// keyboard or scanner does. The keys queued meanwhile keep their own moments.
class HeldUpAfterKey : public QObject {
public:
    HeldUpAfterKey(int key, std::chrono::milliseconds stall);
    ~HeldUpAfterKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_key;
    std::chrono::milliseconds m_stall;
    int m_seen = 0;
    quint64 m_lastStamp = 0;
    bool m_done = false;
};
