#include "data/DataFolderLock.h"

#include "data/OVMDatabase.h"

#include <QDebug>
#include <QDir>

namespace {
QString lockFileName() {
    const QString folder = OVMDatabase::dbPath();
    if (!QDir().mkpath(folder))
        qDebug().noquote() << "Cannot create the folder" << folder;
    return QDir(folder).filePath(QStringLiteral("orvane-mobile.lock"));
}
} // namespace

DataFolderLock::DataFolderLock() : m_lock(lockFileName()) {
    // Held for the whole run, however long: only a copy that is no longer running loses it.
    m_lock.setStaleLockTime(0);
}

bool DataFolderLock::tryLock() {
    if (m_lock.tryLock(0))
        return true;
    if (m_lock.error() == QLockFile::LockFailedError)
        return false;
    qDebug().noquote() << "Cannot lock the data folder, error" << m_lock.error();
    return true;
}
