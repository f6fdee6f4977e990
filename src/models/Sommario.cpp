/*
 * Keeps the daily summary: rows for documents and cash-ins that stay open under gruppo 0 until the
 * day is confirmed. The two create methods rebuild the rows of one source, deleting the old ones
 * first, inside the caller's transaction. The totals and the default list read the open rows.
 * confirm prints the summary or does the fiscal closing, then stamps the open rows with the
 * shift's id and ends the shift, so printing has to come before stamping.
 */
#include "models/Sommario.h"

#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/Nullable.h"
#include "core/NumUtils.h"
#include "core/OVDateUtils.h"
#include "core/PrefManager.h"
#include "core/StringUtils.h"
#include "core/ViewContext.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/ClientiFornitori.h"
#include "models/DocT.h"
#include "models/IncassiPagamenti.h"
#include "models/ModelRows.h"
#include "models/RecordPrints.h"
#include "models/Turni.h"

#include <QStringList>

namespace {
const QString sommarioTable = QStringLiteral("Sommario");

// Without loaded parameters the answer is no, and the create methods then leave the table
// untouched.
bool canSommario() {
    const auto params = Params::current();
    return params && params->rights.sommario;
}

// A row of a record with what every row of that record shares.
Sommario rowOf(const OVDateTime& dataOra, bool flagExtra, const QString& riferimento) {
    Sommario row;
    row.dataOra = dataOra;
    row.flagExtra = flagExtra;
    row.riferimento = riferimento.isNull() ? QStringLiteral("") : riferimento;
    return row;
}

// The documents that the cash-in settled, described and joined.
QString settledDocuments(const QList<Scadenze>& items) {
    QStringList descriptions;
    for (const Scadenze& item : items) {
        const QString text =
            DocT::descrizioneDoc(item.tipoDoc, item.dataDoc, item.numeroDoc.value_or(0), item.serieDoc);
        // Empty descriptions are left out so that the joined text has no stray commas.
        if (StringUtils::isNotEmpty(text))
            descriptions << text;
    }
    return descriptions.join(QStringLiteral(", "));
}

SqlFragment searchWhere(const QString& searchText) {
    if (StringUtils::isEmpty(searchText))
        return {};
    // The parentheses keep the three OR terms together; without them the AND with the group and
    // type conditions would bind to one term only, and rows of other groups would show up.
    return SqlFragment("(") +
           StringUtils::conOR(StringUtils::conOR(StringUtils::toSqlWhere("A.note", searchText),
                                                 StringUtils::toSqlWhere("A.descrizione", searchText)),
                              StringUtils::toSqlWhere("A.riferimento", searchText)) +
           SqlFragment(")");
}

SqlFragment listWhere(const QString& searchText, const QVariantMap& filters) {
    // Without a "gruppo" filter the list shows the open rows; with one it shows the rows of that
    // group, such as those stamped with a past shift's id.
    SqlFragment where = filters.contains(key("gruppo"))
                            ? SqlFragment("A.gruppo = ?", {filters.value(key("gruppo"))})
                            : SqlFragment("A.gruppo = 0");
    if (filters.contains(key("tipo")))
        where =
            StringUtils::conAND(SqlFragment("A.tipo = ?", {filters.value(key("tipo")).toString()}), where);
    return StringUtils::conAND(where, searchWhere(searchText));
}

// Gives true when the print succeeded or the user accepts going on without it, and nothing when
// the user declines. It does not give false, so callers need only test whether there is a value.
QCoro::Task<std::optional<bool>> askToGoOn(ViewContext& context, bool printed, QString question) {
    if (printed)
        co_return true;
    auto asking =
        context.confirmDialog(std::move(question), QStringLiteral("Ok"), QStringLiteral("Conferma"));
    if (co_await std::move(asking))
        co_return true;
    co_return std::nullopt;
}
} // namespace

Sommario Sommario::fromJson(const QVariantMap& row) {
    Sommario record;
    record.updateFromJson(row);
    return record;
}

// A missing group is written as 0, which makes the row an open one, and an empty type as "X",
// which findTotals leaves out. The id goes in only for a record that is not new. The two flags
// have no effect here.
QVariantMap Sommario::toMap(bool, bool) const {
    QVariantMap map = {{key("dataOra"), OVDateUtils::encode(dataOra, false)},
                       {key("flagExtra"), BoolUtils::encode(flagExtra)},
                       {key("importo"), importo},
                       {key("riferimento"), riferimento},
                       {key("descrizione"), descrizione},
                       {key("note"), note},
                       {key("cassa"), cassa},
                       {key("gruppo"), gruppo.value_or(0)},
                       {key("tipo"), StringUtils::ifEmpty(tipo, QStringLiteral("X"))},
                       {key("idDoc"), nullable(idDoc)},
                       {key("idIncPag"), nullable(idIncPag)}};
    if (!isNew())
        map.insert(key("id"), id);
    return map;
}

