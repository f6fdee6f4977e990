#include "session/BackupFolder.h"

#include "core/AppPaths.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>
#include <QUuid>

namespace {
const QString folderLockSuffix = QStringLiteral(".lock");

// Held for as long as the folder is in use, however long: only a copy that is no longer running loses it.
void holdWhileInUse(QLockFile& lock) {
    lock.setStaleLockTime(0);
}

void removeFolder(const QString& path) {
    QDir folder(path);
    if (folder.exists() && !folder.removeRecursively())
        qDebug().noquote() << "Cannot delete the backup folder" << path;
}
} // namespace

BackupFolder::BackupFolder()
    : m_path(QDir(AppPaths::tempDir())
                 .filePath(QStringLiteral("backup-") + QUuid::createUuid().toString(QUuid::Id128))),
      m_lock(m_path + folderLockSuffix) {
    holdWhileInUse(m_lock);
    // The lock comes first, so that no clean-up ever finds the folder without it.
    m_valid =
        m_lock.tryLock(0) && QDir().mkdir(m_path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!m_valid)
        qDebug().noquote() << "Cannot make the backup folder" << m_path << m_lock.error();
}

BackupFolder::~BackupFolder() {
    if (m_valid)
        removeFolder(m_path);
}

void BackupFolder::removeStale() {
    static const QRegularExpression name(QStringLiteral("^(backup-[0-9a-f]{32})(\\.lock)?$"));
    const QDir folder(AppPaths::tempDir());
    for (const QString& entry :
         folder.entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch())
            continue;
        // Taking the lock takes over that of a copy no longer running; letting it go removes it.
        QLockFile lock(folder.filePath(match.captured(1) + folderLockSuffix));
        holdWhileInUse(lock);
        if (lock.tryLock(0))
            removeFolder(folder.filePath(match.captured(1)));
    }
}
