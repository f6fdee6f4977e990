/*
 * Keeps the counted rows of a stock count: finds the article behind a scanned code, works out the
 * quantity, and reads, stores and deletes the rows. processFind calls findArticolo, which may
 * change the article code and pack quantity and then has recalcTotals derive quantita from them.
 * The queries hand their rows to ResolvedRows, which resolves their articles. On a delete,
 * beforeDelete first makes sure the count is still a draft, dbDelete removes the row, and
 * afterDelete counts again the rows that are left.
 */
#include "models/InvR.h"

#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/Nullable.h"
#include "core/Sounds.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/Barcodes.h"
#include "models/FindFailure.h"
#include "models/InvT.h"
#include "models/ResolvedRows.h"
#include "models/UploadState.h"

#include <algorithm>

namespace {
const QString invRTable = QStringLiteral("InvR");

// The map's text, else the current one, else "".
QString textOr(const JsonExtension& json, const char* name, const QString& current) {
    // Only a null text falls back on the current one; an empty but non-null text replaces it. A
    // null current text becomes "", so the codes are not left null.
    const QString value = json.toNStr(key(name));
    if (!value.isNull())
        return value;
    return current.isNull() ? QStringLiteral("") : current;
}
} // namespace

InvR InvR::fromJson(const QVariantMap& map) {
    InvR row;
    // Read here because updateFromJson leaves idInv alone; a map without it gives none, not the
    // default of -1.
    row.idInv = JsonExtension(map).toNInt(key("idInv"));
    row.updateFromJson(map);
    return row;
}

QVariantMap InvR::toMap(bool, bool) const {
    QVariantMap map = {{key("idInv"), nullable(idInv)},
                       {key("barcode"), barcode},
                       {key("codiceArticolo"), codiceArticolo},
                       {key("descrizione"), descrizione},
                       {key("quantita"), quantita},
                       {key("qtaConf"), qtaConf},
                       {key("qtaUnitaria"), qtaUnitaria}};
    // Leaving out the id of a new row serves the insert, and also copyFrom: the target then finds
    // no id in the map and keeps its own.
    if (!isNew())
        map.insert(key("id"), id);
    return map;
}

void InvR::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    id = json.toNInt(key("id")).value_or(id);
    barcode = textOr(json, "barcode", barcode);
    codiceArticolo = textOr(json, "codiceArticolo", codiceArticolo);
    // A 0 in the map is a value and is taken; only a missing one keeps the current quantity.
    // quantita is taken as it comes and not worked out again from the other two.
    quantita = json.toNDouble(key("quantita")).value_or(quantita);
    qtaConf = json.toNDouble(key("qtaConf")).value_or(qtaConf);
    qtaUnitaria = json.toNDouble(key("qtaUnitaria")).value_or(qtaUnitaria);
    descrizione = json.toNStr(key("descrizione"));
}

// The other row is taken by value, so the task has its own copy and does not depend on the
// caller's object.
QCoro::Task<> InvR::copyFrom(InvR other) {
    updateFromJson(other.toMap());
    co_return;
}

QCoro::Task<> InvR::processFind(bool playSound, ViewContext* context) {
    std::optional<Articoli> found;
    try {
        auto finding = findArticolo(playSound);
        found = co_await std::move(finding);
    } catch (...) {
        // After a failure `found` is still empty, so the row goes on exactly as if no article had
        // been found.
        FindFailure::show(context, std::current_exception());
    }
    articolo = std::move(found);
    // Clearing the code means a later processFind starts from the barcode again. A description
    // already on the row is kept; the article's is used only to fill an empty one.
    if (!articolo)
        codiceArticolo = QString();
    else if (StringUtils::isEmpty(descrizione))
        descrizione = articolo->descrizione;
}

QCoro::Task<std::optional<Articoli>> InvR::findArticolo(bool playSound) {
    auto byCodice = Articoli::findByCodice(codiceArticolo);
    std::optional<Articoli> found = co_await std::move(byCodice);
    // A row that already has a valid article code ends here with its quantities untouched: the
    // barcode is not looked up and nothing is recalculated.
    if (found)
        co_return found;
    auto byBarcode = Barcodes::findByBarcode(barcode);
    const std::optional<Barcodes> barcodeRow = co_await std::move(byBarcode);
    if (barcodeRow) {
        // Set before recalcTotals runs below, which multiplies by it.
        qtaConf = barcodeRow->qtaConf;
        auto reading = Articoli::findByCodice(barcodeRow->codiceArticolo);
        found = co_await std::move(reading);
    } else if (StringUtils::trim(barcode).size() <= 5) {
        // A short code typed by hand is an article code without its leading zeros.
        auto reading = Articoli::findByCodice(barcode);
        found = co_await std::move(reading);
    }
    // Reached only through the barcode or the short code. The row takes the article's own code,
    // which may differ from what was typed, and the total is worked out with the pack quantity
    // just read.
    if (found) {
        codiceArticolo = found->codice;
        recalcTotals();
    } else if (!barcodeRow && playSound) {
        Sounds::playNotFound();
    }
    co_return found;
}

