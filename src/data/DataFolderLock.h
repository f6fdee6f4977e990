#pragma once

#include <QLockFile>
#include <QString>

// One running copy of the application per data folder, the folder of the company databases: a second
// copy on the same databases would remove the first one's download in progress at start-up and put back
// to send the records the first one is uploading, which would then reach the server twice. The lock is
// held from start-up to exit; the lock of a copy that crashed is taken over.
class DataFolderLock {
public:
    static inline const QString alreadyRunning = QStringLiteral(
        "Orvane Mobile è già in esecuzione con questa cartella dati.\n"
        "Usa la finestra già aperta, oppure chiudila prima di avviare di nuovo l'applicazione.");

    DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // False while another running copy holds the data folder. A lock that cannot be written for any other
    // reason is reported in the debug output and does not stop the start: the databases beside it could
    // not be written either, which the application reports when it opens them.
    bool tryLock();

private:
    QLockFile m_lock;
};
