/*
 * Sends messages and exceptions to a Sentry server as envelopes over HTTP. Starting reads the DSN
 * from the preferences file, creates the single client and installs two hooks in ErrorReport;
 * stopping withdraws the hooks and deletes the client. A captured report becomes a JSON event, is
 * wrapped in an envelope and is posted without waiting for the answer.
 */
#include "core/SentryClient.h"

#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/Environment.h"
#include "core/ErrorReport.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QUuid>

namespace {
constexpr int sendTimeoutMs = 30000;
const QString clientName = QStringLiteral("orvane-mobile");

// The pointer turns null by itself when the application object deletes the client, so a later stop
// deletes nothing twice.
QPointer<SentryClient>& running() {
    static QPointer<SentryClient> client;
    return client;
}

QString timestamp() {
    return Clock::now().toUTC().toString(Qt::ISODateWithMs);
}

// Compact output has no line breaks, which matters because the newline ends each envelope header.
QByteArray jsonLine(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

// The payload is serialized once, so the declared length is the byte count of exactly what is
// sent; the final newline is not counted. The envelope header repeats the event's own id.
QByteArray envelope(const QJsonObject& event) {
    const QByteArray payload = QJsonDocument(event).toJson(QJsonDocument::Compact);
    return jsonLine({{QStringLiteral("event_id"), event.value(QStringLiteral("event_id"))},
                     {QStringLiteral("sent_at"), timestamp()}}) +
           jsonLine({{QStringLiteral("type"), QStringLiteral("event")},
                     {QStringLiteral("length"), payload.size()}}) +
           payload + '\n';
}
} // namespace

SentryClient::SentryClient(SentryDsn dsn, QObject* parent) : QObject(parent), m_dsn(std::move(dsn)) {}

void SentryClient::captureMessage(const QString& message) {
    QJsonObject event = newEvent(QStringLiteral("info"));
    event.insert(QStringLiteral("message"), QJsonObject{{QStringLiteral("formatted"), message}});
    send(event);
}

void SentryClient::captureException(const QString& exceptionText, const QVariantMap& context) {
    const QJsonObject exception{{QStringLiteral("type"), QStringLiteral("Exception")},
                                {QStringLiteral("value"), exceptionText}};
    QJsonObject event = newEvent(QStringLiteral("error"));
    event.insert(QStringLiteral("exception"), QJsonObject{{QStringLiteral("values"), QJsonArray{exception}}});
    if (!context.isEmpty())
        event.insert(QStringLiteral("extra"), QJsonObject::fromVariantMap(context));
    send(event);
}

QJsonObject SentryClient::newEvent(const QString& level) const {
    // Id128 writes the id as 32 hexadecimal digits without braces or dashes, the form Sentry
    // expects.
    return {
        {QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::Id128)},
        {QStringLiteral("timestamp"), timestamp()},
        {QStringLiteral("platform"), QStringLiteral("native")},
        {QStringLiteral("level"), level},
        {QStringLiteral("environment"), environmentText(environment())},
        {QStringLiteral("release"), QStringLiteral(ORVANE_VERSION)},
        {QStringLiteral("sdk"), QJsonObject{{QStringLiteral("name"), clientName},
                                            {QStringLiteral("version"), QStringLiteral(ORVANE_VERSION)}}},
    };
}

void SentryClient::send(const QJsonObject& event) {
    QNetworkRequest request(m_dsn.envelopeUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-sentry-envelope"));
    request.setRawHeader("X-Sentry-Auth",
                         QStringLiteral("Sentry sentry_version=7, sentry_client=%1/%2, sentry_key=%3")
                             .arg(clientName, QStringLiteral(ORVANE_VERSION), m_dsn.publicKey())
                             .toUtf8());
    // A stalled request is aborted after 30 seconds and still emits finished, so the handler below
    // also frees that reply.
    request.setTransferTimeout(sendTimeoutMs);
    QNetworkReply* reply = m_network.post(request, envelope(event));
    // A failed send is only logged: the event is neither kept nor tried again.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
        if (reply->error() != QNetworkReply::NoError)
            qDebug().noquote() << "Error report not sent:" << reply->errorString();
        reply->deleteLater();
    });
}

void SentryClient::start() {
    // Stopping first lets a repeated start replace the client, and leaves reporting off when the
    // DSN is blank or invalid.
    stop();
    const QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
    const QString text = settings.value(QStringLiteral("deployment/errorReportDsn")).toString().trimmed();
    if (text.isEmpty())
        return;
    const auto dsn = SentryDsn::parse(text);
    if (!dsn) {
        qWarning() << "Error reporting is off: the configured errorReportDsn is not a valid DSN";
        return;
    }
    // Owned by the application object, so its network manager goes before Qt shuts down.
    running() = new SentryClient(*dsn, QCoreApplication::instance());
    // Each hook holds its own guarded pointer to this client, so a report arriving after the
    // client is gone is dropped instead of reaching a deleted object.
    ErrorReport::install({
        [client = running()](const QString& message) {
            if (client)
                client->captureMessage(message);
        },
        [client = running()](const QString& text, const QVariantMap& context) {
            if (client)
                client->captureException(text, context);
        },
    });
}

// Can be called when nothing is running, as start does: deleting a null pointer has no effect.
void SentryClient::stop() {
    ErrorReport::uninstall();
    delete running().data();
}