void InvR::recalcTotals() {
    // With qtaConf 6 and qtaUnitaria 2 the result is 12; with qtaConf 0 it is 2. A qtaConf of 0
    // means no pack, so multiplying by it would wrongly empty the row.
    quantita = DecimalsManager::roundDQ(qtaConf > 0 ? qtaConf * qtaUnitaria : qtaUnitaria);
}

void InvR::changeQuantita(double value) {
    // The value entered is the unit quantity, not the total: with qtaConf 6, entering 2 stores 2
    // here and recalcTotals makes quantita 12. An entry of 1000000 is cut to 999999.
    qtaUnitaria = std::min(DecimalsManager::roundDQ(value), maxQuantita);
    recalcTotals();
}

bool InvR::haveArticolo() const {
    return StringUtils::isNotEmpty(codiceArticolo);
}

QCoro::Task<QList<InvR>> InvR::findModels(qint64 idInv, QString searchText, int limit, int offset) {
    SqlFragment sql(QStringLiteral("SELECT A.* FROM InvR A WHERE idInv = ?"), {idInv});
    // Each fragment brings its own values, so they have to be added in the order of their
    // placeholders. A search for " vite " looks for "%vite%"; rows whose description is null match
    // no search text.
    if (StringUtils::isNotEmpty(searchText))
        sql += SqlFragment(QStringLiteral(" AND descrizione LIKE ?"),
                           {QStringLiteral("%") + StringUtils::trim(searchText) + QStringLiteral("%")});
    sql += SqlFragment(QStringLiteral(" ORDER BY A.id DESC") + buildLimitOffset(limit, offset));
    auto reading = ResolvedRows::read<InvR>(OVMDatabase::dbEx()->select(sql.text(), sql.values()));
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<InvR>> InvR::findById(qint64 id) {
    auto reading = ResolvedRows::first<InvR>(
        OVMDatabase::dbEx()->select(QStringLiteral("SELECT * FROM InvR WHERE id = ?"), {id}));
    co_return co_await std::move(reading);
}

QCoro::Task<QList<InvR>> InvR::findByArticolo(QString codiceArticolo) {
    // An empty code marks a row without an article, so it is not searched for as if it were one.
    if (StringUtils::isEmpty(codiceArticolo))
        co_return QList<InvR>();
    auto reading = ResolvedRows::read<InvR>(OVMDatabase::dbEx()->select(
        QStringLiteral("SELECT * FROM InvR WHERE codiceArticolo = ? ORDER BY id"), {codiceArticolo}));
    co_return co_await std::move(reading);
}

QCoro::Task<QList<InvR>> InvR::providerQuery(QString searchText, QVariantMap additiveFilters, int limit,
                                             int offset) {
    // Without the "invT" filter this is 0, and the rows of count 0 are asked for, not those of
    // every count.
    const qint64 idInv = additiveFilters.value(QStringLiteral("invT")).toLongLong();
    return findModels(idInv, std::move(searchText), limit, offset);
}

std::unique_ptr<ListModelBloc<InvR>> InvR::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<InvR>>(&InvR::providerQuery, std::move(additiveFilters), true);
}

QCoro::Task<bool> InvR::beforeDelete(DbExecutor& db) {
    // A refusal by the base class gives false, while a count that is no longer a draft ends the
    // delete with an exception. The check runs on the executor of the delete.
    if (!co_await BaseModel::beforeDelete(db))
        co_return false;
    // The count the row is stored in, not the one this copy names.
    UploadState::requireDraft(db, QStringLiteral("InvT"),
                              SqlFragment(QStringLiteral("id = (SELECT idInv FROM InvR WHERE id = ?)"), {id}),
                              QStringLiteral("flagInviato = 0"), InvT::alreadySent);
    co_return true;
}

QCoro::Task<> InvR::afterDelete(DbExecutor& db) {
    co_await BaseModel::afterDelete(db);
    // The rows are counted afresh and not reduced by one, so cnt comes out right whatever it held
    // before. This has to follow dbDelete, or the deleted row would still be counted. With idInv
    // none the condition compares with null and no count is changed.
    db.execute(
        QStringLiteral("UPDATE InvT SET cnt = (SELECT COUNT(*) FROM InvR WHERE idInv = ?) WHERE id = ?"),
        {nullable(idInv), nullable(idInv)});
}

QCoro::Task<std::optional<qint64>> InvR::dbInsert(DbExecutor& db) {
    id = db.insertRow(invRTable, toMap());
    co_return id;
}

QCoro::Task<std::optional<qint64>> InvR::dbUpdate(DbExecutor& db) {
    db.updateRows(invRTable, toMap(), QStringLiteral("id = ?"), {id});
    // Gives the row's id, not the number of rows changed.
    co_return id;
}

QCoro::Task<qint64> InvR::dbDelete(DbExecutor& db) {
    co_return db.execute(QStringLiteral("DELETE FROM InvR WHERE id = ?"), {id});
}
