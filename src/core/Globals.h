#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

class Company;
class ViewContext;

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

    // Opens the company database of the file name and then the company's parameters; gives whether the
    // database opened, whatever the parameters gave. Failures reach the caller, which closes the
    // previous company (closeDatabase, then Params::close) before calling.
    QCoro::Task<bool> openDatabase(QString fileName, Company company);
    // Closes the open company database; nothing when none is open.
    void closeDatabase();
    // Leaves the company: drops the parameters and their services, closes the database, announces the
    // logout and starts again from the company selection with no page to go back to.
    QCoro::Task<> handleOnQuit(ViewContext& context);

    // Back to the values of a new process (tests).
    void resetForTests();

Q_SIGNALS:
    void backgroundSyncRunningChanged(bool running);

private:
    Globals() = default;
    bool m_backgroundSyncRunning = false;
};

inline Globals& globals() { return Globals::instance(); }
