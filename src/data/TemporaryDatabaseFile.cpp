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

QString randomLetters(int count) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString text;
    for (int i = 0; i < count; ++i)
        text += letters.at(int(QRandomGenerator::system()->bounded(quint32(letters.size()))));
    return text;
}

void remove(const QString& fileName) {
    if (QFile::exists(fileName) && !QFile::remove(fileName))
        qDebug().noquote() << "Cannot delete the downloaded database" << fileName;
}

bool isOurs(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(16);
    return head.isEmpty() || head.startsWith("\x1f\x8b") || head == QByteArray("SQLite format 3\0", 16);
}
} // namespace

TemporaryDatabaseFile::TemporaryDatabaseFile() {
    const QString base = QDir(AppPaths::tempDir()).filePath(randomLetters(20));
    m_fileName = base + databaseSuffix;
    m_downloadFileName = base + compressedSuffix;
}

TemporaryDatabaseFile::~TemporaryDatabaseFile() {
    remove(m_downloadFileName);
    remove(m_fileName);
}

void TemporaryDatabaseFile::removeStale() {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z]{20}\\.(gz|download)$"));
    const QDir folder(AppPaths::tempDir());
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QString fileName = folder.filePath(entry);
        if (name.match(entry).hasMatch() && isOurs(fileName))
            remove(fileName);
    }
}
