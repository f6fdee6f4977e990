#pragma once

#include <QString>

// The tunnel base domain, a value the deployment provides in the [deployment] section of the
// settings file. It is read once, at its first use after start (or after reload), and never built
// into the code.
class DeploymentSettings {
public:
    // The domain under which the tunnel service publishes the companies' hosts.
    static QString tunnelBaseDomain();

    // Reads the settings file again at the next use (tests).
    static void reload();
};
