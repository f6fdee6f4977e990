/*
 * Pins down which DSN texts SentryDsn::parse accepts and what it derives from them. Accepted texts
 * yield an envelope URL and the public key; refused ones yield an empty optional, so callers have
 * to test the result before using it.
 */
#include "core/SentryDsn.h"

#include <gtest/gtest.h>

namespace {
// Mixes lower and upper case on purpose: both must be accepted, and publicKey() must return the
// text unchanged.
const QString key = QStringLiteral("0123456789abcdef0123456789ABCDEF");
}

// The last case has surrounding spaces, a trailing slash and a path prefix. The prefix stays ahead
// of the API part, so /sentry/42/ becomes /sentry/api/42/envelope/.
TEST(SentryDsn, GivesTheEnvelopeAddressAndPublicKey) {
    const struct {
        QString dsn;
        QString envelopeUrl;
    } cases[] = {
        {"https://" + key + "@errors.example.com/42", "https://errors.example.com/api/42/envelope/"},
        {"http://" + key + "@127.0.0.1:9000/7", "http://127.0.0.1:9000/api/7/envelope/"},
        {" https://" + key + "@errors.example.com/sentry/42/ ",
         "https://errors.example.com/sentry/api/42/envelope/"},
    };
    for (const auto& c : cases) {
        const auto dsn = SentryDsn::parse(c.dsn);
        ASSERT_TRUE(dsn.has_value()) << c.dsn.toStdString();
        EXPECT_EQ(dsn->envelopeUrl().toString(), c.envelopeUrl);
        EXPECT_EQ(dsn->publicKey(), key);
    }
}

TEST(SentryDsn, RefusesWhatIsNotADsn) {
    const QString cases[] = {
        "",
        "not a dsn",
        "https://errors.example.com/42",                                  // no key
        "https://0123456789abcdef@errors.example.com/42",                 // key too short
        "https://0123456789abcdef0123456789abcdeg@errors.example.com/42", // not hex
        "https://" + key + ":secret@errors.example.com/42",               // secret keys are not used
        "https://" + key + "@errors.example.com/",                        // no project
        "https://" + key + "@errors.example.com/project",                 // project is not a number
        "ftp://" + key + "@errors.example.com/42",
        "https://" + key + "@/42",
    };
    for (const QString& text : cases)
        EXPECT_FALSE(SentryDsn::parse(text).has_value()) << text.toStdString();
}
