/*
 * Talks to the cloud service through one network manager and turns its answers into result objects
 * or Italian error texts. The static operations take the global instance, log in first where
 * needed and build their calls with request(), which adds the headers and the bearer token.
 * finish() waits for a reply and checks it, while a download does its own waiting to stream to
 * disk. Coroutines hold the instance through QPointer, since finalize() may destroy it while they
 * are suspended. updatesInfo() stores the digest that downloadUpdate() later compares with the
 * archive.
 */
#include "api/CloudApi.h"

#include "api/CancelToken.h"
#include "api/CloudApiLoginResult.h"
#include "api/ReplyLength.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Globals.h"
#include "core/UserMessage.h"

#include <QCoro/QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QNetworkReply>
#include <algorithm>
#include <stdexcept>

namespace {
// Qt counts a transfer timeout as time without any bytes moving, so 20000 ms limits a stall, not
// the whole length of a download or upload.
constexpr int kReceiveTimeoutMs = 20000;
constexpr int kLoginTimeoutMs = 30000;
constexpr int kSearchTimeoutMs = 10000;
constexpr int kTunnelTimeoutMs = 2000;
constexpr int kUpdatesTimeoutMs = 10000;
// The service decides how long a token lasts; past a century it would only overflow the expiry time.
constexpr qint64 kMaxTokenDurationMs = qint64(100) * 365 * 24 * 3600 * 1000;
const QString kClientType = QStringLiteral("orvanemobile");
const QString kCannotReach = QStringLiteral("Impossibile contattare il server");
const QString kDownloadFailed =
    QStringLiteral("Si è verificato un errore durante il download degli aggiornamenti");
const QString kUploadFailed = QStringLiteral("Si è verificato un errore durante l'invio dei dati");

std::unique_ptr<CloudApi>& global() {
    static std::unique_ptr<CloudApi> instance;
    return instance;
}

// deleteLater rather than delete: a handle can be dropped in a coroutine that was resumed from one
// of the reply's own signals.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
using ReplyHandle = std::unique_ptr<QNetworkReply, ReplyDeleter>;

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// A value taken from data, made safe to stand as one segment of a URL path.
QString segment(const QString& value) {
    // A "/" in the value is encoded, so "a/b" stays one segment as "a%2Fb"; dots are not, which is
    // why request() also tests for dot segments.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Dot segments would take a request to another path of the service.
bool hasDotSegment(const QString& path) {
    const QStringList segments = path.split(QLatin1Char('/'));
    return segments.contains(QLatin1String(".")) || segments.contains(QLatin1String(".."));
}

// One arg() call fills all places in a single pass, so the percent signs of an encoded segment, as
// in "%20", are never read as place markers.
QString updatesPath(const QString& action) {
    return QStringLiteral("/updates/%1/%2/%3").arg(action, kClientType, segment(globals().buildNumber));
}

// Describes a failed transfer without the address, which stays out of every output. A status of
// success does not make a transfer that broke off, or a body shorter than announced, a success.
std::optional<QString> failureOf(QNetworkReply* reply, qint64 received) {
    // The HTTP status comes first because Qt also reports an error for codes such as 404, and the
    // number says more: "risposta HTTP 404".
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return QStringLiteral("risposta HTTP %1").arg(status.toInt());
    if (reply->error() != QNetworkReply::NoError) {
        const QString error = QString::fromLatin1(
            QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error()));
        qDebug().noquote() << "SocketError:" << error;
        return QStringLiteral("errore di rete %1").arg(error);
    }
    if (ReplyLength::isShort(*reply, received))
        return QStringLiteral("risposta incompleta");
    return std::nullopt;
}

// Owns the reply until its body is read. A failed or short transfer throws, so a partial body
// never reaches the caller.
QCoro::Task<QByteArray> finish(ReplyHandle reply) {
    co_await reply.get();
    const QByteArray body = reply->readAll();
    if (const auto failure = failureOf(reply.get(), body.size()))
        fail(*failure);
    co_return body;
}

QJsonObject decodeMap(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        fail(QStringLiteral("risposta non valida"));
    return document.object();
}
} // namespace

