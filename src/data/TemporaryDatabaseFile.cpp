#include "data/TemporaryDatabaseFile.h"

#include "core/AppPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {
QString randomLetters(int count) {
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString text;
    for (int i = 0; i < count; ++i)
        text += letters.at(int(QRandomGenerator::system()->bounded(quint32(letters.size()))));
    return text;
}
} // namespace

TemporaryDatabaseFile::TemporaryDatabaseFile()
    : m_fileName(QDir(AppPaths::tempDir()).filePath(randomLetters(20) + QStringLiteral(".gz"))) {}

TemporaryDatabaseFile::~TemporaryDatabaseFile() {
    if (QFile::exists(m_fileName) && !QFile::remove(m_fileName))
        qDebug().noquote() << "Cannot delete the downloaded database" << m_fileName;
}
