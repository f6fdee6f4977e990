/*
 * Sends pre-orders to the ERP server and mirrors its answers in the local table. articoloPreOrdine
 * makes the request and, on success, hands the answer to update, which filters out answers with
 * nothing to store and catches failures; store then deletes or writes inside one transaction. The
 * returned map is matched against the table's real columns before any SQL is built from it.
 */
#include "models/PreOrdini.h"

#include "api/OrvanePlusApi.h"
#include "core/JsonExtension.h"
#include "core/NumUtils.h"
#include "core/StringUtils.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/Articoli.h"
#include "models/ModelRows.h"

#include <QDebug>
#include <QStringList>

namespace {
const QString preOrdiniTable = QStringLiteral("PreOrdini");

// The table's own column names, so that a key of the server's map never becomes SQL text.
QStringList columnsOf(DbExecutor& db) {
    QStringList columns;
    for (const QVariantMap& row :
         db.select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {preOrdiniTable}))
        columns << row.value(QStringLiteral("name")).toString();
    return columns;
}

// Column names cannot be bound as parameters, so they go into the text in double quotes, with
// inner quotes doubled. The copy is needed because `replace` changes the string in place.
QString quotedIdentifier(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

void insertOrReplace(DbExecutor& db, const QVariantMap& data) {
    QStringList names;
    QStringList markers;
    QVariantList values;
    for (const QString& column : columnsOf(db)) {
        // SQLite ignores case in column names, so the keys are matched the same way. The loop
        // stops at the first match, because two keys differing only in case would otherwise name
        // the column twice.
        for (auto it = data.begin(); it != data.end(); ++it) {
            if (it.key().compare(column, Qt::CaseInsensitive) != 0)
                continue;
            names << quotedIdentifier(column);
            markers << QStringLiteral("?");
            values << it.value();
            break;
        }
    }
    // When no key matches a column, an INSERT with an empty column list would be invalid SQL.
    if (names.isEmpty())
        return;
    // REPLACE removes the row with the same key before inserting, so columns absent from the map
    // do not keep their old values.
    db.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
                   .arg(preOrdiniTable, names.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))),
               values);
}
} // namespace

PreOrdini PreOrdini::fromJson(const QVariantMap& map) {
    const JsonExtension json(map);
    // The results are dropped on purpose: the calls serve only to check the values' kind.
    for (const char* text : {"flagCF", "clienteFornitore", "codiceArticolo"})
        json.toNStr(QString::fromLatin1(text));
    json.toNInt(QStringLiteral("utente"));
    PreOrdini preOrdine;
    preOrdine.id = json.toInt(QStringLiteral("id"));
    preOrdine.quantita = json.toDouble(QStringLiteral("quantita"));
    preOrdine.note = json.toNStr(QStringLiteral("note"));
    return preOrdine;
}

QCoro::Task<std::optional<PreOrdini>> PreOrdini::findByArticolo(Articoli articolo) {
    if (StringUtils::isEmpty(articolo.fornitore))
        co_return std::nullopt;
    // "F" restricts the search to suppliers, because the same code could also belong to a party of
    // another kind.
    co_return ModelRows::first<PreOrdini>(OVMDatabase::dbEx()->selectFirst(
        QStringLiteral("SELECT * FROM PreOrdini WHERE flagCF = ? AND clienteFornitore = ? AND "
                       "codiceArticolo = ? LIMIT 1"),
        {QStringLiteral("F"), articolo.fornitore, articolo.codice}));
}

QCoro::Task<> PreOrdini::update(QString codiceArticolo, ApiPreOrdineResult result) {
    if (StringUtils::isEmpty(codiceArticolo) || !result.result || !result.data || !OVMDatabase::db())
        co_return;
    try {
        auto storing = store(codiceArticolo, *result.data);
        co_await std::move(storing);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Pre-order of" << codiceArticolo << "not stored:" << e.what();
    } catch (...) {
        // Catches what does not derive from std::exception, so that nothing escapes to
        // articoloPreOrdine after the server has already accepted the request.
        qDebug().noquote() << "Pre-order of" << codiceArticolo << "not stored";
    }
}

QCoro::Task<> PreOrdini::store(QString codiceArticolo, QVariantMap data) {
    // The map is converted before the transaction opens, so a failure there leaves the table
    // untouched.
    const PreOrdini preOrdine = fromJson(data);
    auto connection = OVMDatabase::dbEx();
    auto transaction = co_await connection->transaction();
    // The delete goes by the article code that was requested, not by the one in the returned map,
    // and does not look at the supplier.
    if (!NumUtils::isNotEmpty(preOrdine.quantita))
        transaction->execute(QStringLiteral("DELETE FROM PreOrdini WHERE codiceArticolo = ?"),
                             {codiceArticolo});
    else
        insertOrReplace(*transaction, data);
    // Reached only when the statement above succeeded; otherwise the exception skips the commit.
    transaction->commit();
}

QCoro::Task<ApiPreOrdineResult> PreOrdini::articoloPreOrdine(QString articolo, QString flagCF, QString clifor,
                                                             QString note, double qta) {
    auto call = OrvanePlusApi::articoloPreOrdine(articolo, flagCF, clifor, note, qta);
    ApiPreOrdineResult result = co_await std::move(call);
    if (result.result) {
        auto storing = update(articolo, result);
        co_await std::move(storing);
    }
    // The server's answer is returned unchanged, even when the local copy could not be stored.
    co_return result;
}
