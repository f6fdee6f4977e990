/*
 * Maps rows of the Barcodes table and resolves scanned text to a row and then to an article.
 * findByBarcode tries the text as a barcode, for long numeric scans also by its first four
 * characters, and falls back to reading it as an article code; findArticolo then loads the article
 * that the row names. Storing relies on codiceArticolo and barcode together identifying a row, in
 * checkIsNew as in dbUpdate.
 */
#include "models/Barcodes.h"

#include "core/BoolUtils.h"
#include "core/JsonExtension.h"
#include "core/NumUtils.h"
#include "core/OVDateTime.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "models/Articoli.h"
#include "models/LookupQueries.h"

namespace {
const QString barcodesTable = QStringLiteral("Barcodes");

// The scanned text whose digits hold a prefix row's code in their first four.
bool isLongBarcode(const QString& trimmed) {
    return (trimmed.size() == 16 || trimmed.size() == 24) && StringUtils::isNumeric(trimmed);
}

// A 16-digit scan 1234567890123456 finds a row with that barcode, or a row with barcode 1234
// provided its isGeV is not 0.
SqlFragment byText(const QString& value, const QString& trimmed) {
    if (isLongBarcode(trimmed))
        return SqlFragment("SELECT * FROM Barcodes WHERE barcode = ? OR (barcode = ? AND isGeV <> 0) LIMIT 1",
                           {value, value.left(4)});
    return SqlFragment("SELECT * FROM Barcodes WHERE barcode = ? LIMIT 1", {value});
}
} // namespace

Barcodes Barcodes::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    Barcodes record;
    record.updateFromJson(map, forApi, forClone);
    return record;
}

QVariantMap Barcodes::toMap(bool forApi, bool forClone) const {
    return {{"codiceArticolo", codiceArticolo},
            {"barcode", barcode},
            {"isGeV", BoolUtils::encode(isGeV, false, forApi, forClone)},
            {"qtaConf", NumUtils::ifEmpty(qtaConf, 1)},
            {"prezzoConf", prezzoConf}};
}

void Barcodes::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    const JsonExtension json(map);
    codiceArticolo = json.toStr("codiceArticolo");
    barcode = json.toStr("barcode");
    isGeV = BoolUtils::decode(map.value("isGeV"), 0, forApi, forClone);
    // A missing or zero qtaConf is read as 1, and toMap writes it by the same rule.
    qtaConf = NumUtils::ifEmpty(json.toNDouble("qtaConf"), 1);
    prezzoConf = json.toDouble("prezzoConf");
}

QCoro::Task<bool> Barcodes::checkIsNew(DbExecutor& db) {
    co_return !db.selectFirst(
        QStringLiteral("SELECT 1 FROM Barcodes WHERE codiceArticolo = ? AND barcode = ?"),
        {codiceArticolo, barcode});
}

QCoro::Task<std::optional<qint64>> Barcodes::dbInsert(DbExecutor& db) {
    co_return db.insertRow(barcodesTable, toMap());
}

// The row is found by the record's present codiceArticolo and barcode, so both must still hold the
// stored values when this runs.
QCoro::Task<std::optional<qint64>> Barcodes::dbUpdate(DbExecutor& db) {
    co_return db.updateRows(barcodesTable, toMap(), QStringLiteral("codiceArticolo = ? AND barcode = ?"),
                            {codiceArticolo, barcode});
}

QCoro::Task<std::optional<Barcodes>> Barcodes::findByBarcode(QString barcode, DbExecutor* tx) {
    const QString trimmed = StringUtils::trim(barcode);
    if (trimmed.isEmpty())
        co_return std::nullopt;
    DbExecutor& db = LookupQueries::executor(tx);
    // The whole text is looked up as scanned (malformed characters replaced), blanks included.
    const QString value = QString::fromUtf8(barcode.toUtf8());
    const SqlFragment first = byText(value, trimmed);
    auto row = db.selectFirst(first.text(), first.values());
    // This fallback searches Barcodes too, so an article without a row there is not found. The
    // length limit means that ABCD is never tried as an article code, while ABCDE is.
    if (!row && trimmed.size() > 4)
        row = db.selectFirst(QStringLiteral("SELECT * FROM Barcodes WHERE codiceArticolo = ? LIMIT 1"),
                             {trimmed});
    if (!row)
        co_return std::nullopt;
    co_return fromJson(*row);
}

QCoro::Task<std::optional<Articoli>> Barcodes::findArticolo(QString barcode) {
    auto lookup = findByBarcode(std::move(barcode));
    const auto found = co_await std::move(lookup);
    if (!found)
        co_return std::nullopt;
    auto articolo = Articoli::findByCodiceEx(found->codiceArticolo, OVDateTime::now());
    co_return co_await std::move(articolo);
}
