/*
 * Looks each figure up by key, with 0 as the fallback.
 */
#include "api/ApiRettificaSaldiMagResult.h"

#include "core/JsonExtension.h"

double ApiRettificaSaldiMagResult::figure(const QString& key) const {
    return data ? JsonExtension(*data).toNDouble(key).value_or(0) : 0;
}
