/*
 * Turns each request the test server receives into one line of JSON and adds it to a log file. The
 * constructor empties the file and connects the server's signal to write(), which formats the
 * request with line().
 */
#include "RequestLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <stdexcept>

namespace {
// Compact JSON escapes line breaks inside strings, so a request never spreads over two lines.
QByteArray line(const TestHttpPeer::Request& request) {
    QJsonObject query;
    // A key repeated in the query keeps its last value.
    for (const auto& [key, value] : request.query.queryItems(QUrl::FullyDecoded))
        query.insert(key, value);
    QJsonValue body;
    if (!request.body.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(request.body, &error);
        if (error.error != QJsonParseError::NoError)
            body = QString::fromUtf8(request.body);
        else
            body = json.isObject() ? QJsonValue(json.object()) : QJsonValue(json.array());
    }
    const QJsonObject entry{{QStringLiteral("method"), QString::fromLatin1(request.method)},
                            {QStringLiteral("path"), request.path},
                            {QStringLiteral("query"), query},
                            {QStringLiteral("body"), body}};
    return QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
}
} // namespace

RequestLog::RequestLog(TestHttpPeer& server, const QString& fileName) : m_file(fileName) {
    // Truncating drops the requests of an earlier run. The signal is connected only once the file
    // is open.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Impossibile scrivere il registro %1: %2")
                                     .arg(fileName, m_file.errorString())
                                     .toStdString());
    connect(&server, &TestHttpPeer::requestReceived, this, &RequestLog::write);
}

// Flushed at once: whoever reads the file after the answer finds the request there.
void RequestLog::write(const TestHttpPeer::Request& request) {
    m_file.write(line(request));
    m_file.flush();
}
