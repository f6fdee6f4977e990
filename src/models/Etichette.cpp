/*
 * Keeps the label rows of the Etichette table and sends them to the label printer chosen in the
 * preferences. A row stores only the article's code; processFind looks the article up, and the
 * stored form of toMap leaves it out. Printing and marking are separate steps: printLabels changes
 * no row, and the caller passes the rows to markPrinted once the print has succeeded.
 */
#include "models/Etichette.h"

#include "api/LabelRow.h"
#include "api/OrvanePOSApi.h"
#include "api/OrvanePlusApi.h"
#include "core/AppEvents.h"
#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/EventBus.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/PrefManager.h"
#include "core/StringUtils.h"
#include "core/ViewContext.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/FindFailure.h"
#include "models/ResolvedRows.h"

namespace {
const QString etichetteTable = QStringLiteral("Etichette");
const QString noLabelPrinter = QStringLiteral("Nessuna stampante per etichette definita");

// A failure has been told by the call that sent the labels.
const ApiLabelsPrintResult& toldSent(ViewContext& context, const ApiLabelsPrintResult& result) {
    if (result.result)
        context.toastSuccess(QStringLiteral("Etichette inviate in stampa"));
    // The reference is to the caller's own local result, which co_return copies before that local
    // goes away.
    return result;
}

QList<LabelRow> labelRows(const QList<Etichette>& rows) {
    QList<LabelRow> labels;
    // The code sent is that of the resolved article, not codiceArticolo, so rows must have been
    // through processFind before printing. Each row gives one entry, in the same order.
    for (const Etichette& row : rows)
        labels.append({row.articolo ? row.articolo->codice : QString(), row.quantita});
    return labels;
}
} // namespace

Etichette Etichette::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    Etichette row;
    row.updateFromJson(map, forApi, forClone);
    return row;
}

QCoro::Task<Etichette> Etichette::fromArticolo(Articoli articolo, ViewContext* context) {
    Etichette row;
    // Only the code of the given article is used. If processFind finds nothing under it, the new
    // row has no article although one was passed in.
    row.codiceArticolo = articolo.codice;
    row.quantita = 1;
    co_await row.processFind(context);
    co_return row;
}

QVariantMap Etichette::toMap(bool, bool forClone) const {
    QVariantMap map = {{key("codiceArticolo"), codiceArticolo},
                       {key("printed"), BoolUtils::encode(printed, false, false, forClone)},
                       {key("quantita"), quantita}};
    // A clone without article still writes the key, with a null value, so that updateFromJson
    // clears the article of the row it copies into.
    if (forClone)
        map.insert(key("articolo"), articolo ? QVariant(articolo->toMap(false, true)) : QVariant());
    // An unsaved row leaves its id out, so an insert lets the database assign it.
    if (!isNew())
        map.insert(key("id"), id);
    return map;
}

void Etichette::updateFromJson(const QVariantMap& map, bool, bool forClone) {
    const JsonExtension json(map);
    // A map without an id leaves the current one alone, so copying from an unsaved row keeps the
    // target's own id. An id that does not read becomes -1, which makes the row new.
    if (map.contains(key("id")))
        id = json.toNInt(key("id")).value_or(-1);
    codiceArticolo = json.toNStr(key("codiceArticolo"));
    quantita = json.toDouble(key("quantita"));
    printed = BoolUtils::decode(map.value(key("printed")), 0, false, forClone);
    // Only a clone map with the key touches the article. After any other map the former article
    // stays, even when codiceArticolo has just changed, until processFind runs.
    if (forClone && map.contains(key("articolo"))) {
        const QVariant value = map.value(key("articolo"));
        articolo = value.isNull() ? std::nullopt
                                  : std::optional<Articoli>(Articoli::fromJson(value.toMap(), false, true));
    }
}

QCoro::Task<> Etichette::copyFrom(Etichette other) {
    // The clone map carries the article along, so the copy needs no new lookup.
    updateFromJson(other.toMap(false, true), false, true);
    co_return;
}

QCoro::Task<> Etichette::processFind(ViewContext* context) {
    // Stays empty when the lookup throws, so the assignment at the end also drops the article of a
    // former code instead of keeping it beside the new one.
    std::optional<Articoli> found;
    try {
        auto reading = Articoli::findByCodice(codiceArticolo);
        found = co_await std::move(reading);
    } catch (...) {
        FindFailure::show(context, std::current_exception());
    }
    articolo = std::move(found);
}

QString Etichette::formattedQuantita() const {
    return DecimalsManager::fmtDQ(quantita, true);
}

