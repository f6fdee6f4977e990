/*
 * Turns the stored rows of a document into the maps that are uploaded. The rows are read in one
 * query and converted one at a time, each with a lookup of its article and with its quantities
 * signed for returns. One table of fields drives the numeric part of the payload and is also
 * handed to callers, so its order and the slices taken from it must stay in step.
 */
#include "models/DocumentiRowSync.h"

#include "core/FieldKey.h"
#include "data/DbExecutor.h"
#include "models/ArticoliApiCopy.h"
#include "models/SyncPayload.h"
#include "models/UploadRefusal.h"

namespace {
// The amounts, the quantities first (a return row negates them), then the dates and the flags.
constexpr SyncPayload::Field rowValues[] = {{"quantita", "Quantità"},
                                            {"qtaConf", "Confezioni"},
                                            {"prezzo", "Prezzo"},
                                            {"sconto1", "Sconto 1"},
                                            {"sconto2", "Sconto 2"},
                                            {"sconto3", "Sconto 3"},
                                            {"percentualeIVA", "Aliquota IVA"},
                                            {"lottoScadenza", "Scadenza lotto"},
                                            {"flagReso", "Reso"},
                                            {"flagConf", "A confezioni"}};
// The count ends at "percentualeIVA"; an amount added to the table must come before the dates and
// raise this number.
constexpr auto rowAmounts = std::span(rowValues).first(7);
constexpr auto rowQuantities = rowAmounts.first(2);
// What is left of the amounts after the two quantities: price, three discounts and VAT rate, which
// keep their sign on a return.
constexpr auto rowPrices = rowAmounts.subspan(2);

// Negated on a return row (without writing a negative zero).
double quantity(const QVariantMap& row, const char* name, bool reso) {
    const double value = SyncPayload::real(row, name);
    // The sign is flipped, not forced: on a return row 3 goes out as -3, and a stored -3 as 3.
    return reso && value != 0 ? -value : value;
}
} // namespace

QVariantList DocumentiRowSync::items(DbExecutor& db, const ArticoliApiCopy& articoli, qint64 idDoc) {
    const QList<QVariantMap> rows =
        db.select(QStringLiteral("SELECT * FROM DocR WHERE idDoc = ? ORDER BY rowid"), {idDoc});
    return UploadRefusal::rowItems(
        rows, [&db, &articoli](const QVariantMap& row) { return item(db, articoli, row); });
}

QVariantMap DocumentiRowSync::item(DbExecutor& db, const ArticoliApiCopy& articoli, const QVariantMap& row) {
    // A row whose article is not found still gets its "articolo" key, holding an empty value.
    const std::optional<QVariantMap> articolo = articoli.find(db, SyncPayload::text(row, "articolo"));
    const bool reso = SyncPayload::flag(row, "flagReso");
    QVariantMap map = {
        {QStringLiteral("articolo"), articolo ? QVariant(*articolo) : QVariant()},
        {QStringLiteral("descrizione"), SyncPayload::text(row, "descrizione")},
        {QStringLiteral("flagConf"), SyncPayload::flag(row, "flagConf")},
        {QStringLiteral("lottoScadenza"), SyncPayload::apiDate(row, "lottoScadenza")},
    };
    for (const SyncPayload::Field& amount : rowQuantities)
        map.insert(key(amount.key), quantity(row, amount.key, reso));
    SyncPayload::copy(map, row, {"note", "codiceIVA", "listino", "tipoPrezzo", "unitaMisura", "lotto"});
    // Prices are copied unsigned by the return: 3 pieces at 10 go out as -3 at 10, worth -30.
    // Negating both would cancel out.
    SyncPayload::copyReals(map, row, rowPrices);
    return map;
}

std::span<const SyncPayload::Field> DocumentiRowSync::amounts() {
    return rowAmounts;
}

// The date and the flags are listed here but read by name when a row is converted, so adding one
// to the table does not put it in the payload.
std::span<const SyncPayload::Field> DocumentiRowSync::values() {
    return rowValues;
}
