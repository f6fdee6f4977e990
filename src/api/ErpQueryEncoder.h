#pragma once

#include "api/ErpRequest.h"

#include <QString>
#include <QVariant>

// Writes query parameters as the ERP server reads them: key=value pairs joined by "&", texts
// percent-encoded, booleans "true"/"false", reals in their shortest exact form with a whole value
// keeping ".0", a null value as the bare key.
class ErpQueryEncoder {
public:
    static QString encode(const ErpQuery& query);
    // The value's text before percent-encoding; a null text for a null value.
    static QString valueText(const QVariant& value);
    static QString realText(double value);
};
