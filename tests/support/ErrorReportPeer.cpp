/*
 * Takes error reports over local HTTP and splits each into header, item header and payload. The
 * route and the tests share parse(): a body it rejects is answered with 400, any other with the
 * event id from its header.
 */
#include "support/ErrorReportPeer.h"

#include <QJsonDocument>

namespace {
std::optional<QJsonObject> objectOf(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The line starting at `from`, without its line feed; `from` moves past it.
QByteArray takeLine(const QByteArray& body, qsizetype& from) {
    qsizetype end = body.indexOf('\n', from);
    if (end < 0)
        end = body.size();
    const QByteArray line = body.mid(from, end - from);
    // When no line feed is left, `from` ends beyond the body: for 10 bytes it becomes 11. parse()
    // takes this as a sign that the item header was not closed by a line feed.
    from = end + 1;
    return line;
}
} // namespace

ErrorReportPeer::ErrorReportPeer(QObject* parent) : TestHttpPeer(parent) {
    route("POST", "/api/*", [](const Request& request) {
        const auto envelope = parse(request.body);
        if (!envelope)
            return Response::json(QByteArray(R"({"detail":"invalid envelope"})"), 400);
        return Response::json(QJsonObject{{"id", envelope->header.value("event_id")}});
    });
}

QString ErrorReportPeer::dsn(const QString& projectId) const {
    return QStringLiteral("http://%1@127.0.0.1:%2/%3").arg(publicKey()).arg(port()).arg(projectId);
}

std::optional<ErrorReportPeer::Envelope> ErrorReportPeer::parse(const QByteArray& body) {
    qsizetype at = 0;
    const auto header = objectOf(takeLine(body, at));
    const auto itemHeader = objectOf(takeLine(body, at));
    if (!header || !itemHeader || at > body.size())
        return std::nullopt;
    // A missing or non-integer length becomes -1, and the payload is then read up to the next line
    // feed or the end.
    const qsizetype length = itemHeader->value("length").toInteger(-1);
    const QByteArray payloadText = length >= 0 ? body.mid(at, length) : takeLine(body, at);
    // mid() returns less when the body runs out: a length of 20 with 15 bytes left gives 15, which
    // is refused as cut short.
    if (length >= 0 && payloadText.size() != length)
        return std::nullopt;
    const auto payload = objectOf(payloadText);
    if (!payload)
        return std::nullopt;
    return Envelope{*header, *itemHeader, *payload};
}
