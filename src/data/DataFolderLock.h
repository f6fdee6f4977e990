#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>

// One running copy of the application per data folder, the folder of the company databases: a second
// copy on the same databases would remove the first one's download in progress at start-up and put back
// to send the records the first one is uploading, which would then reach the server twice. The lock is
// held from start-up to exit; the lock of a copy that crashed on this computer is taken over.
// The data folder may be a shared folder (the program's folder, when it can be written), so the lock may
// name another computer. Whether a copy still runs there cannot be told from here: QLockFile never takes
// such a lock over by itself, and only the user, having checked that computer, may.
class DataFolderLock {
public:
    static inline const QString alreadyRunning = QStringLiteral(
        "Orvane Mobile è già in esecuzione con questa cartella dati.\n"
        "Usa la finestra già aperta, oppure chiudila prima di avviare di nuovo l'applicazione.");

    enum class Outcome {
        Held,                // this run holds the data folder
        HeldByRunningCopy,   // a copy running on this computer holds it
        HeldByOtherComputer, // the lock names another computer
    };

    DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the data folder for this run unless another copy's lock holds it. A lock that cannot be
    // written for any other reason is reported in the debug output and does not stop the start: the
    // databases beside it could not be written either, which the application reports when it opens them.
    Outcome tryLock();
    // After the user confirmed that the application does not run on the computer the lock names: removes
    // that lock and takes the folder. False when the folder is still held.
    bool takeOver();

    // The question asked when the lock names another computer: which one, and since when.
    QString heldByOtherComputer() const;
    // What is said when the folder could not be taken over.
    QString takeOverFailed() const;

private:
    QString m_fileName;
    QLockFile m_lock;
    QString m_otherComputer;
    QDateTime m_since;
};
