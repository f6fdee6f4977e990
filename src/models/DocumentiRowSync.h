#pragma once

#include "models/SyncPayload.h"

#include <QVariantList>
#include <QVariantMap>
#include <span>

class ArticoliApiCopy;
class DbExecutor;

// The upload payload of the rows of a stored document.
class DocumentiRowSync {
public:
    // One map per stored row of the document, in table order, each with the API map of its article as an
    // upload copies it (`articoli`); read through the executor. UnreadableRowValue when one of a row's own
    // values does not read as its kind.
    static QVariantList items(DbExecutor& db, const ArticoliApiCopy& articoli, qint64 idDoc);
    // The row's own amounts in its payload, those the document's confirmation checks: quantities, price,
    // discounts and VAT rate. What the row copies from the server (its article) is not among them.
    static std::span<const SyncPayload::Field> amounts();
    // The row's own values the payload reads as their kinds: its amounts, then its dates and flags.
    static std::span<const SyncPayload::Field> values();

private:
    // A return row carries its flag in the signs of its quantities.
    static QVariantMap item(DbExecutor& db, const ArticoliApiCopy& articoli, const QVariantMap& row);
};
