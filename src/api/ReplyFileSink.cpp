/*
 * Moves a reply's body to a file piece by piece: readyRead triggers a drain, and finish drains the
 * rest, flushes and closes. A failed open or write sets m_failed and aborts the reply, after which
 * drain does nothing.
 */
#include "api/ReplyFileSink.h"

#include <QDebug>
#include <QNetworkReply>

namespace {
bool successful(const QNetworkReply& reply) {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}
} // namespace

ReplyFileSink::ReplyFileSink(QNetworkReply* reply, const QString& fileName)
    : QObject(reply), m_reply(reply), m_file(fileName) {
    // What a download brings (a company's data, an update) is for this user only.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qDebug().noquote() << "Cannot write" << fileName << m_file.errorString();
        m_failed = true;
        reply->abort();
        return;
    }
    connect(reply, &QNetworkReply::readyRead, this, &ReplyFileSink::drain);
}

void ReplyFileSink::drain() {
    if (m_failed || !successful(*m_reply))
        return;
    const QByteArray chunk = m_reply->readAll();
    if (m_file.write(chunk) != chunk.size()) {
        qDebug().noquote() << "Cannot write" << m_file.fileName() << m_file.errorString();
        // Set before the abort, which emits finished at once, so that a slot asking failed()
        // already gets true.
        m_failed = true;
        m_reply->abort();
        return;
    }
    m_written += chunk.size();
}

qint64 ReplyFileSink::finish() {
    if (m_reply->isOpen())
        drain();
    // Buffered bytes may reach the disk only now, so a full disk can first show here.
    if (m_file.isOpen() && !m_file.flush())
        m_failed = true;
    m_file.close();
    return m_written;
}
