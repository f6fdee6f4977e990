/*
 * Tests whether a warehouse code exists by looking up its row.
 */
#include "models/Magazzini.h"

QCoro::Task<bool> Magazzini::exist(QString codice) {
    if (StringUtils::isEmpty(codice))
        co_return false;
    co_return LookupQueries::byCodice(tableName(), codice).has_value();
}
