/*
 * Guards the data folder with a lock file placed beside the company databases. tryLock() makes one
 * attempt and sorts a refusal by the computer named in the lock. When that is another computer it
 * stores the name and the time, which takeOver() and the two message methods then use, so those
 * make sense only after that outcome.
 */
#include "data/DataFolderLock.h"

#include "data/OVMDatabase.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace {
QString lockFileName() {
    const QString folder = OVMDatabase::dbPath();
    // Needed on a first start, because QLockFile does not create missing folders.
    if (!QDir().mkpath(folder))
        qDebug().noquote() << "Cannot create the folder" << folder;
    return QDir(folder).filePath(QStringLiteral("orvane-mobile.lock"));
}

// The name QLockFile writes for this computer; Windows compares computer names without case.
QString thisComputer() {
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}
} // namespace

// m_fileName is declared before m_lock and so is ready when the lock is built from it.
DataFolderLock::DataFolderLock() : m_fileName(lockFileName()), m_lock(m_fileName) {
    // Held for the whole run, however long: only a copy that is no longer running loses it.
    m_lock.setStaleLockTime(0);
}

DataFolderLock::Outcome DataFolderLock::tryLock() {
    if (m_lock.tryLock(0))
        return Outcome::Held;
    if (m_lock.error() != QLockFile::LockFailedError) {
        qDebug().noquote() << "Cannot lock the data folder, error" << m_lock.error();
        return Outcome::Held;
    }
    qint64 process = 0;
    QString computer;
    QString application;
    // An unreadable lock or one without a computer name counts as a copy running here, so no
    // takeover is offered for it.
    if (!m_lock.getLockInfo(&process, &computer, &application) || computer.isEmpty() ||
        computer.compare(thisComputer(), Qt::CaseInsensitive) == 0)
        return Outcome::HeldByRunningCopy;
    m_otherComputer = computer;
    m_since = QFileInfo(m_fileName).lastModified();
    return Outcome::HeldByOtherComputer;
}

bool DataFolderLock::takeOver() {
    // Refused while the other copy still has the file open, where the file system tells.
    if (!m_lock.removeStaleLockFile())
        qDebug().noquote() << "Cannot remove the lock of" << m_otherComputer;
    // Tried even when the removal failed, as the other copy may have released the lock meanwhile.
    return tryLock() == Outcome::Held;
}

QString DataFolderLock::heldByOtherComputer() const {
    // The three values go in with one arg() call, so a "%2" inside a computer name would not be
    // replaced in turn.
    return QStringLiteral(
               "La cartella dati di Orvane Mobile risulta in uso sul computer \"%1\" dal %2 alle %3.\n"
               "Se su quel computer l'applicazione non è aperta (per esempio perché si è chiusa per un "
               "errore), puoi prendere in carico la cartella dati e continuare su questo computer.\n"
               "Confermi che Orvane Mobile non è in esecuzione sul computer \"%1\"?")
        .arg(m_otherComputer, m_since.toString(QStringLiteral("dd/MM/yyyy")),
             m_since.toString(QStringLiteral("HH:mm")));
}

QString DataFolderLock::takeOverFailed() const {
    return QStringLiteral(
               "Non è stato possibile prendere in carico la cartella dati: risulta ancora in uso sul "
               "computer \"%1\".\n"
               "Chiudi Orvane Mobile su quel computer, poi avvia di nuovo l'applicazione.")
        .arg(m_otherComputer);
}
