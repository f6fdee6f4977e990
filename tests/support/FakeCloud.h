#pragma once

#include "support/TestHttpPeer.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <optional>

// A local cloud service: device login, registry lookup, tunnel version, update check, update
// download and backup upload under "/api2". Calls other than login and the tunnel version answer
// 401 without the token it issued.
class FakeCloud : public TestHttpPeer {
    Q_OBJECT
public:
    explicit FakeCloud(QObject* parent = nullptr);

    QString apiUrl() const { return baseUrl() + QStringLiteral("/api2"); }
    // Writes the deployment settings that point the client at this service.
    void configureClient() const;

    QString clientToken = QStringLiteral("Tk7#q9!Lm2$Zp4&Rx8*W"); // 20 printable characters
    QString loginPassword = QStringLiteral("Pw3@hV6%nB1^cD");     // 14 characters
    QString issuedToken = QStringLiteral("cloud-token-1");
    // None: the login answer carries no "duration".
    std::optional<qint64> tokenDurationMs = 3600 * 1000;

    // VAT number -> the "data" map of the registry answer; an unknown number gets no "data".
    QHash<QString, QJsonObject> registry;
    // The "data" of the tunnel answer for every host; undefined leaves the key out.
    QJsonValue tunnelData = QJsonObject{{QStringLiteral("version"), 1}};
    // The "data" of the update check; undefined leaves the key out.
    QJsonValue updatesData = 0;
    std::optional<QString> archiveSha256;

    QByteArray archive;
    bool slowDownload = false;          // the archive goes out in small pieces over about a second
    bool downloadWithoutLength = false; // no Content-Length: the body ends with the connection

    std::vector<Request> logins() const { return requestsTo(QStringLiteral("/api2/login")); }

private:
    bool authorized(const Request& request) const;
    Response login(const Request& request) const;
    Response lookup(const Request& request) const;
    Response updatesCheck(const Request& request) const;
    Response updateDownload(const Request& request) const;
};
