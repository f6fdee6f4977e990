/*
 * Chooses one random stem for a download, its database and their lock, and deletes the two data
 * files on destruction. removeStale() recognises leftovers by the same name pattern and tries the
 * same lock, so the suffixes, the stem length and the lock rule must agree between the two.
 */
#include "data/TemporaryDatabaseFile.h"

#include "core/AppPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {
const QString compressedSuffix = QStringLiteral(".download");
const QString databaseSuffix = QStringLiteral(".gz");
const QString lockSuffix = QStringLiteral(".lock");

QString randomLetters(int count) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString text;
    for (int i = 0; i < count; ++i)
        text += letters.at(int(QRandomGenerator::system()->bounded(quint32(letters.size()))));
    return text;
}

void remove(const QString& fileName) {
    // Either file may never have been created, so a missing one is not reported.
    if (QFile::exists(fileName) && !QFile::remove(fileName))
        qDebug().noquote() << "Cannot delete the downloaded database" << fileName;
}

bool isOurs(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(16);
    // The explicit length keeps the closing zero byte of the SQLite header; without it the literal
    // would end at 15 bytes and never equal the 16 read.
    return head.isEmpty() || head.startsWith("\x1f\x8b") || head == QByteArray("SQLite format 3\0", 16);
}

// Held for as long as the files are in use, however long: only a copy that is no longer running loses it.
void holdForever(QLockFile& lock) {
    lock.setStaleLockTime(0);
}
} // namespace

// Delegates so that all three names share one stem. The 20 must match the {20} in removeStale().
TemporaryDatabaseFile::TemporaryDatabaseFile() : TemporaryDatabaseFile(randomLetters(20)) {}

TemporaryDatabaseFile::TemporaryDatabaseFile(const QString& letters)
    : m_fileName(QDir(AppPaths::tempDir()).filePath(letters + databaseSuffix)),
      m_downloadFileName(QDir(AppPaths::tempDir()).filePath(letters + compressedSuffix)),
      m_lock(QDir(AppPaths::tempDir()).filePath(letters + lockSuffix)) {
    holdForever(m_lock);
    // Does not wait; a failure is logged and construction goes on.
    if (!m_lock.tryLock(0))
        qDebug().noquote() << "Cannot lock the downloaded database" << m_fileName << m_lock.error();
}

// Members are destroyed after this body, so the lock is still held while the files go.
TemporaryDatabaseFile::~TemporaryDatabaseFile() {
    remove(m_downloadFileName);
    remove(m_fileName);
}

void TemporaryDatabaseFile::removeStale() {
    static const QRegularExpression name(QStringLiteral("^([A-Za-z]{20})\\.(gz|download|lock)$"));
    const QDir folder(AppPaths::tempDir());
    // The list is taken once, so a lock file already removed along with its data file can still
    // come up; it is then locked and removed again.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch())
            continue;
        // Taking the lock takes over that of a copy no longer running; letting it go removes it.
        QLockFile lock(folder.filePath(match.captured(1) + lockSuffix));
        holdForever(lock);
        if (!lock.tryLock(0))
            continue;
        const QString fileName = folder.filePath(entry);
        if (!entry.endsWith(lockSuffix) && isOurs(fileName))
            remove(fileName);
    }
}