void Sommario::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    // A map without an id gives -1.
    id = json.toInt(key("id"), -1);
    dataOra = OVDateUtils::decode(map.value(key("dataOra")));
    flagExtra = BoolUtils::decode(map.value(key("flagExtra")));
    importo = json.toDouble(key("importo"));
    riferimento = json.toNStr(key("riferimento"));
    descrizione = json.toStr(key("descrizione"));
    note = json.toNStr(key("note"));
    cassa = json.toInt(key("cassa"));
    gruppo = json.toNInt(key("gruppo"));
    tipo = StringUtils::ifEmpty(json.toStr(key("tipo")), QStringLiteral("X"));
    idDoc = json.toNInt(key("idDoc"));
    idIncPag = json.toNInt(key("idIncPag"));
}

QCoro::Task<std::optional<qint64>> Sommario::dbInsert(DbExecutor& db) {
    // The id from the insert is kept in the record, so that dbUpdate and dbDelete can find the row
    // afterwards.
    id = db.insertRow(sommarioTable, toMap());
    co_return id;
}

QCoro::Task<std::optional<qint64>> Sommario::dbUpdate(DbExecutor& db) {
    db.updateRows(sommarioTable, toMap(), QStringLiteral("id = ?"), {id});
    co_return id;
}

QCoro::Task<qint64> Sommario::dbDelete(DbExecutor& db) {
    co_return db.execute(QStringLiteral("DELETE FROM Sommario WHERE id = ?"), {id});
}

// Writes one row for the document total, then one each for a deposit and a write-off if present.
// For a customer's document of 122 with a deposit of 50 and a write-off of 2, that is a "C" row of
// 122 and two "I" rows of 50 and 2.
QCoro::Task<> Sommario::createFromDoc(qint64 idDoc, DbExecutor& tx) {
    if (!canSommario())
        co_return;
    // The old rows go before the document is checked, so one that is no longer confirmed, or has
    // been deleted, drops out of the summary.
    co_await deleteFromDoc(idDoc, tx);
    const std::optional<DocT> doc = co_await DocT::findById(idDoc, &tx);
    if (!doc || !doc->useClienteFornitore() || !doc->flagPrimanota || !doc->flagConfermato)
        co_return;
    const std::optional<ClientiFornitori> party = co_await doc->clienteFornitoreModel(&tx);
    if (!party)
        co_return;
    const bool fornitore = doc->useFornitore();
    const OVDateTime now = OVDateTime::now();
    Sommario total = rowOf(now, doc->flagExtra, party->ragSociale);
    total.descrizione = doc->descrizione();
    total.tipo = fornitore ? QStringLiteral("F") : QStringLiteral("C");
    total.importo = doc->totaleDoc;
    QList<Sommario> rows = {total};
    const auto params = Params::current();
    // Type of the money movements that go with the document: "P" for a supplier, "I" for a
    // customer.
    const QString movimento = fornitore ? QStringLiteral("P") : QStringLiteral("I");
    if (NumUtils::isNotEmpty(doc->acconto)) {
        Sommario acconto = rowOf(now, doc->flagExtra, party->ragSociale);
        acconto.descrizione =
            fornitore ? QStringLiteral("Acconto a fornitore") : QStringLiteral("Acconto da cliente");
        acconto.importo = doc->acconto;
        // The deposit goes to the register tied to the payment terms, or to register 1 when there
        // is none.
        acconto.cassa = params->numeroCassaDaPagamento(doc->pagamento).value_or(1);
        rows << acconto;
    }
    if (NumUtils::isNotEmpty(doc->abbuono)) {
        Sommario abbuono = rowOf(now, doc->flagExtra, party->ragSociale);
        abbuono.descrizione =
            fornitore ? QStringLiteral("Abbuono da fornitore") : QStringLiteral("Abbuono a cliente");
        abbuono.importo = doc->abbuono;
        // -1 is the register number that stands for write-offs, here as in SommariCasse.
        abbuono.cassa = -1;
        rows << abbuono;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Sommario& row = rows[i];
        row.idDoc = idDoc;
        // Row 0 is the total and keeps its "C" or "F". The rows after it are movements, and their
        // note names the document because their own description does not.
        if (i > 0) {
            row.tipo = movimento;
            row.note = doc->descrizione();
        }
        co_await row.save(&tx);
    }
}

