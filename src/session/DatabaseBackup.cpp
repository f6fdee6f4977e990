/*
 * Sends a copy of the open company database to the cloud. sendDatabaseWithUI shows the waiting
 * dialog around backup, which makes a private folder, has a worker write and zip a snapshot there,
 * and then uploads the archive.
 */
#include "session/DatabaseBackup.h"

#include "api/CloudApi.h"
#include "core/PrefManager.h"
#include "core/UserMessage.h"
#include "core/ViewContext.h"
#include "data/DatabaseSnapshot.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/RunOnWorker.h"
#include "data/SqliteConnection.h"
#include "session/BackupFolder.h"

#include <JlCompress.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {
const QString problem = QStringLiteral("Si è verificato un problema");

// The archive holds a snapshot of the database as its only entry, named as the database file.
void compressDatabase(const QString& databaseFile, const QString& archive) {
    // The snapshot lies beside the archive under the database's own file name, which becomes the
    // name of the entry in the zip.
    const QString snapshot = QFileInfo(archive).dir().filePath(QFileInfo(databaseFile).fileName());
    DatabaseSnapshot::write(databaseFile, snapshot);
    const bool zipped = JlCompress::compressFile(archive, snapshot);
    // Deleted before the result is looked at, so the uncompressed copy goes whether or not the
    // zipping worked.
    QFile::remove(snapshot);
    if (!zipped)
        throw std::runtime_error("The backup archive could not be written");
}

QCoro::Task<bool> backup() {
    const auto params = Params::current();
    const auto& company = PrefManager::currentCompany();
    if (!params || !company)
        throw UserMessage(problem);
    // Company path, file name and matricola are copied before the first await, so a change of
    // company during the zipping cannot mix two companies in one backup.
    const QString companyPath = company->path();
    const QString databaseFile = OVMDatabase::dbEx()->fileName();
    const QString matricola = params->matricola;
    // Removed with everything in it when the backup ends.
    const BackupFolder folder;
    if (!folder.isValid())
        throw UserMessage(problem);
    const QString archive =
        QDir(folder.path()).filePath(QStringLiteral("database_") + companyPath + QStringLiteral(".zip"));
    auto zipping = runOnWorker([databaseFile, archive] { compressDatabase(databaseFile, archive); });
    co_await std::move(zipping);
    auto sending = CloudApi::orvback(archive, matricola);
    co_await std::move(sending);
    // Never gives false: every failure leaves as an exception, which waitingDialog turns into the
    // error message.
    co_return true;
}
} // namespace

QCoro::Task<> DatabaseBackup::sendDatabaseWithUI(ViewContext& context) {
    auto sending = waitingDialog(context, backup(), problem);
    if (co_await std::move(sending))
        context.toastSuccess(QStringLiteral("Archivio dati inviato con successo"));
}
