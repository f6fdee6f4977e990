#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <chrono>
#include <optional>

class CancelToken;

// Query parameters in the order they are written to the address.
using ErpQuery = QList<QPair<QString, QVariant>>;

// One request to the ERP web API, relative to the service address of the moment.
struct ErpRequest {
    enum class Method { Get, Post, Delete };
    enum class ResponseType { Text, Bytes };

    Method method = Method::Get;
    QString path;
    ErpQuery query;
    std::optional<QByteArray> body; // already encoded; always sent as JSON
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds sendTimeout{5000};
    std::chrono::milliseconds receiveTimeout{30000};
    ResponseType responseType = ResponseType::Text;
    // With a file name, the body of a successful answer goes into that file as it arrives (emptied at
    // each attempt) and the answer itself carries none.
    QString saveTo;
    // Cancelling aborts the transfer; a cancelled request fails and is not repeated.
    QPointer<CancelToken> cancel;
};
