#pragma once

#include <QString>
#include <QUrl>

// Where the cloud service is and how this application identifies itself to it. The values come
// from the deployment settings and are never written to any output.
class CloudConfig {
public:
    // The API address, path included ("https://host/api2"); empty when missing or not acceptable.
    QUrl baseUrl;
    QString clientToken;
    QString loginPassword;

    // Reads the "deployment" group of the settings file.
    static CloudConfig load();

    // HTTPS anywhere; plain HTTP only on the loopback interface (local test services).
    static bool isAcceptableAddress(const QUrl& url);

    bool isConfigured() const { return !baseUrl.isEmpty(); }
};
