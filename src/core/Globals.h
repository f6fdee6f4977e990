#pragma once

#include <QObject>
#include <QString>

// The process-wide values: the device data written at start-up, the show-extra switch and the
// busy flag of the background stock refresh.
class Globals : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool backgroundSyncRunning READ backgroundSyncRunning WRITE setBackgroundSyncRunning NOTIFY
                   backgroundSyncRunningChanged)
public:
    static Globals& instance();

    QString deviceId;
    QString computerName;
    QString buildNumber;
    QString version;
    double devicePixelRatio = 1.0;
    bool showExtra = false;

    bool backgroundSyncRunning() const { return m_backgroundSyncRunning; }
    void setBackgroundSyncRunning(bool running);

    // Turns showExtra to its opposite and announces it with ShowExtraChanged.
    void switchShowExtra();

    // Back to the values of a new process (tests).
    void resetForTests();

Q_SIGNALS:
    void backgroundSyncRunningChanged(bool running);

private:
    Globals() = default;
    bool m_backgroundSyncRunning = false;
};

inline Globals& globals() {
    return Globals::instance();
}
