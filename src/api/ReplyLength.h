#pragma once

#include <QtGlobal>

class QNetworkReply;

// Whether an answer's body came in whole. A peer may announce a length and then close the connection
// early: what arrived is then a fragment and must not pass for the answer.
class ReplyLength {
public:
    // True when the reply announced a Content-Length larger than the `received` bytes. A body that Qt
    // decompressed itself is not compared: the announced length is that of the compressed bytes.
    static bool isShort(const QNetworkReply& reply, qint64 received);
};
