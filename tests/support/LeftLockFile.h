#pragma once

#include <QDateTime>
#include <QString>

// A lock file that QLockFile left behind for a copy that is no longer running, written as QLockFile
// writes it: the process id, the application name and the computer's host name, one a line.
class LeftLockFile {
public:
    // The id of a process that has ended.
    static qint64 endedProcessId();
    // A lock of a process that has ended, on the named computer, taken at `since`.
    static void write(const QString& fileName, const QString& hostName, const QDateTime& since);
};
