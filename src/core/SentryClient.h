#pragma once

#include "core/SentryDsn.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QVariantMap>

// Sends unexpected failures to a Sentry-compatible endpoint as envelopes, fire and forget: nothing
// waits for the endpoint, and a failed send only goes to the debug output.
class SentryClient : public QObject {
    Q_OBJECT
public:
    explicit SentryClient(SentryDsn dsn, QObject* parent = nullptr);

    void captureMessage(const QString& message);
    void captureException(const QString& exceptionText, const QVariantMap& context);

    // Reads the DSN from the deployment settings ("deployment/errorReportDsn" of the settings file)
    // and, when one is configured, reports everything ErrorReport captures for the rest of the run.
    // With no DSN nothing is ever sent.
    static void start();
    // Stops reporting (tests).
    static void stop();

private:
    QJsonObject newEvent(const QString& level) const;
    void send(const QJsonObject& event);

    SentryDsn m_dsn;
    QNetworkAccessManager m_network;
};
