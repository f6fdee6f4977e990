#pragma once

#include <QFile>
#include <QObject>
#include <QString>

class QNetworkReply;

// Writes the body of a successful answer into a file as it arrives, so that a large download is never
// held whole in memory. The answer of an error status stays in the reply, where its text is read.
class ReplyFileSink : public QObject {
    Q_OBJECT
public:
    // Becomes a child of the reply; creates the file readable by the user only, or empties it. A file
    // that cannot be written fails the transfer (`failed`).
    ReplyFileSink(QNetworkReply* reply, const QString& fileName);

    // Takes what is still buffered and closes the file; gives the bytes written in all.
    qint64 finish();
    bool failed() const { return m_failed; }

private:
    void drain();

    QNetworkReply* m_reply;
    QFile m_file;
    qint64 m_written = 0;
    bool m_failed = false;
};
