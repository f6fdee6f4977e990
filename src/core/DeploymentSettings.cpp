/*
 * Reads deployment values from the settings file. The tunnel domain is kept after its first read
 * until reload(), while the maker's values are read from the file at each call.
 */
#include "core/DeploymentSettings.h"

#include "core/AppPaths.h"

#include <QDebug>
#include <QSettings>
#include <optional>

namespace {
// The optional tells "not read yet" from "read but empty", so an unset domain is looked up and
// warned about once, not at every call.
std::optional<QString>& loadedDomain() {
    static std::optional<QString> value;
    return value;
}

QString deploymentText(const QString& key) {
    // Blanks around the value are trimmed, and a missing key gives an empty text.
    const QSettings file(AppPaths::preferencesFile(), QSettings::IniFormat);
    return file.value(QStringLiteral("deployment/") + key).toString().trimmed();
}
} // namespace

QString DeploymentSettings::tunnelBaseDomain() {
    if (!loadedDomain()) {
        const QSettings file(AppPaths::preferencesFile(), QSettings::IniFormat);
        loadedDomain() = file.value(QStringLiteral("deployment/tunnelBaseDomain")).toString().trimmed();
        if (loadedDomain()->isEmpty())
            qWarning() << "deployment/tunnelBaseDomain is not set: remote hosts cannot be reached through "
                          "the tunnel";
    }
    return *loadedDomain();
}

QString DeploymentSettings::makerWebAddress() {
    return deploymentText(QStringLiteral("makerWebAddress"));
}

QString DeploymentSettings::makerName() {
    return deploymentText(QStringLiteral("makerName"));
}

QString DeploymentSettings::makerEmail() {
    return deploymentText(QStringLiteral("makerEmail"));
}

void DeploymentSettings::reload() {
    loadedDomain().reset();
}
