#include "core/DeploymentSettings.h"

#include "core/AppPaths.h"

#include <QSettings>
#include <optional>

namespace {
struct Values {
    QString tunnelBaseDomain;
    QString developmentDeviceId;
};

std::optional<Values>& loaded() {
    static std::optional<Values> values;
    return values;
}

const Values& values() {
    if (!loaded()) {
        QSettings file(AppPaths::preferencesFile(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("deployment"));
        loaded() = Values{file.value(QStringLiteral("tunnelBaseDomain")).toString(),
                          file.value(QStringLiteral("developmentDeviceId")).toString()};
    }
    return *loaded();
}
} // namespace

QString DeploymentSettings::tunnelBaseDomain() {
    return values().tunnelBaseDomain;
}

QString DeploymentSettings::developmentDeviceId() {
    return values().developmentDeviceId;
}

void DeploymentSettings::reload() {
    loaded().reset();
}