CloudApi::CloudApi(CloudConfig config) : m_config(std::move(config)) {
    _createSocket();
}

CloudApi::~CloudApi() = default;

CloudApi* CloudApi::instance() {
    return global().get();
}

void CloudApi::initialize() {
    finalize();
    global().reset(new CloudApi(CloudConfig::load()));
    global()->login(); // runs on by itself
}

void CloudApi::finalize() {
    // Moving the pointer out empties the global slot before the abort, so a coroutine resumed by
    // it gets null from instance() rather than an object about to be destroyed. `previous` deletes
    // the instance on return.
    const std::unique_ptr<CloudApi> previous = std::move(global());
    if (previous)
        previous->abortTransfers();
}

QString CloudApi::updateArchivePath() {
    return QDir(AppPaths::tempDir()).filePath(QStringLiteral("update_orvanemobile.zip"));
}

void CloudApi::_createSocket() {
    // Redirects may not leave the configured service: the token and the archive come only from it.
    m_manager.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    // Built once per instance: later changes to the globals reach these headers only through a new
    // initialize().
    m_headers = _defaultHeader();
}

QList<QPair<QByteArray, QByteArray>> CloudApi::_defaultHeader() const {
    const Globals& device = globals();
    return {
        {"x-orv-unique-id", device.deviceId.toUtf8()},
        {"x-orv-account-name", device.computerName.toUtf8()},
        {"x-orv-client-version", device.buildNumber.toUtf8()},
        {"x-orv-client-type", kClientType.toUtf8()},
        {"x-orv-matricola-type", "G"},
        {"x-orv-token", m_config.clientToken.toUtf8()},
    };
}

QNetworkRequest CloudApi::request(const QString& path, int timeoutMs) const {
    if (!m_config.isConfigured())
        fail(QStringLiteral("servizio cloud non configurato"));
    if (m_closing)
        fail(QStringLiteral("servizio cloud chiuso"));
    if (hasDotSegment(path))
        fail(QStringLiteral("percorso non valido"));
    // Both halves are joined in encoded form, so a "%2F" within a segment survives.
    // CloudConfig::load() strips the base's trailing slash, and the paths bring their own leading
    // one.
    QNetworkRequest request(
        QUrl::fromEncoded(m_config.baseUrl.toEncoded() + path.toUtf8(), QUrl::StrictMode));
    for (const auto& [name, value] : m_headers)
        request.setRawHeader(name, value);
    if (isLoggedIn())
        request.setRawHeader("Authorization", "Bearer " + m_token->toUtf8());
    request.setTransferTimeout(timeoutMs);
    return request;
}

// The token holds while now is before login time plus duration: taken at 1,000,000 ms for 60,000
// ms, it is good up to 1,059,999. A duration of 0 expires at once.
bool CloudApi::isLoggedIn() const {
    return m_token && !m_token->trimmed().isEmpty() &&
           Clock::now().toMSecsSinceEpoch() < m_loginTimeMs + m_durationMs;
}

QCoro::Task<> CloudApi::login() {
    // The instance may be destroyed while the answer is awaited; `self` then turns null and no
    // member is touched, here or in the catch.
    QPointer<CloudApi> self(this);
    const QJsonObject body{{QStringLiteral("username"), globals().deviceId},
                           {QStringLiteral("password"), m_config.loginPassword}};
    try {
        const CloudApiLoginResult result =
            CloudApiLoginResult::fromJson(co_await _post(QStringLiteral("/login"), body));
        if (!self || !result.success)
            co_return;
        // A success without data clears the token and the duration, so the device counts as logged
        // out; a refusal has already returned above and keeps both.
        m_token = result.data ? result.data->token : std::nullopt;
        m_durationMs = std::clamp<qint64>(result.data ? result.data->durationMs : 0, 0, kMaxTokenDurationMs);
        m_loginTimeMs = Clock::now().toMSecsSinceEpoch();
    } catch (const std::exception& e) {
        qDebug() << "Cloud login failed:" << e.what();
    }
}

QCoro::Task<bool> CloudApi::checkLogin() {
    QPointer<CloudApi> self(this);
    if (!isLoggedIn()) {
        co_await login();
        if (!self)
            co_return false;
    }
    co_return isLoggedIn();
}

