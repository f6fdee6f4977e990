#include "core/DeploymentSettings.h"

#include "core/AppPaths.h"

#include <QDebug>
#include <QSettings>
#include <optional>

namespace {
std::optional<QString>& loadedDomain() {
    static std::optional<QString> value;
    return value;
}
} // namespace

QString DeploymentSettings::tunnelBaseDomain() {
    if (!loadedDomain()) {
        const QSettings file(AppPaths::preferencesFile(), QSettings::IniFormat);
        loadedDomain() = file.value(QStringLiteral("deployment/tunnelBaseDomain")).toString().trimmed();
        if (loadedDomain()->isEmpty())
            qWarning() << "deployment/tunnelBaseDomain is not set: remote hosts cannot be reached through the tunnel";
    }
    return *loadedDomain();
}

QString DeploymentSettings::makerWebAddress() {
    const QSettings file(AppPaths::preferencesFile(), QSettings::IniFormat);
    return file.value(QStringLiteral("deployment/makerWebAddress")).toString().trimmed();
}

void DeploymentSettings::reload() {
    loadedDomain().reset();
}
