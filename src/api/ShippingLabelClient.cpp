/*
 * Fetches a shipping label as text from a web service whose address is in the preferences. The
 * first call of current() builds the shared client from that address; when it is empty, request
 * fails before anything is sent. fetchZplLabel wraps request, logs the technical reason of a
 * failure and gives the caller one Italian message instead. After the transfer, request checks in
 * order for a time-out, a status other than 200 and a network error, and only then reads the
 * label.
 */
#include "api/ShippingLabelClient.h"

#include "api/CloudConfig.h"
#include "api/TransferTimeouts.h"
#include "core/AppPaths.h"
#include "core/UserMessage.h"

#include <QCoro/QCoroNetworkReply>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSettings>
#include <memory>
#include <stdexcept>

namespace {
std::unique_ptr<ShippingLabelClient>& currentClient() {
    static std::unique_ptr<ShippingLabelClient> client;
    return client;
}

// Gives an empty URL for a missing or unacceptable address; only the latter is logged.
QUrl configuredUrl() {
    QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
    const QString address =
        settings.value(QStringLiteral("deployment/shippingLabelBaseUrl")).toString().trimmed();
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !CloudConfig::isAcceptableAddress(url)) {
        if (!address.isEmpty())
            qWarning() << "The shipping label service address is not an HTTPS address: labels stay off";
        return {};
    }
    // A path of /x/ becomes /x, so that request, which appends /api, arrives at /x/api.
    return url.adjusted(QUrl::StripTrailingSlash);
}

struct LabelReplyDeleter {
    // Deletion waits for the event loop, because the coroutine may resume from within a signal of
    // this reply.
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};
} // namespace

ShippingLabelClient::ShippingLabelClient(QUrl baseUrl) : ShippingLabelClient(std::move(baseUrl), Limits()) {}

ShippingLabelClient::ShippingLabelClient(QUrl baseUrl, Limits limits)
    : m_baseUrl(std::move(baseUrl)), m_limits(limits) {}

ShippingLabelClient& ShippingLabelClient::current() {
    auto& client = currentClient();
    if (!client)
        client = std::make_unique<ShippingLabelClient>(configuredUrl());
    return *client;
}

// The next current() reads the address again; a reference obtained earlier must not be used after
// this.
void ShippingLabelClient::reset() {
    currentClient().reset();
}

QCoro::Task<QString> ShippingLabelClient::fetchZplLabel(QString token, QString orderId) {
    std::optional<QString> label;
    try {
        auto requesting = request(std::move(token), std::move(orderId));
        label = co_await std::move(requesting);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Shipping label not fetched:" << e.what();
    }
    if (!label)
        throw UserMessage(QStringLiteral("Si è verificato un problema durante il recupero dall'etichetta"));
    co_return *label;
}

QCoro::Task<QString> ShippingLabelClient::request(QString token, QString orderId) {
    if (m_baseUrl.isEmpty())
        throw std::runtime_error("no shipping label service address");
    QNetworkRequest prepared(QUrl(m_baseUrl.toString() + QStringLiteral("/api")));
    prepared.setRawHeader("Authorization", "Basic " + token.toUtf8());
    prepared.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const QJsonObject body{
        {QStringLiteral("Method"), QStringLiteral("GetLabelUrl")},
        {QStringLiteral("Params"), QJsonObject{{QStringLiteral("OrderID"), orderId},
                                               {QStringLiteral("LabelType"), QStringLiteral("ZPL")}}}};
    std::unique_ptr<QNetworkReply, LabelReplyDeleter> reply(
        m_manager.post(prepared, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    const auto* timeouts =
        new TransferTimeouts(reply.get(), {m_limits.connect, m_limits.send, m_limits.receive}, true);
    co_await reply.get();
    if (timeouts->expired())
        throw std::runtime_error("time-out");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    // Tested before error(), because Qt reports statuses such as 404 as errors too and the
    // service's own text would be lost. No HTTP answer at all reads as 0.
    if (status != 200)
        throw std::runtime_error(QStringLiteral("status %1: %2")
                                     .arg(status)
                                     .arg(answer.value(QStringLiteral("Error")).toString())
                                     .toStdString());
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
    // A missing or empty ZPL array gives an empty string, which fetchZplLabel returns as a label.
    co_return answer.value(QStringLiteral("ZPL")).toArray().at(0).toString();
}
