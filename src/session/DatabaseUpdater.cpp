/*
 * Brings the server's data into the open company database: a compressed file is downloaded,
 * unpacked on a worker, attached to a write transaction and merged. updateDatabaseFromServer is
 * the road with a user interface, while the synchroniser calls fetchAndSync directly for the stock
 * balances. Both pass through RunningMerge, which admits one run at a time and ties it to the
 * database that was open when it began. Settings held in memory change only after the commit.
 */
#include "session/DatabaseUpdater.h"

#include "api/CancelToken.h"
#include "api/OrvanePlusApi.h"
#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/JsonExtension.h"
#include "core/OVDateTime.h"
#include "core/UserMessage.h"
#include "core/ViewContext.h"
#include "data/GzipDecoder.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/ParamsLocal.h"
#include "data/RunOnWorker.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "data/TemporaryDatabaseFile.h"

#include <QDebug>
#include <QFile>
#include <stdexcept>

namespace {
const QString alreadyRunning = QStringLiteral("Sincronizzazione dati già avviata");
const QString receiveFailure =
    QStringLiteral("Si è verificato un problema durante la ricezione dei dati dal server");
const QString pendingRecords = QStringLiteral(
    "Impossibile procedere con l'aggiornamento dei dati. Ci sono ancora dati in sospeso da inviare.");
const QString genericFailure =
    QStringLiteral("Qualcosa è andato storto.\nVerifica la connessione a internet e riprova.");

DatabaseUpdater::PendingRecordsCheck& pendingRecordsCheck() {
    static DatabaseUpdater::PendingRecordsCheck check;
    return check;
}

// A download and its merge, from start to end, tied to the company database open when they started:
// closing that database cancels the download, and the merge never runs on another one.
class RunningMerge {
public:
    RunningMerge() {
        // Throws before anything is registered. The destructor does not run for an object whose
        // constructor threw, so the run already going on keeps its registration.
        if (running)
            throw UserMessage(alreadyRunning);
        // Fetched before the registration: if this threw afterwards, no destructor would clear the
        // pointer and every later update would be refused.
        connection = OVMDatabase::dbEx();
        running = this;
        // Queued: the download ends from the event loop, not inside the caller of close().
        QObject::connect(connection.get(), &SqliteConnection::closing, &token, &CancelToken::cancel,
                         Qt::QueuedConnection);
    }
    ~RunningMerge() {
        // Clears only its own registration, since forget may have dropped it and another run may
        // have taken its place.
        if (running == this)
            running = nullptr;
    }
    RunningMerge(const RunningMerge&) = delete;
    RunningMerge& operator=(const RunningMerge&) = delete;

    // Throws when the company was left since the start.
    void ensureCurrent() const {
        // The token alone is not enough, because its cancellation is queued and may not have
        // arrived yet. Comparing the connections and testing that this one is open shows a closed
        // or changed company at once.
        if (token.isCancelled() || OVMDatabase::db() != connection || !connection->isOpen())
            throw std::runtime_error("The company was left during the data update");
    }

    static bool idle() { return running == nullptr; }
    static void forget() { running = nullptr; }

    std::shared_ptr<SqliteConnection> connection;
    CancelToken token;

private:
    static inline RunningMerge* running = nullptr;
};

DatabaseMerge::Mode modeOf(bool backgroundSync, bool total) {
    // A background run wins over total: with both set the mode is Background.
    if (backgroundSync)
        return DatabaseMerge::Mode::Background;
    return total ? DatabaseMerge::Mode::Full : DatabaseMerge::Mode::Incremental;
}

void runMerge(SqliteTransaction* transaction, DatabaseMerge::Mode mode) {
    DatabaseMerge::run(*transaction, mode);
}

// The commit of a large merge writes and checkpoints a lot: it stays off the main thread too.
void commit(SqliteTransaction* transaction) {
    transaction->commit();
}

// The compressed download is mapped, not read into memory.
void decompress(const QString& compressedFile, const QString& fileName) {
    QFile compressed(compressedFile);
    if (!compressed.open(QIODevice::ReadOnly))
        throw std::runtime_error(compressed.errorString().toStdString());
    const qint64 size = compressed.size();
    // An empty file cannot be mapped, so it goes on as an empty array; a null mapping counts as an
    // error only when the size is above zero.
    const uchar* mapped = size > 0 ? compressed.map(0, size) : nullptr;
    if (size > 0 && !mapped)
        throw std::runtime_error(compressed.errorString().toStdString());
    // fromRawData does not copy, so the mapping, and with it the open file, must last until the
    // decompression returns.
    GzipDecoder::decompressToFile(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size),
                                  fileName);
}

