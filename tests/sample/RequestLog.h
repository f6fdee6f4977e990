#pragma once

#include "support/TestHttpPeer.h"

#include <QFile>
#include <QObject>
#include <QString>

// Writes every request the server takes to a file, one JSON line each, before the request is answered:
// {"method", "path", "query" (an object of the decoded values), "body" (the JSON it holds, else its
// text; null when empty)}.
class RequestLog : public QObject {
    Q_OBJECT
public:
    // Throws std::runtime_error when the file cannot be written.
    RequestLog(TestHttpPeer& server, const QString& fileName);

private:
    void write(const TestHttpPeer::Request& request);

    QFile m_file;
};
