#include "session/DatabaseBackup.h"

#include "api/CloudApi.h"
#include "core/AppPaths.h"
#include "core/PrefManager.h"
#include "core/UserMessage.h"
#include "core/ViewContext.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/RunOnWorker.h"
#include "data/SqliteConnection.h"

#include <JlCompress.h>
#include <QDir>
#include <QFile>
#include <exception>

namespace {
const QString problem = QStringLiteral("Si è verificato un problema");

QString archivePath(const QString& tempDir, const QString& companyPath) {
    return QDir(tempDir).filePath(QStringLiteral("database_") + companyPath + QStringLiteral(".zip"));
}

QCoro::Task<> zipAndUpload(QString tempDir, QString databaseFile, QString companyPath, QString matricola) {
    auto zipping = runOnWorker([tempDir, databaseFile, companyPath] {
        if (!DatabaseBackup::compressDatabase(tempDir, databaseFile, companyPath))
            throw UserMessage(problem);
    });
    co_await std::move(zipping);
    auto sending = CloudApi::orvback(archivePath(tempDir, companyPath), matricola);
    co_await std::move(sending);
}

QCoro::Task<bool> backup() {
    const auto params = Params::current();
    const auto& company = PrefManager::currentCompany();
    if (!params || !company)
        throw UserMessage(problem);
    const QString tempDir = AppPaths::tempDir();
    const QString companyPath = company->path();
    const QString databaseFile = OVMDatabase::dbEx()->fileName();
    std::exception_ptr failure;
    try {
        auto sending = zipAndUpload(tempDir, databaseFile, companyPath, params->matricola);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    QFile::remove(archivePath(tempDir, companyPath));
    if (failure)
        std::rethrow_exception(failure);
    co_return true;
}
} // namespace

QCoro::Task<> DatabaseBackup::sendDatabaseWithUI(ViewContext& context) {
    auto sending = waitingDialog(context, backup(), problem);
    if (co_await std::move(sending))
        context.toastSuccess(QStringLiteral("Archivio dati inviato con successo"));
}

std::optional<QString> DatabaseBackup::compressDatabase(const QString& tempDir, const QString& databaseFile,
                                                        const QString& companyPath) {
    const QString archive = archivePath(tempDir, companyPath);
    if (!JlCompress::compressFile(archive, databaseFile))
        return std::nullopt;
    return archive;
}