QCoro::Task<> Sommario::deleteFromDoc(std::optional<qint64> idDoc, DbExecutor& tx) {
    // A missing or zero id deletes nothing, so rows that hold 0 as their document are not swept
    // away. The user's right is not checked here, so old rows can go even after it is withdrawn.
    if (idDoc && *idDoc != 0)
        tx.execute(QStringLiteral("DELETE FROM Sommario WHERE idDoc = ?"), {*idDoc});
    co_return;
}

// Writes one row for each register that took part in the cash-in or payment, plus one for
// write-offs. All of them carry the same note, which lists the settled documents.
QCoro::Task<> Sommario::createFromIncassoPagamento(qint64 idIncPag, DbExecutor& tx) {
    if (!canSommario())
        co_return;
    // Clearing first keeps a repeated call from doubling the amounts, and removes the rows of a
    // record that no longer exists.
    co_await deleteFromIncassoPagamento(idIncPag, tx);
    const std::optional<IncassiPagamenti> record = co_await IncassiPagamenti::findById(idIncPag, &tx);
    if (!record)
        co_return;
    const std::optional<ClientiFornitori> party = co_await record->clienteFornitoreModel(tx);
    if (!party)
        co_return;
    const QList<Scadenze> settled = co_await IncassiPagamenti::fetchItems(idIncPag, &tx);
    const QString note = settledDocuments(settled);
    // Amounts of a party that is not a customer change sign: -80 on a supplier's payment becomes
    // 80 in the summary, and a customer's 80 stays 80.
    const double sign = party->fullKey.startsWith(QLatin1Char('C')) ? 1 : -1;
    const OVDateTime now = OVDateTime::now();
    QList<std::pair<int, double>> amounts;
    // Register numbers start at 1 and the stored amounts at index 0, so register 6 reads
    // importoCassa[5].
    for (int cassa = 1; cassa <= 6; ++cassa)
        amounts << std::pair{cassa, record->importoCassa[cassa - 1]};
    amounts << std::pair{-1, record->importoCassaAbbuoni};
    for (const auto& [cassa, amount] : amounts) {
        const double importo = amount * sign;
        // Registers without an amount get no row, so a cash-in split over two registers gives two
        // rows.
        if (!NumUtils::isNotEmpty(importo))
            continue;
        Sommario row = rowOf(now, record->flagExtra, party->ragSociale);
        row.descrizione = record->descrizioneOperazione();
        row.tipo = record->useFornitore() ? QStringLiteral("P") : QStringLiteral("I");
        row.importo = DecimalsManager::roundDG(importo);
        row.idIncPag = idIncPag;
        row.note = note;
        row.cassa = cassa;
        co_await row.save(&tx);
    }
}

QCoro::Task<> Sommario::deleteFromIncassoPagamento(std::optional<qint64> idIncPag, DbExecutor& tx) {
    // As with documents, a missing or zero id matches nothing.
    if (idIncPag && *idIncPag != 0)
        tx.execute(QStringLiteral("DELETE FROM Sommario WHERE idIncPag = ?"), {*idIncPag});
    co_return;
}

QCoro::Task<QMap<QString, double>> Sommario::findTotals() {
    // The four types start at 0 so that each has an entry even when no open row of that type
    // exists; the query then overwrites those it finds.
    QMap<QString, double> totals = {{"C", 0}, {"I", 0}, {"F", 0}, {"P", 0}};
    const auto rows = OVMDatabase::dbEx()->select(
        QStringLiteral("SELECT tipo, SUM(importo) AS importo FROM Sommario WHERE gruppo = 0 AND tipo <> 'X' "
                       "GROUP BY tipo"));
    for (const QVariantMap& row : rows)
        totals.insert(row.value(key("tipo")).toString(), row.value(key("importo")).toDouble());
    co_return totals;
}

// Only "I" and "P" rows are summed, since the "C" and "F" rows hold document totals and not money
// moved. Rows without a register are left out, while write-offs come through under -1.
QCoro::Task<QList<SommariCasse>> Sommario::findTotalsCasse() {
    const auto rows = OVMDatabase::dbEx()->select(QStringLiteral(
        "SELECT cassa, SUM(importo) AS importo FROM Sommario WHERE gruppo = 0 AND tipo IN ('I', "
        "'P') AND cassa IS NOT NULL AND cassa <> 0 GROUP BY cassa"));
    QList<SommariCasse> totals;
    for (const QVariantMap& row : rows) {
        const double importo = row.value(key("importo")).toDouble();
        // Registers whose total counts as empty are dropped, and the rest are rounded after the
        // sum, not row by row.
        if (NumUtils::isNotEmpty(importo))
            totals << SommariCasse{row.value(key("cassa")).toInt(), DecimalsManager::roundDG(importo)};
    }
    co_return totals;
}

