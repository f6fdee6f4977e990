/*
 * Takes an application update through separate stages: fetching the archive, handing it to an
 * external updater and exiting, and clearing what is left over afterwards. The stages share
 * nothing in memory: install gets the archive's path from its caller, and clean goes by a marker
 * file beside the executable. Every exit passes through one replaceable handler.
 */
#include "session/AppUpgrade.h"

#include "api/CancelToken.h"
#include "api/CloudApi.h"
#include "core/AppPaths.h"
#include "core/UserMessage.h"
#include "core/ViewContext.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {
const QString kLeftoverSuffix = QStringLiteral(".deleteme");

// The handler is a function-local static, made at its first use, so setting it does not depend on
// the order in which static objects are initialised.
AppUpgrade::ExitHandler& exitHandler() {
    static AppUpgrade::ExitHandler handler;
    return handler;
}

void exitApplication(int code) {
    if (exitHandler())
        exitHandler()(code);
    else
        QCoreApplication::exit(code);
}

// isDir also answers true for a link to a directory, so links and junctions are ruled out one by
// one.
bool isRealDirectory(const QFileInfo& entry) {
    return entry.isDir() && !entry.isSymLink() && !entry.isJunction();
}

void removeEntry(const QFileInfo& entry) {
    // removeRecursively deletes links it meets, never what they point to.
    const bool removed =
        isRealDirectory(entry) ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
    if (!removed)
        qWarning() << "Could not remove the update leftover" << entry.filePath();
}

// Links are not followed: whatever they point to inside the directory is reached on its own path,
// and nothing outside it is ever touched.
void removeLeftovers(const QString& directory) {
    const QFileInfoList entries =
        QDir(directory).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // A directory with the suffix goes whole and is not searched first; only other real
        // directories are entered.
        if (entry.fileName().endsWith(kLeftoverSuffix))
            removeEntry(entry);
        else if (isRealDirectory(entry))
            removeLeftovers(entry.filePath());
    }
}
} // namespace

QCoro::Task<std::optional<QString>> AppUpgrade::download(ViewContext& context) {
    // The token is declared before the dialog because the cancel callback refers to it: locals go
    // in reverse order, so the dialog is gone before the token.
    CancelToken token;
    auto dialog = context.openProgressDialog(QStringLiteral("Download aggiornamento"),
                                             QStringLiteral("ANNULLA"), [&token] { token.cancel(); });
    QString failure;
    try {
        co_return co_await CloudApi::downloadUpdate(
            token, [shown = dialog.get()](qint64 received, qint64 total) {
                // A total that is unknown or zero shows as no progress and avoids the division; 50
                // bytes of 200 show as 0.25.
                shown->setProgress(total < 1 ? 0.0 : double(received) / double(total));
            });
    } catch (const UserMessage& e) {
        failure = e.text();
    }
    dialog.reset();
    qDebug().noquote() << failure;
    context.toast(failure);
    co_return std::nullopt;
}

QCoro::Task<> AppUpgrade::install(ViewContext& context, QString archivePath) {
    context.beginWaiting(QStringLiteral("Installazione aggiornamento"));
    const QString directory = AppPaths::executableDir();
    const QString updater = QDir(directory).filePath(QStringLiteral("updater.exe"));
    // The archive is the updater's only argument; no shell stands in between.
    if (!QProcess::startDetached(updater, {QDir::toNativeSeparators(archivePath)}, directory))
        qWarning() << "The updater could not be started";
    co_await QCoro::sleepFor(std::chrono::seconds(1));
    exitApplication(0);
}

void AppUpgrade::clean() {
    const QDir directory(AppPaths::executableDir());
    const QString marker = directory.filePath(QStringLiteral("_updated"));
    if (!QFileInfo::exists(marker))
        return;
    // The marker goes after the leftovers, so a clean-up that is interrupted starts again at the
    // next call.
    removeLeftovers(directory.absolutePath());
    if (!QFile::remove(marker))
        qWarning() << "Could not remove the update marker";
}

void AppUpgrade::setExitHandler(ExitHandler handler) {
    exitHandler() = std::move(handler);
}