// The stock refresh takes the server's new balance version and notes its time, in the merge's
// transaction; the device's current settings follow once that transaction has committed.
QCoro::Task<std::optional<ParamsLocal>> mergeDeviceSettings(SqliteTransaction& transaction) {
    // Needs the download still attached to the transaction. Gives none when there are no current
    // settings or when the download has no ParamsLocal table or no row in it; the merge then
    // commits without changing them.
    const auto current = ParamsLocal::current();
    if (!current ||
        DatabaseMerge::columns(transaction, DatabaseMerge::downloadSchema, QStringLiteral("ParamsLocal"))
            .isEmpty())
        co_return std::nullopt;
    const auto first = transaction.selectFirst(
        QStringLiteral("SELECT * FROM %1.ParamsLocal").arg(DatabaseMerge::downloadSchema));
    if (!first)
        co_return std::nullopt;
    ParamsLocal updated = *current;
    // When the download lacks the field the present version stays: with 12 stored and no value
    // received, 12 is saved again.
    updated.syncVersionSaldiMag =
        JsonExtension(*first).toInt(QStringLiteral("syncVersionSaldiMag"), current->syncVersionSaldiMag);
    updated.updateDataSaldiMag = OVDateTime::now();
    co_await updated.save(&transaction);
    co_return updated;
}

qint64 syncVersionToAsk(bool total) {
    const auto params = Params::current();
    // A total update asks from 0 whatever is stored: with syncVersion 41, total gives 0 and an
    // ordinary update gives 41. Without parameters it is 0 as well.
    return total || !params ? 0 : params->syncVersion;
}

// The parameters (and with them the ERP client) are read again from the merged table.
QCoro::Task<> reopenParams() {
    auto opening = Params::open(std::nullopt);
    co_await std::move(opening);
}

void applyDeviceSettings(const ParamsLocal& merged) {
    const auto current = ParamsLocal::current();
    // The commit was awaited, so another company's settings may be current by now; the identifier
    // keeps these values from reaching them.
    if (!current || current->uniqueId != merged.uniqueId)
        return;
    // Only the two balance fields are copied, so other settings changed in memory during the merge
    // are kept.
    current->syncVersionSaldiMag = merged.syncVersionSaldiMag;
    current->updateDataSaldiMag = merged.updateDataSaldiMag;
}
} // namespace

QCoro::Task<bool> DatabaseUpdater::updateDatabaseFromServer(ViewContext& context, bool total, bool force,
                                                            bool downloadImages, bool fromDrawer) {
    context.beginWaiting(QStringLiteral("Aggiornamento dati..."));
    std::optional<QString> pending;
    std::optional<QString> failure;
    try {
        // force skips the question about unsent records. Otherwise one waiting record is enough to
        // stop the update, and its description goes into the toast.
        if (!force) {
            auto checking = recordWaitingToBeSent();
            pending = co_await std::move(checking);
        }
        if (!pending)
            co_await fetchAndSync(false, syncVersionToAsk(total), total);
    } catch (const DatabaseInvalidError& error) {
        // The user gets the generic message here, and the error's own text goes only to the debug
        // output.
        qDebug().noquote() << "Data update failed:" << error.text();
        failure = genericFailure;
    } catch (const UserMessage& error) {
        qDebug().noquote() << "Data update failed:" << error.text();
        failure = error.text();
    } catch (const std::exception& error) {
        qDebug().noquote() << "Data update failed:" << error.what();
        failure = genericFailure;
    }
    context.endWaiting();
    if (pending)
        context.toastError(pendingRecords + QLatin1Char('\n') + *pending);
    else if (failure)
        context.toastError(*failure);
    // Done after a refusal or a failure too, and before the event below, so listeners to
    // DatabaseUpdated find the parameters already read again.
    co_await reopenParams();
    if (pending || failure)
        co_return false;
    eventbus().fire(DatabaseUpdated{});
    if (fromDrawer && !downloadImages)
        co_await showDone(context);
    co_return true;
}

