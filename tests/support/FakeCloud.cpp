/*
 * Plays the cloud service over local HTTP. configureClient() points the client here, login() hands
 * out the issued token, and authorized() asks for that token on lookups, update checks and
 * backups. Answers are built from the public members when a request arrives, so a test may change
 * them between calls.
 */
#include "support/FakeCloud.h"

#include "core/AppPaths.h"

#include <QJsonDocument>
#include <QSettings>

namespace {
TestHttpPeer::Response unauthorized() {
    return TestHttpPeer::Response::json(QJsonObject{{"success", false}, {"message", "Non autorizzato"}}, 401);
}

QJsonObject withData(QJsonObject answer, const QJsonValue& data) {
    // Undefined and null differ here: undefined leaves the key out, while null is sent as a null
    // "data".
    if (!data.isUndefined())
        answer.insert(QStringLiteral("data"), data);
    return answer;
}

QString lastSegment(const QString& path) {
    // Gives the text after the last slash: "/api2/aziende/123" yields "123", and a path ending in
    // a slash yields an empty text.
    return path.section(QLatin1Char('/'), -1);
}
} // namespace

FakeCloud::FakeCloud(QObject* parent) : TestHttpPeer(parent) {
    route("POST", "/api2/login", [this](const Request& request) { return login(request); });
    route("GET", "/api2/aziende/*", [this](const Request& request) { return lookup(request); });
    route("GET", "/api2/tunnel/version/*", [this](const Request&) {
        return Response::json(withData(QJsonObject{{"success", true}}, tunnelData));
    });
    route("GET", "/api2/updates/check/orvanemobile/*",
          [this](const Request& request) { return updatesCheck(request); });
    route("GET", "/api2/updates/download/orvanemobile/*",
          [this](const Request& request) { return updateDownload(request); });
    route("POST", "/api2/orvback/backup/orvanemobile/*", [this](const Request& request) {
        return authorized(request) ? Response::json(QJsonObject{{"success", true}}) : unauthorized();
    });
}

void FakeCloud::configureClient() const {
    // The values are written out at the latest when `settings` is destroyed on return, so this has
    // to be called before the client reads its settings.
    QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("deployment"));
    settings.setValue(QStringLiteral("cloudBaseUrl"), apiUrl());
    settings.setValue(QStringLiteral("cloudClientToken"), clientToken);
    settings.setValue(QStringLiteral("cloudLoginPassword"), loginPassword);
}

bool FakeCloud::authorized(const Request& request) const {
    // Both headers have to match in full; the client token alone is enough only for login().
    return request.header("x-orv-token") == clientToken.toUtf8() &&
           request.header("authorization") == "Bearer " + issuedToken.toUtf8();
}

TestHttpPeer::Response FakeCloud::login(const Request& request) const {
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (request.header("x-orv-token") != clientToken.toUtf8() ||
        body.value("password").toString() != loginPassword)
        return Response::json(
            QJsonObject{{"success", false}, {"message", "Credenziali non valide"}, {"error", "auth"}});
    QJsonObject data{{"userId", body.value("username")},
                     {"token", issuedToken},
                     {"refreshToken", "refresh-1"},
                     {"expireAt", "2030-01-01T00:00:00Z"}};
    // The duration is in milliseconds; the default of 3600 * 1000 is one hour.
    if (tokenDurationMs)
        data.insert("duration", *tokenDurationMs);
    return Response::json(QJsonObject{{"success", true}, {"data", data}});
}

TestHttpPeer::Response FakeCloud::lookup(const Request& request) const {
    if (!authorized(request))
        return unauthorized();
    const QString partitaIVA = lastSegment(request.path);
    // Asked first because value() would give an empty object for an unknown number, and the answer
    // would then carry an empty "data" instead of none.
    if (!registry.contains(partitaIVA))
        return Response::json(QJsonObject{{"success", true}});
    return Response::json(QJsonObject{{"success", true}, {"data", registry.value(partitaIVA)}});
}

TestHttpPeer::Response FakeCloud::updatesCheck(const Request& request) const {
    if (!authorized(request))
        return unauthorized();
    QJsonObject answer = withData(QJsonObject{{"success", true}}, updatesData);
    // The checksum stands beside "data", not inside it.
    if (archiveSha256)
        answer.insert("sha256", *archiveSha256);
    return Response::json(answer);
}

TestHttpPeer::Response FakeCloud::updateDownload(const Request&) const {
    Response response{200, archive, "application/zip", {}};
    response.withContentLength = !downloadWithoutLength;
    if (slowDownload) {
        // An archive of 100000 bytes goes out in 50 pieces of 2000, 20 ms apart, in about a
        // second. Below 50 bytes the division gives 0, so the minimum of 1 keeps the pieces from
        // being empty.
        response.chunkSize = std::max<qsizetype>(1, archive.size() / 50);
        response.chunkIntervalMs = 20;
    }
    return response;
}
