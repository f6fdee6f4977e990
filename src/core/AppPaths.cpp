#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
QString& testRoot() {
    static QString root;
    return root;
}

QString underTestRoot(const QString& name) {
    const QString path = QDir(testRoot()).filePath(name);
    QDir().mkpath(path);
    return path;
}
} // namespace

QString AppPaths::executableDir() {
    if (!testRoot().isEmpty())
        return underTestRoot(QStringLiteral("bin"));
    return QCoreApplication::applicationDirPath();
}

QString AppPaths::tempDir() {
    if (!testRoot().isEmpty())
        return underTestRoot(QStringLiteral("tmp"));
    return QDir::tempPath();
}

QString AppPaths::appDataDir() {
    if (!testRoot().isEmpty())
        return underTestRoot(QStringLiteral("appdata"));
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString AppPaths::documentsDir() {
    if (!testRoot().isEmpty())
        return underTestRoot(QStringLiteral("documents"));
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString AppPaths::preferencesFile() {
    if (!testRoot().isEmpty())
        return QDir(underTestRoot(QStringLiteral("config"))).filePath(QStringLiteral("orvane-mobile.ini"));
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("orvane-mobile.ini"));
}

void AppPaths::setRootForTests(const QString& root) {
    testRoot() = root;
}

void AppPaths::reset() {
    testRoot().clear();
}
