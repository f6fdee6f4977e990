#pragma once

#include "api/ErpRequest.h"

#include <QByteArray>
#include <QString>

// An answer of the ERP web API. With the text kind the body is read as UTF-8 text whatever content
// type the server declares; the callers parse it themselves.
struct ErpResponse {
    int status = 0;
    QByteArray body;
    ErpRequest::ResponseType type = ErpRequest::ResponseType::Text;

    QString text() const { return QString::fromUtf8(body); }
};
