#pragma once

#include "api/ApiCommandResult.h"

#include <QtGlobal>

// The local side of the upload of one kind of record (documents, stock counts, cash-ins and
// payments, cash shifts): the record's model marks it as being sent and takes the outcome.
class UploadLedger {
public:
    virtual ~UploadLedger() = default;

    // Upload state "being sent".
    virtual void setToPending(qint64 id) = 0;
    // Sent on a successful result, else back to "to send" with the result's error text.
    virtual void confirmSending(qint64 id, const ApiCommandResult& result) = 0;
};