QCoro::Task<ApiLabelsPrintResult> Etichette::printLabels(ViewContext& context, QList<Etichette> rows) {
    // The two services differ only in the API class called; both take the same label list and end
    // in toldSent. The none case leaves the switch for the error below it, where one text serves
    // as both toast and result.
    switch (PrefManager::printerLabelArticoli()) {
    case PrinterLabelArticoliType::orvane_pos: {
        auto printing = OrvanePOSApi::execute(context, OrvanePOSApi::articoloPrintLabels(labelRows(rows)));
        const ApiLabelsPrintResult result = co_await std::move(printing);
        co_return toldSent(context, result);
    }
    case PrinterLabelArticoliType::orvane_plus: {
        auto printing = OrvanePlusApi::execute(context, OrvanePlusApi::articoloPrintLabels(labelRows(rows)));
        const ApiLabelsPrintResult result = co_await std::move(printing);
        co_return toldSent(context, result);
    }
    case PrinterLabelArticoliType::none:
        break;
    }
    context.toastError(noLabelPrinter);
    co_return ApiLabelsPrintResult(ApiCommandResult(false, noLabelPrinter));
}

QCoro::Task<QList<Etichette>> Etichette::markPrinted(QList<Etichette> rows) {
    const auto db = OVMDatabase::dbEx();
    QList<qint64> changed;
    {
        auto starting = db->transaction();
        const auto transaction = co_await std::move(starting);
        for (Etichette& row : rows) {
            // Rows already printed are neither saved nor announced, but they stay in the returned
            // list. Of three rows with one printed before, two are saved and two events fire.
            if (row.printed)
                continue;
            row.printed = true;
            co_await row.save(transaction.get());
            // Taken after the save, because dbInsert assigns the id of a row that was not stored
            // before.
            changed.append(row.id);
        }
        transaction->commit();
    }
    // The events wait until the commit is done and the block has released the transaction, so a
    // listener that reads the database finds the saved rows. If a save throws, nothing is
    // announced.
    for (const qint64 id : changed)
        eventbus().fire(ChangedEtichetteEvent(id));
    co_return rows;
}

QCoro::Task<int> Etichette::deleteAll() {
    const auto db = OVMDatabase::dbEx();
    auto starting = db->transaction();
    const auto transaction = co_await std::move(starting);
    // The count comes from the statement itself. Unlike markPrinted, this fires no event.
    const int deleted = transaction->execute(QStringLiteral("DELETE FROM Etichette"));
    transaction->commit();
    co_return deleted;
}

QCoro::Task<QList<Etichette>> Etichette::findModels(QString searchText, int limit, int offset) {
    // The inner join drops labels whose code matches no article, which findById and findByArticolo
    // still return. E.* keeps the article's columns out of the row map.
    SqlFragment sql("SELECT E.* FROM Etichette E INNER JOIN Articoli A ON E.codiceArticolo = A.codice");
    if (StringUtils::isNotEmpty(searchText))
        sql += SqlFragment(" WHERE (") +
               StringUtils::conOR(
                   StringUtils::conOR(StringUtils::toSqlWhere(QStringLiteral("A.codice"), searchText),
                                      StringUtils::toSqlWhere(QStringLiteral("A.descrizione"), searchText)),
                   StringUtils::toSqlWhere(QStringLiteral("A.codStrutturato"), searchText)) +
               SqlFragment(")");
    // Limit and offset cut pages from this list, so it needs a fixed order; ordering by id gives
    // one.
    sql += SqlFragment(QStringLiteral(" ORDER BY E.id DESC") + buildLimitOffset(limit, offset));
    auto reading = ResolvedRows::read<Etichette>(OVMDatabase::dbEx()->select(sql.text(), sql.values()));
    co_return co_await std::move(reading);
}

QCoro::Task<std::optional<Etichette>> Etichette::findById(qint64 id) {
    auto reading = ResolvedRows::first<Etichette>(
        OVMDatabase::dbEx()->select(QStringLiteral("SELECT * FROM Etichette WHERE id = ?"), {id}));
    co_return co_await std::move(reading);
}

QCoro::Task<QList<Etichette>> Etichette::findByArticolo(QString codiceArticolo) {
    if (StringUtils::isEmpty(codiceArticolo))
        co_return QList<Etichette>();
    auto reading = ResolvedRows::read<Etichette>(OVMDatabase::dbEx()->select(
        QStringLiteral("SELECT * FROM Etichette WHERE codiceArticolo = ? ORDER BY id"), {codiceArticolo}));
    co_return co_await std::move(reading);
}

QCoro::Task<QList<Etichette>> Etichette::providerQuery(QString searchText, QVariantMap, int limit,
                                                       int offset) {
    // Hands on the task of findModels without being a coroutine itself.
    return findModels(std::move(searchText), limit, offset);
}

std::unique_ptr<ListModelBloc<Etichette>> Etichette::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<Etichette>>(&Etichette::providerQuery, std::move(additiveFilters));
}

QCoro::Task<std::optional<qint64>> Etichette::dbInsert(DbExecutor& db) {
    // From here on isNew is false for this row.
    id = db.insertRow(etichetteTable, toMap());
    co_return id;
}

QCoro::Task<std::optional<qint64>> Etichette::dbUpdate(DbExecutor& db) {
    db.updateRows(etichetteTable, toMap(), QStringLiteral("id = ?"), {id});
    // Gives the row's id, as dbInsert does, and not a count of changed rows.
    co_return id;
}

QCoro::Task<qint64> Etichette::dbDelete(DbExecutor& db) {
    co_return db.execute(QStringLiteral("DELETE FROM Etichette WHERE id = ?"), {id});
}
