#pragma once

#include "api/ErpRequest.h"

#include <QString>
#include <QVariant>

class OVDateTime;

// Writes query parameters as the ERP server reads them: key=value pairs joined by "&", texts
// percent-encoded, booleans "true"/"false", reals in their shortest exact form with a whole value
// keeping ".0", date-times as "yyyy-MM-dd HH:mm:ss.mmm" (three more digits with microseconds, a
// final "Z" in UTC), a null value as the bare key.
class ErpQueryEncoder {
public:
    static QString encode(const ErpQuery& query);
    // The value's text before percent-encoding; a null text for a null value.
    static QString valueText(const QVariant& value);
    static QString realText(double value);
    static QString dateTimeText(const OVDateTime& value);
};
