#include "session/DatabaseUpdater.h"

#include "api/OrvanePlusApi.h"
#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/JsonExtension.h"
#include "core/OVDateTime.h"
#include "core/UserMessage.h"
#include "core/ViewContext.h"
#include "data/AttachedDatabase.h"
#include "data/GzipDecoder.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/ParamsLocal.h"
#include "data/RunOnWorker.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "data/TemporaryDatabaseFile.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <stdexcept>

namespace {
bool idle = true;
DatabaseUpdater::PendingRecordsCheck& pendingRecordsCheck() {
    static DatabaseUpdater::PendingRecordsCheck check;
    return check;
}

const QString alreadyRunning = QStringLiteral("Sincronizzazione dati già avviata");
const QString receiveFailure =
    QStringLiteral("Si è verificato un problema durante la ricezione dei dati dal server");
const QString pendingRecords = QStringLiteral(
    "Impossibile procedere con l'aggiornamento dei dati. Ci sono ancora dati in sospeso da inviare.");
const QString genericFailure =
    QStringLiteral("Qualcosa è andato storto.\nVerifica la connessione a internet e riprova.");

// Marks a merge as running for as long as it lives.
class RunningMerge {
public:
    RunningMerge() {
        if (!idle)
            throw UserMessage(alreadyRunning);
        idle = false;
    }
    ~RunningMerge() { idle = true; }
    RunningMerge(const RunningMerge&) = delete;
    RunningMerge& operator=(const RunningMerge&) = delete;
};

DatabaseMerge::Mode modeOf(bool backgroundSync, bool total) {
    if (backgroundSync)
        return DatabaseMerge::Mode::Background;
    return total ? DatabaseMerge::Mode::Full : DatabaseMerge::Mode::Incremental;
}

// ATTACH is refused inside a transaction, so it waits for the running one (if any) to end.
QCoro::Task<> noTransactionRunning(std::shared_ptr<SqliteConnection> connection) {
    while (connection->inTransaction())
        co_await qCoro(connection.get(), &SqliteConnection::transactionEnded);
}

void runMerge(SqliteTransaction* transaction, DatabaseMerge::Mode mode) {
    DatabaseMerge::run(*transaction, mode);
}

void decompress(const QByteArray& compressed, const QString& fileName) {
    GzipDecoder::decompressToFile(compressed, fileName);
}

// The stock refresh takes the server's new balance version and notes its time, in the merge's
// transaction; the device's current settings follow once that transaction has committed.
QCoro::Task<std::optional<ParamsLocal>> mergeDeviceSettings(SqliteTransaction& transaction) {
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
    updated.syncVersionSaldiMag =
        JsonExtension(*first).toInt(QStringLiteral("syncVersionSaldiMag"), current->syncVersionSaldiMag);
    updated.updateDataSaldiMag = OVDateTime::now();
    co_await updated.save(&transaction);
    co_return updated;
}

qint64 syncVersionToAsk(bool total) {
    const auto params = Params::current();
    return total || !params ? 0 : params->syncVersion;
}

// The parameters (and with them the ERP client) are read again from the merged table.
QCoro::Task<> reopenParams() {
    auto opening = Params::open(std::nullopt);
    co_await std::move(opening);
}

void applyDeviceSettings(const ParamsLocal& merged) {
    const auto current = ParamsLocal::current();
    if (!current || current->uniqueId != merged.uniqueId)
        return;
    current->syncVersionSaldiMag = merged.syncVersionSaldiMag;
    current->updateDataSaldiMag = merged.updateDataSaldiMag;
}
} // namespace

QCoro::Task<bool> DatabaseUpdater::updateDatabaseFromServer(ViewContext& context, bool total, bool force,
                                                            bool downloadImages, bool fromDrawer) {
    context.beginWaiting(QStringLiteral("Aggiornamento dati..."));
    bool pending = false;
    std::optional<QString> failure;
    try {
        pending = !force && co_await recordsWaitToBeSent();
        if (!pending)
            co_await fetchAndSync(false, syncVersionToAsk(total), total);
    } catch (const DatabaseInvalidError& error) {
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
        context.toastError(pendingRecords);
    else if (failure)
        context.toastError(*failure);
    co_await reopenParams();
    if (pending || failure)
        co_return false;
    eventbus().fire(DatabaseUpdated{});
    if (fromDrawer && !downloadImages)
        co_await showDone(context);
    co_return true;
}

QCoro::Task<> DatabaseUpdater::fetchAndSync(bool backgroundSync, qint64 syncVersion, bool total) {
    const RunningMerge running;
    const TemporaryDatabaseFile file;
    // Each task is made before it is awaited: GCC 12 destroys the temporaries of a co_await expression
    // (here the file name arguments) twice.
    auto downloading = download(syncVersion, backgroundSync, file.fileName());
    co_await std::move(downloading);
    auto merging = mergeDownloadedFile(file.fileName(), modeOf(backgroundSync, total));
    co_await std::move(merging);
}

QCoro::Task<> DatabaseUpdater::download(qint64 syncVersion, bool backgroundSync, QString fileName) {
    std::optional<QByteArray> answer;
    try {
        answer = co_await OrvanePlusApi::getDatabase(int(syncVersion), backgroundSync);
        if (!answer)
            throw std::runtime_error("No answer from the server");
        auto decompression =
            runOnWorker([compressed = *answer, fileName] { decompress(compressed, fileName); });
        co_await std::move(decompression);
    } catch (const UserMessage& error) {
        qDebug().noquote() << "Download failed:" << error.text();
        throw UserMessage(receiveFailure);
    } catch (const std::exception& error) {
        qDebug().noquote() << "Download failed:" << error.what();
        throw UserMessage(receiveFailure);
    }
}

QCoro::Task<> DatabaseUpdater::mergeDownloadedFile(QString fileName, DatabaseMerge::Mode mode) {
    const auto connection = OVMDatabase::dbEx();
    auto otherTransaction = noTransactionRunning(connection);
    co_await std::move(otherTransaction);
    // Nothing suspends from here to the transaction's start, so no other transaction slips in between.
    const AttachedDatabase download(connection, fileName, DatabaseMerge::downloadSchema);
    const auto transaction = co_await connection->transaction();
    SqliteTransaction* running = transaction.get();
    co_await runOnWorker([running, mode] { runMerge(running, mode); });
    std::optional<ParamsLocal> deviceSettings;
    if (mode == DatabaseMerge::Mode::Background)
        deviceSettings = co_await mergeDeviceSettings(*transaction);
    transaction->commit();
    if (deviceSettings)
        applyDeviceSettings(*deviceSettings);
}

QCoro::Task<> DatabaseUpdater::showDone(ViewContext& context) {
    auto dialog = context.commonDialog(QStringLiteral("Dati aggiornati ricevuti con successo"),
                                       QStringLiteral("Aggiornamento dati"), QStringLiteral("OK"));
    co_await std::move(dialog);
}

bool DatabaseUpdater::isIdle() {
    return idle;
}

void DatabaseUpdater::setPendingRecordsCheck(PendingRecordsCheck check) {
    pendingRecordsCheck() = std::move(check);
}

QCoro::Task<bool> DatabaseUpdater::recordsWaitToBeSent() {
    if (!pendingRecordsCheck())
        co_return false;
    co_return co_await pendingRecordsCheck()();
}

void DatabaseUpdater::resetForTests() {
    idle = true;
    pendingRecordsCheck() = nullptr;
}
