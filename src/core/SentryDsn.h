#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The address of a Sentry-compatible error-report endpoint:
// "<scheme>://<public key>@host[:port][/path]/<project id>", with a public key of 32 hex digits.
class SentryDsn {
public:
    // None when the text is not such an address.
    static std::optional<SentryDsn> parse(const QString& text);

    const QString& publicKey() const { return m_publicKey; }
    // Where envelopes are posted: "<scheme>://host[:port][/path]/api/<project id>/envelope/".
    const QUrl& envelopeUrl() const { return m_envelopeUrl; }

private:
    QString m_publicKey;
    QUrl m_envelopeUrl;
};
