#pragma once

#include <QString>

// Values the deployment provides in the [deployment] section of the settings file, never built into
// the code. The tunnel base domain is read once, at its first use after start (or after reload).
class DeploymentSettings {
public:
    // The domain under which the tunnel service publishes the companies' hosts.
    static QString tunnelBaseDomain();

    // The maker's web address shown in the version and "powered by" captions; empty when not set.
    static QString makerWebAddress();
    // The maker's company name and e-mail address shown in the settings; empty when not set.
    static QString makerName();
    static QString makerEmail();

    // Reads the settings file again at the next use (tests).
    static void reload();
};
