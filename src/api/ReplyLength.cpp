/*
 * Compares the bytes received with the length the reply announced.
 */
#include "api/ReplyLength.h"

#include <QNetworkReply>

bool ReplyLength::isShort(const QNetworkReply& reply, qint64 received) {
    if (reply.hasRawHeader("Content-Encoding"))
        return false;
    bool valid = false;
    const qint64 announced = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&valid);
    // Without a numeric length this is false; 400 of 1000 announced bytes gives true.
    return valid && received < announced;
}
