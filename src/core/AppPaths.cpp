/*
 * Picks each directory by one test: with a root set, a fixed subfolder of it, created on demand;
 * without one, the location that Qt gives. The root is a single shared string, so changing it
 * redirects the calls that follow, not paths already handed out.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString& rootFolder() {
    // The environment variable is read once, at the first call; later changes to it go unseen.
    static QString value = qEnvironmentVariable("ORVANE_MOBILE_ROOT");
    return value;
}

QString underRoot(const QString& name) {
    const QString path = QDir(rootFolder()).filePath(name);
    QDir().mkpath(path);
    return path;
}
} // namespace

QString AppPaths::executableDir() {
    if (!rootFolder().isEmpty())
        return underRoot(QStringLiteral("bin"));
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::tempDir() {
    if (!rootFolder().isEmpty())
        return underRoot(QStringLiteral("tmp"));
    return QDir::tempPath();
}

QString AppPaths::appDataDir() {
    if (!rootFolder().isEmpty())
        return underRoot(QStringLiteral("appdata"));
    // Qt only names this folder; it may not exist yet, unlike the one under a root.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString AppPaths::documentsDir() {
    if (!rootFolder().isEmpty())
        return underRoot(QStringLiteral("documents"));
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString AppPaths::preferencesFile() {
    if (!rootFolder().isEmpty())
        return QDir(underRoot(QStringLiteral("config"))).filePath(QStringLiteral("orvane-mobile.ini"));
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("orvane-mobile.ini"));
}

void AppPaths::setRootForTests(const QString& root) { rootFolder() = root; }

// Leaves the root empty and does not read the environment variable again, so Qt's locations apply
// from here on.
void AppPaths::reset() { rootFolder().clear(); }
