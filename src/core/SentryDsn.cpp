/*
 * Turns a configured DSN text into the key and the URL that envelopes are posted to, or into
 * nothing when a part is missing or not expected.
 */
#include "core/SentryDsn.h"

#include <QRegularExpression>

std::optional<SentryDsn> SentryDsn::parse(const QString& text) {
    static const QRegularExpression publicKey(QStringLiteral("^[0-9a-fA-F]{32}$"));
    // Group 1 is the optional path prefix, group 2 the project id: "/a/b/42" gives "/a/b" and
    // "42", "/42" an empty prefix.
    static const QRegularExpression projectPath(QStringLiteral("^(/.*)?/([0-9]+)/?$"));

    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const bool httpScheme = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    if (!url.isValid() || !httpScheme || url.host().isEmpty() ||
        !publicKey.match(url.userName()).hasMatch() || !url.password().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    const auto path = projectPath.match(url.path());
    if (!path.hasMatch())
        return std::nullopt;

    SentryDsn dsn;
    dsn.m_publicKey = url.userName();
    dsn.m_envelopeUrl.setScheme(url.scheme());
    dsn.m_envelopeUrl.setHost(url.host());
    // port() is -1 when the text names none, and setPort(-1) leaves it out again.
    dsn.m_envelopeUrl.setPort(url.port());
    dsn.m_envelopeUrl.setPath(path.captured(1) + QStringLiteral("/api/") + path.captured(2) +
                              QStringLiteral("/envelope/"));
    return dsn;
}