QCoro::Task<> DatabaseUpdater::fetchAndSync(bool backgroundSync, qint64 syncVersion, bool total) {
    // Registered before the first suspension, so a second call made meanwhile throws at this line.
    // It is declared before the file and therefore outlives it: the temporary file is gone before
    // another run may begin.
    RunningMerge run;
    const TemporaryDatabaseFile file;
    // Each task is made before it is awaited: GCC 12 destroys the temporaries of a co_await expression
    // (here the file name arguments) twice.
    auto downloading = download(syncVersion, backgroundSync, file, &run.token);
    co_await std::move(downloading);
    // The company may have been left during the download. The merge below also gets the connection
    // kept at the start, not whichever is open now.
    run.ensureCurrent();
    auto merging = merge(run.connection, file.fileName(), modeOf(backgroundSync, total));
    co_await std::move(merging);
}

// The file and the token belong to the frame of fetchAndSync, which awaits this task, so the
// reference and the pointer stay valid throughout.
QCoro::Task<> DatabaseUpdater::download(qint64 syncVersion, bool backgroundSync,
                                        const TemporaryDatabaseFile& file, CancelToken* cancel) {
    const QString compressed = file.downloadFileName();
    const QString decompressed = file.fileName();
    try {
        auto fetching = OrvanePlusApi::getDatabase(int(syncVersion), backgroundSync, compressed, cancel);
        if (!co_await std::move(fetching))
            throw std::runtime_error("No answer from the server");
        auto decompression =
            runOnWorker([compressed, decompressed] { decompress(compressed, decompressed); });
        co_await std::move(decompression);
        // Once unpacked the compressed copy is no longer needed, so it does not take up disk space
        // during the merge.
        QFile::remove(compressed);
    } catch (const UserMessage& error) {
        qDebug().noquote() << "Download failed:" << error.text();
        // Whatever the cause, cancelling included, the caller gets one message fit for the user;
        // the real reason goes to the debug output.
        throw UserMessage(receiveFailure);
    } catch (const std::exception& error) {
        qDebug().noquote() << "Download failed:" << error.what();
        throw UserMessage(receiveFailure);
    }
}

// Merges a file that is already on disk into the database open at the time of the call. It
// downloads nothing and makes no RunningMerge itself.
QCoro::Task<> DatabaseUpdater::mergeDownloadedFile(QString fileName, DatabaseMerge::Mode mode) {
    return merge(OVMDatabase::dbEx(), std::move(fileName), mode);
}

// The order matters: merge, device settings, commit, and only then the settings in memory. An
// exception at any step skips those after it, so memory never gets ahead of the database.
QCoro::Task<> DatabaseUpdater::merge(std::shared_ptr<SqliteConnection> connection, QString fileName,
                                     DatabaseMerge::Mode mode) {
    // The download stays attached exactly as long as the transaction: no other one sees it.
    auto beginning =
        connection->transaction(SqliteConnection::TransactionKind::Immediate,
                                SqliteConnection::Attachment{fileName, DatabaseMerge::downloadSchema});
    const auto transaction = co_await std::move(beginning);
    // The worker gets a plain pointer; the transaction stays owned by this frame, which is
    // suspended until the worker has finished.
    SqliteTransaction* running = transaction.get();
    co_await runOnWorker([running, mode] { runMerge(running, mode); });
    std::optional<ParamsLocal> deviceSettings;
    if (mode == DatabaseMerge::Mode::Background)
        deviceSettings = co_await mergeDeviceSettings(*transaction);
    co_await runOnWorker([running] { commit(running); });
    if (deviceSettings)
        applyDeviceSettings(*deviceSettings);
}

QCoro::Task<> DatabaseUpdater::showDone(ViewContext& context) {
    auto dialog = context.commonDialog(QStringLiteral("Dati aggiornati ricevuti con successo"),
                                       QStringLiteral("Aggiornamento dati"), QStringLiteral("OK"));
    co_await std::move(dialog);
}

bool DatabaseUpdater::isIdle() {
    // Covers the download as well as the merge. The synchroniser drops its pass while this is
    // false.
    return RunningMerge::idle();
}

void DatabaseUpdater::setPendingRecordsCheck(PendingRecordsCheck check) {
    pendingRecordsCheck() = std::move(check);
}

QCoro::Task<std::optional<QString>> DatabaseUpdater::recordWaitingToBeSent() {
    // With no check registered nothing counts as waiting, and the update goes ahead.
    if (!pendingRecordsCheck())
        co_return std::nullopt;
    auto checking = pendingRecordsCheck()();
    co_return co_await std::move(checking);
}

void DatabaseUpdater::resetForTests() {
    RunningMerge::forget();
    pendingRecordsCheck() = nullptr;
}
