#pragma once

#include <QString>

// The values a deployment provides in the [deployment] section of the settings file. They are read
// once, at the first use after start (or after reload), and never built into the code.
class DeploymentSettings {
public:
    // The domain under which the tunnel service publishes the companies' hosts.
    static QString tunnelBaseDomain();
    // The device id of the development environment.
    static QString developmentDeviceId();

    // Reads the settings file again (start-up and tests).
    static void reload();
};
