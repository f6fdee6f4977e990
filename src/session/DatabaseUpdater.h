#pragma once

#include "data/DatabaseMerge.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class CancelToken;
class SqliteConnection;
class TemporaryDatabaseFile;
class ViewContext;

// Brings the company's master data from the ERP server: downloads the compressed database, merges it
// into the open company database and cleans up. One merge runs at a time, for the company open when it
// started: leaving that company cancels it, and it never touches another company's database.
class DatabaseUpdater {
public:
    // The record made on the device that still waits to be sent, as the user knows it, with why it has
    // not gone when that is known; none when no record waits.
    using PendingRecordsCheck = std::function<QCoro::Task<std::optional<QString>>()>;

    // The update the user starts, behind the waiting dialog: refused while records wait to be sent
    // (unless `force`), with a toast that names the first of them, full (`total`) or from the parameters'
    // sync version; failures become a red toast.
    // The parameters are reopened afterwards in every case. Gives whether the merge succeeded.
    static QCoro::Task<bool> updateDatabaseFromServer(ViewContext& context, bool total, bool force,
                                                      bool downloadImages = false, bool fromDrawer = false);

    // Downloads the database changed since `syncVersion` and merges it: the background stock refresh
    // with `backgroundSync`, else a full (`total`) or incremental update. Throws UserMessage
    // "Sincronizzazione dati già avviata" while another one runs, UserMessage "Si è verificato un
    // problema durante la ricezione dei dati dal server" when the download fails, and the merge's own
    // failure (after rolling it back).
    static QCoro::Task<> fetchAndSync(bool backgroundSync, qint64 syncVersion, bool total = false);

    // The dialog that tells the update went well; waits until it is closed.
    static QCoro::Task<> showDone(ViewContext& context);

    // False while fetchAndSync runs; the synchroniser starts no pass then.
    static bool isIdle();

    // Set by the synchroniser; without one nothing is taken to wait.
    static void setPendingRecordsCheck(PendingRecordsCheck check);

    // Attaches the downloaded (decompressed) file as "tempDb" and merges it in one transaction whose
    // statements run on a worker, so the interface keeps painting while other database work waits.
    // Detaches again in every outcome; a failure rolls everything back and reaches the caller.
    static QCoro::Task<> mergeDownloadedFile(QString fileName, DatabaseMerge::Mode mode);

    static void resetForTests();

private:
    static QCoro::Task<> download(qint64 syncVersion, bool backgroundSync, const TemporaryDatabaseFile& file,
                                  CancelToken* cancel);
    static QCoro::Task<> merge(std::shared_ptr<SqliteConnection> connection, QString fileName,
                               DatabaseMerge::Mode mode);
    static QCoro::Task<std::optional<QString>> recordWaitingToBeSent();
};
