/*
 * Supplies the readData step for the VAT number lookup, handing objects to the record's own parser
 * and refusing other values.
 */
#pragma once

#include "api/CloudApiDataResult.h"
#include "api/CloudApiSearchByPartitaIVAResultData.h"

class CloudApiSearchByPartitaIVAResult
    : public CloudApiDataResult<CloudApiSearchByPartitaIVAResult, CloudApiSearchByPartitaIVAResultData> {
public:
    static std::optional<CloudApiSearchByPartitaIVAResultData> readData(const QJsonValue& value) {
        return readRecord(value);
    }
};