QCoro::Task<QPointer<CloudApi>> CloudApi::loggedInInstance() {
    QPointer<CloudApi> api = instance();
    if (!api)
        co_return QPointer<CloudApi>();
    const bool loggedIn = co_await api->checkLogin();
    co_return loggedIn ? api : QPointer<CloudApi>();
}

// Failures of the transfer or the parsing come back as a result with `success` false, not as an
// exception. The path is taken by value because the coroutine needs it after suspending, when a
// caller's temporary may be gone. A call without needsLogin still carries the bearer token if one
// is valid.
template <typename Result>
QCoro::Task<Result> CloudApi::fetchResult(QString path, int timeoutMs, bool needsLogin) {
    QPointer<CloudApi> api = instance();
    if (needsLogin)
        api = co_await loggedInInstance();
    if (!api)
        co_return Result::fromFailure(kCannotReach);
    try {
        co_return Result::fromJson(decodeMap(co_await api->_get(path, timeoutMs)));
    } catch (const std::exception& e) {
        co_return Result::fromFailure(QStringLiteral("Exception: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<CloudApiSearchByPartitaIVAResult> CloudApi::searchByPartitaIVA(QString partitaIVA) {
    return fetchResult<CloudApiSearchByPartitaIVAResult>(QStringLiteral("/aziende/") + segment(partitaIVA),
                                                         kSearchTimeoutMs, true);
}

QCoro::Task<CloudApiTunnelResult> CloudApi::tunnelInfo(std::optional<QString> host) {
    if (!host)
        co_return CloudApiTunnelResult::fromFailure(QStringLiteral("Domain non valido"));
    co_return co_await fetchResult<CloudApiTunnelResult>(
        QStringLiteral("/tunnel/version/") + segment(host->toLower()), kTunnelTimeoutMs, false);
}

QCoro::Task<CloudApiUpdatesResult> CloudApi::updatesInfo() {
    CloudApiUpdatesResult result = co_await fetchResult<CloudApiUpdatesResult>(
        updatesPath(QStringLiteral("check")), kUpdatesTimeoutMs, true);
    // instance() is asked again after the wait, as the one that started the call may have been
    // dropped or replaced. A failed answer keeps the stored digest; a successful one without a
    // digest clears it.
    if (result.success && instance())
        instance()->m_archiveSha256 = result.archiveSha256;
    co_return result;
}

QCoro::Task<bool> CloudApi::checkForUpdates() {
    const CloudApiUpdatesResult result = co_await updatesInfo();
    co_return result.haveUpdates();
}

QCoro::Task<std::optional<QString>> CloudApi::downloadUpdate(CancelToken& token, ProgressCallback progress) {
    const QString target = updateArchivePath();
    // An archive left by an earlier attempt goes first, so none is found at this path if the new
    // attempt fails or is cancelled.
    QFile::remove(target);
    QPointer<CloudApi> api = instance();
    try {
        if (!api)
            fail(QStringLiteral("servizio cloud non avviato"));
        const auto sha256 =
            co_await api->_download(updatesPath(QStringLiteral("download")), target, token, progress);
        if (!sha256)
            co_return std::nullopt;
        if (!api)
            fail(QStringLiteral("servizio cloud chiuso"));
        api->verifyArchive(*sha256);
        co_return target;
    } catch (const std::exception& e) {
        qDebug() << "Update download failed:" << e.what();
    }
    // Reached only after a caught exception, including a digest mismatch. The detail goes to the
    // debug log and the user gets the general text.
    QFile::remove(target);
    throw UserMessage(kDownloadFailed);
}

void CloudApi::verifyArchive(const QByteArray& sha256) const {
    if (m_archiveSha256 && QString::fromLatin1(sha256.toHex()) != *m_archiveSha256)
        fail(QStringLiteral("l'archivio scaricato non corrisponde al controllo SHA-256"));
}

QCoro::Task<> CloudApi::orvback(QString filePath, QString matricola) {
    QPointer<CloudApi> api = co_await loggedInInstance();
    if (!api)
        throw UserMessage(QStringLiteral("Autenticazione fallita"));
    try {
        co_await api->_upload(QStringLiteral("/orvback/backup/%1/%2").arg(kClientType, segment(matricola)),
                              filePath);
        co_return;
    } catch (const std::exception& e) {
        qDebug() << "Backup upload failed:" << e.what();
    }
    throw UserMessage(kUploadFailed);
}

QCoro::Task<QByteArray> CloudApi::_get(QString path, int timeoutMs) {
    co_return co_await finish(ReplyHandle(m_manager.get(request(path, timeoutMs))));
}

QCoro::Task<QJsonObject> CloudApi::_post(QString path, QJsonObject body) {
    QNetworkRequest post = request(path, kLoginTimeoutMs);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    co_return decodeMap(co_await finish(ReplyHandle(m_manager.post(post, json))));
}

QCoro::Task<std::optional<QByteArray>> CloudApi::_download(QString path, QString targetPath,
                                                           CancelToken& token, ProgressCallback progress) {
    if (token.isCancelled())
        co_return std::nullopt;
    QFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(QStringLiteral("impossibile scrivere l'archivio"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool written = true;
    qint64 received = 0;
    ReplyHandle reply(m_manager.get(request(path, kReceiveTimeoutMs)));
    QNetworkReply* transfer = reply.get();
    // Hashes, counts and writes the same chunk. Once a write falls short, `written` stays false
    // and later chunks are no longer written, though they are still hashed and counted.
    const auto drain = [&] {
        const QByteArray chunk = transfer->readAll();
        hash.addData(chunk);
        received += chunk.size();
        written = written && file.write(chunk) == chunk.size();
    };
    {
        QObject connections; // ends the connections below before the locals they use
        connect(transfer, &QNetworkReply::readyRead, &connections, drain);
        // The total is the announced length only, also at the end of a transfer that announced none.
        connect(transfer, &QNetworkReply::downloadProgress, &connections,
                [&progress, transfer](qint64 received) {
                    const QVariant length = transfer->header(QNetworkRequest::ContentLengthHeader);
                    if (progress)
                        progress(received, length.isValid() ? length.toLongLong() : -1);
                });
        connect(&token, &CancelToken::cancelled, transfer, &QNetworkReply::abort);
        co_await transfer;
    }
    // Takes the bytes that arrived after the last readyRead; a reply that is already closed is not
    // read.
    if (transfer->isOpen())
        drain();
    file.close();
    const std::optional<QString> failure =
        written ? failureOf(transfer, received)
                : std::optional<QString>(QStringLiteral("scrittura dell'archivio non riuscita"));
    if (token.isCancelled() || failure)
        file.remove();
    // Tested before the failure, because the abort on cancel also makes the reply report an error;
    // a cancel thus ends as none instead of throwing.
    if (token.isCancelled())
        co_return std::nullopt;
    if (failure)
        fail(*failure);
    co_return hash.result();
}

QCoro::Task<> CloudApi::_upload(QString path, QString filePath) {
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly))
        fail(QStringLiteral("impossibile leggere il file da inviare"));
    auto form = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(
        QNetworkRequest::ContentDispositionHeader,
        QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(QFileInfo(filePath).fileName()));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    part.setBodyDevice(file.get());
    // The file belongs to the form and, below, the form to the reply, because Qt reads both while
    // sending; deleting the reply frees them.
    file.release()->setParent(form.get());
    form->append(part);
    // If request() throws, `form` still owns the multipart and, through it, the file, and both are
    // freed.
    ReplyHandle reply(m_manager.post(request(path, kReceiveTimeoutMs), form.get()));
    form.release()->setParent(reply.get());
    co_await finish(std::move(reply));
}

void CloudApi::abortTransfers() {
    // Set before the aborts, so that a resumed coroutine cannot start another transfer: request()
    // throws from here on.
    m_closing = true;
    // Aborting lets every coroutine waiting on a transfer resume and end before the instance goes.
    for (QNetworkReply* reply : m_manager.findChildren<QNetworkReply*>())
        if (reply->isRunning())
            reply->abort();
}
