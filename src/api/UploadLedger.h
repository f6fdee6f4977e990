#pragma once

#include "api/ApiCommandResult.h"

#include <QCoro/QCoroTask>
#include <QtGlobal>

// The local side of the upload of one kind of record (documents, stock counts, cash-ins and
// payments, cash shifts): the record's model marks it as being sent and takes the outcome. Both are
// database writes of the model, awaited so that each runs in a transaction of its own.
class UploadLedger {
public:
    virtual ~UploadLedger() = default;

    // Upload state "being sent".
    virtual QCoro::Task<> setToPending(qint64 id) = 0;
    // Sent on a successful result, else back to "to send" with the result's error text.
    virtual QCoro::Task<> confirmSending(qint64 id, ApiCommandResult result) = 0;
};