QCoro::Task<QList<Sommario>> Sommario::findModels(QString searchText, QVariantMap filters, int limit,
                                                  int offset) {
    const SqlFragment where = listWhere(searchText, filters);
    // Rows come in order of time, oldest first, and the limit and offset apply to that order.
    co_return ModelRows::select<Sommario>(
        SqlFragment(QStringLiteral("SELECT A.* FROM Sommario A WHERE ")) + where +
        SqlFragment(QStringLiteral(" ORDER BY A.dataOra") + buildLimitOffset(limit, offset)));
}

QCoro::Task<QList<Sommario>> Sommario::providerQuery(QString searchText, QVariantMap filters, int limit,
                                                     int offset) {
    return findModels(std::move(searchText), std::move(filters), limit, offset);
}

std::unique_ptr<ListModelBloc<Sommario>> Sommario::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<Sommario>>(&Sommario::providerQuery, std::move(additiveFilters));
}

QCoro::Task<std::optional<IncassiPagamenti>> Sommario::findIncassoPagamento() const {
    // Rows that come from a document, or from no record at all, have no cash-in to look up.
    if (!idIncPag || *idIncPag == 0)
        co_return std::nullopt;
    co_return co_await IncassiPagamenti::findById(*idIncPag);
}

// Closes the day. Gives true once the rows are stamped, false when something threw, and nothing
// when the user chose to stop after a failed print; in the last two cases the commit was not
// completed.
QCoro::Task<std::optional<bool>> Sommario::confirm(ViewContext& context) {
    bool done = false;
    try {
        std::optional<bool> goOn = true;
        // At most one of the two printouts is made: the fiscal closing is tried only when the
        // first printer is not in use. With neither in use the rows are stamped without a
        // question.
        if (PrefManager::usePrinter(false)) {
            // The print reads the rows still under gruppo 0, so it must run before they are
            // stamped; afterwards the totals would come out as zero.
            const bool printed = co_await printSommario(context);
            auto asking = askToGoOn(
                context, printed,
                QStringLiteral(
                    "Si è verificato un errore durante la stampa del sommario, procedere ugualmente "
                    "alla conferma?"));
            goOn = co_await std::move(asking);
        } else if (PrefManager::usePrinter(true)) {
            const bool closed = co_await chiusuraFiscale(context);
            auto asking = askToGoOn(
                context, closed,
                QStringLiteral(
                    "Si è verificato un errore durante la chiusura fiscale, procedere ugualmente alla "
                    "conferma?"));
            goOn = co_await std::move(asking);
        }
        if (!goOn)
            co_return std::nullopt;
        // Stamping the rows and ending the shift share one transaction, so that neither is
        // committed without the other. It is opened only after printing and the question, so it is
        // not held while the user decides.
        auto transaction = co_await OVMDatabase::dbEx()->transaction();
        co_await stampOpenRows(*transaction);
        transaction->commit();
        done = true;
    } catch (const std::exception&) {
        // Exceptions from printing, from the dialog and from the database all end here, so the
        // caller sees false and not the cause.
        done = false;
    }
    co_return done;
}

QCoro::Task<> Sommario::stampOpenRows(DbExecutor& tx) {
    // The id is fetched before the shift is ended, because the rows must carry the id of the shift
    // being closed. If that id is 12, the open rows get gruppo 12 and disappear from the totals
    // and the default list.
    const qint64 turno = co_await Turni::currentOrNewId(tx);
    // Rows with a null group count as open here too and are stamped with the others.
    tx.execute(QStringLiteral("UPDATE Sommario SET gruppo = ? WHERE gruppo IS NULL OR gruppo = 0"), {turno});
    co_await Turni::terminate(tx);
}

// Collects the totals by type and by register before printing. The result tells confirm whether it
// has to ask the user.
QCoro::Task<bool> Sommario::printSommario(ViewContext& context) {
    auto totalling = findTotals();
    QMap<QString, double> totals = co_await std::move(totalling);
    auto casse = findTotalsCasse();
    QList<SommariCasse> totalsCasse = co_await std::move(casse);
    auto printing =
        RecordPrints::sommario(context, PrefManager::printer(), std::move(totals), std::move(totalsCasse));
    co_return co_await std::move(printing);
}

// Uses the receipt printer and passes no totals, unlike printSommario.
QCoro::Task<bool> Sommario::chiusuraFiscale(ViewContext& context) {
    auto closing = RecordPrints::chiusuraFiscale(context, PrefManager::printerScontrini());
    co_return co_await std::move(closing);
}
