#pragma once

#include "api/CloudApiSearchByPartitaIVAResult.h"
#include "api/CloudApiTunnelResult.h"
#include "api/CloudApiUpdatesResult.h"
#include "api/CloudConfig.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <functional>
#include <optional>

class CancelToken;
class QNetworkReply;
class QNetworkRequest;

// The client of the maker's cloud service: device login, registry lookup by VAT number, tunnel
// version of a host, update check and download, backup upload. One instance serves the whole run;
// the static operations work on it.
class CloudApi : public QObject {
    Q_OBJECT
public:
    using ProgressCallback = std::function<void(qint64 received, qint64 total)>;

    ~CloudApi() override;

    // The global instance; none before initialize.
    static CloudApi* instance();
    // Replaces the global instance with a new one and starts its login without waiting for it.
    static void initialize();
    // Drops the global instance; what it still has in flight ends as failed.
    static void finalize();

    static QCoro::Task<CloudApiSearchByPartitaIVAResult> searchByPartitaIVA(QString partitaIVA);
    static QCoro::Task<CloudApiTunnelResult> tunnelInfo(std::optional<QString> host);
    static QCoro::Task<CloudApiUpdatesResult> updatesInfo();
    // Whether the service has a newer build; false also when it cannot be asked.
    static QCoro::Task<bool> checkForUpdates();
    // The downloaded archive, or none when cancelled; throws the Italian text on failure.
    static QCoro::Task<std::optional<QString>> downloadUpdate(CancelToken& token, ProgressCallback progress);
    // Uploads the zipped company database of the installation `matricola`; throws the Italian text on
    // failure.
    static QCoro::Task<> orvback(QString filePath, QString matricola);
    // Where the update archive is written.
    static QString updateArchivePath();

    // Never fails: a failed login leaves the previous state.
    QCoro::Task<> login();
    // Logs in (without joining a login already running) when there is no valid token.
    QCoro::Task<bool> checkLogin();
    bool isLoggedIn() const;

private:
    explicit CloudApi(CloudConfig config);

    template <typename Result>
    static QCoro::Task<Result> fetchResult(QString path, int timeoutMs, bool needsLogin);
    static QCoro::Task<QPointer<CloudApi>> loggedInInstance();

    void _createSocket();
    QList<QPair<QByteArray, QByteArray>> _defaultHeader() const;
    QNetworkRequest request(const QString& path, int timeoutMs) const;
    QCoro::Task<QByteArray> _get(QString path, int timeoutMs);
    QCoro::Task<QJsonObject> _post(QString path, QJsonObject body);
    // The SHA-256 of what was written, or none when cancelled; a partial file is removed.
    QCoro::Task<std::optional<QByteArray>> _download(QString path, QString targetPath, CancelToken& token,
                                                     ProgressCallback progress);
    QCoro::Task<> _upload(QString path, QString filePath);
    void verifyArchive(const QByteArray& sha256) const;
    void abortTransfers();

    CloudConfig m_config;
    QNetworkAccessManager m_manager;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_loginTimeMs = -1;
    std::optional<QString> m_token;
    qint64 m_durationMs = 0;
    std::optional<QString> m_archiveSha256;
    bool m_closing = false;
};
