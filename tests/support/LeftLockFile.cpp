/*
 * Makes a stale lock by running a short process to its end for a real id, then writing that id to
 * the file and backdating it.
 */
#include "support/LeftLockFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

qint64 LeftLockFile::endedProcessId() {
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    EXPECT_TRUE(process.waitForStarted());
    // Read before waiting for the end, because QProcess gives 0 once the process has finished.
    const qint64 id = process.processId();
    EXPECT_TRUE(process.waitForFinished());
    return id;
}

void LeftLockFile::write(const QString& fileName, const QString& hostName, const QDateTime& since) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::number(endedProcessId()) + '\n' + QCoreApplication::applicationName().toUtf8() +
               '\n' + hostName.toUtf8() + '\n');
    file.close();
    // Opened again only to set the time: data flushed later would move the modification time back
    // to now.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(since, QFileDevice::FileModificationTime));
}
