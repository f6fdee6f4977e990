/*
 * Stores the lots and serials of a verification line and keeps their counted quantities. Reads go
 * through queries that build lots from rows; writes go through beforeSave, which fills a blank
 * guid, then an insert or an update by guid, and afterSave, which marks the lot as stored.
 * Counting enters through addLottoAutomatico, which finds or makes the lot, lets changeQtaRilevata
 * set the quantity and saves once. generateSerialiTarvesi repeats that for a run of serials,
 * stepping with nextSerialeTarvesi. Lots hang on their line by guidDetail, and an expected
 * quantity of 0 marks one that was only found.
 */
#include "models/VerificheDocLotti.h"

#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/OVDateUtils.h"
#include "core/StringUtils.h"
#include "core/ViewContext.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/ModelRows.h"
#include "models/SingleWrite.h"
#include "models/VerificheDocDetail.h"

namespace {
const QString verificheDocLottiTable = QStringLiteral("VerificheDocLotti");
constexpr int base36 = 36;

// The value of a base 36 digit: "7" gives 7, "A" 10, "Z" 35. Lower case is not recognised, so
// callers convert first; other characters count as 0, which keeps results in the 0 to 35 that
// charOf expects.
int digitOf(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return c.unicode() - 'A' + 10;
    return 0;
}

// Inverse of digitOf for 0 to 35: 9 gives "9", 10 gives "A".
QChar charOf(int digit) {
    return digit < 10 ? QChar('0' + digit) : QChar('A' + digit - 10);
}
} // namespace

VerificheDocLotti VerificheDocLotti::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    VerificheDocLotti lot;
    lot.updateFromJson(map, forApi, forClone);
    return lot;
}

QVariantMap VerificheDocLotti::toMap(bool forApi, bool forClone) const {
    return {{key("guid"), guid},
            {key("guidDetail"), guidDetail},
            {key("lottoSeriale"), lottoSeriale},
            {key("scadenza"), OVDateUtils::encode(scadenza, forApi, forClone)},
            {key("quantita"), quantita},
            {key("qtaRilevata"), qtaRilevata}};
}

// Apart from `guid`, the fields are assigned whether or not the map has their key, so a partial
// map does not keep their old values.
void VerificheDocLotti::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    const JsonExtension json(map);
    if (map.contains(key("guid")))
        guid = json.toStr(key("guid"));
    guidDetail = json.toStr(key("guidDetail"));
    lottoSeriale = json.toStr(key("lottoSeriale"));
    scadenza = OVDateUtils::decode(map.value(key("scadenza")), forApi, forClone);
    quantita = json.toDouble(key("quantita"));
    qtaRilevata = json.toDouble(key("qtaRilevata"));
}

// Copies through a map, with the clone flag on both sides so that the expiry is decoded in the
// form it was encoded in. The guid is copied too; the new or stored mark of this object stays as
// it was.
void VerificheDocLotti::copyFrom(const VerificheDocLotti& other) {
    updateFromJson(other.toMap(false, true), false, true);
}

QCoro::Task<bool> VerificheDocLotti::beforeSave(bool isNew, DbExecutor& db) {
    if (!co_await BaseModel::beforeSave(isNew, db))
        co_return false;
    // Done before the row is written, because updates and deletes find the row by this guid.
    generateGUID();
    co_return true;
}

QCoro::Task<std::optional<qint64>> VerificheDocLotti::dbInsert(DbExecutor& db) {
    co_return db.insertRow(verificheDocLottiTable, toMap());
}

QCoro::Task<std::optional<qint64>> VerificheDocLotti::dbUpdate(DbExecutor& db) {
    co_return db.updateRows(verificheDocLottiTable, toMap(), QStringLiteral("guid = ?"), {guid});
}

// The lot has its row now, so isNew() must answer false when the same object is saved again.
QCoro::Task<> VerificheDocLotti::afterSave(DbExecutor&) {
    m_isNew = false;
    co_return;
}

QCoro::Task<qint64> VerificheDocLotti::dbDelete(DbExecutor& db) {
    co_return db.execute(QStringLiteral("DELETE FROM VerificheDocLotti WHERE guid = ?"), {guid});
}

QCoro::Task<QList<VerificheDocLotti>> VerificheDocLotti::findModels(QString guidDetail) {
    co_return ModelRows::select<VerificheDocLotti>(SqlFragment(
        QStringLiteral("SELECT A.* FROM VerificheDocLotti A WHERE A.guidDetail = ? ORDER BY A.lottoSeriale"),
        {guidDetail}));
}

QCoro::Task<QList<VerificheDocLotti>> VerificheDocLotti::findModelsByVerifica(QString guidVer,
                                                                              DbExecutor* executor) {
    // Without an executor, `open` holds the connection for the whole method, since `db` only
    // refers to it. With a transaction as executor, the query also sees rows not committed yet.
    const auto open = executor ? nullptr : OVMDatabase::dbEx();
    DbExecutor& db = executor ? *executor : *open;
    co_return ModelRows::read<VerificheDocLotti>(
        db.select(QStringLiteral("SELECT A.* FROM VerificheDocLotti A INNER JOIN VerificheDocDetail D ON "
                                 "A.guidDetail = D.guid WHERE D.guidVer = ? ORDER BY A.lottoSeriale"),
                  {guidVer}));
}

// Compares lot by lot, not by sums: with 5 and 5 expected, 4 and 6 counted is a difference
// although both totals are 10. COALESCE is needed because in SQL a comparison with NULL is not
// true, which would hide a lot with a missing quantity.
QCoro::Task<bool> VerificheDocLotti::checkDifferenzaLotti(QString guidDetail) {
    co_return OVMDatabase::dbEx()
        ->selectFirst(QStringLiteral("SELECT 1 FROM VerificheDocLotti WHERE guidDetail = ? AND "
                                     "COALESCE(quantita, 0) <> COALESCE(qtaRilevata, 0) LIMIT 1"),
                      {guidDetail})
        .has_value();
}

// An expected lot still at 0 or NULL is not counted, even though its row exists.
QCoro::Task<bool> VerificheDocLotti::isCounted(QString guidDetail, QString lottoSeriale) {
    co_return OVMDatabase::dbEx()
        ->selectFirst(
            QStringLiteral("SELECT 1 FROM VerificheDocLotti WHERE guidDetail = ? AND lottoSeriale = ? "
                           "AND COALESCE(qtaRilevata, 0) <> 0 LIMIT 1"),
            {guidDetail, lottoSeriale})
        .has_value();
}

QCoro::Task<QVariantMap> VerificheDocLotti::totalsDetail(QString guidDetail) {
    const auto row = OVMDatabase::dbEx()->selectFirst(
        QStringLiteral("SELECT SUM(A.quantita) AS quantita, SUM(A.qtaRilevata) AS qtaRilevata "
                       "FROM VerificheDocLotti A WHERE guidDetail = ?"),
        {guidDetail});
    const JsonExtension json(row.value_or(QVariantMap()));
    co_return QVariantMap{{key("quantita"), json.toDouble(key("quantita"))},
                          {key("qtaRilevata"), json.toDouble(key("qtaRilevata"))}};
}

QCoro::Task<qint64> VerificheDocLotti::deleteFromDetail(QString guidDetail) {
    if (StringUtils::isEmpty(guidDetail))
        co_return 0;
    auto deleting = SingleWrite::execute(QStringLiteral("DELETE FROM VerificheDocLotti WHERE guidDetail = ?"),
                                         {guidDetail});
    co_return co_await std::move(deleting);
}

QCoro::Task<> VerificheDocLotti::clearRilevati(QString guidDetail) {
    if (StringUtils::isEmpty(guidDetail))
        co_return;
    const auto db = OVMDatabase::dbEx();
    auto starting = db->transaction();
    const auto transaction = co_await std::move(starting);
    // The extra lots go first; the update then only touches the rows that stay. Both steps share
    // the transaction, so a line is not left with its extras gone and its old counts in place.
    transaction->execute(
        QStringLiteral("DELETE FROM VerificheDocLotti WHERE guidDetail = ? AND quantita = 0"), {guidDetail});
    transaction->execute(QStringLiteral("UPDATE VerificheDocLotti SET qtaRilevata = 0 WHERE guidDetail = ?"),
                         {guidDetail});
    transaction->commit();
}

// For a lot already counted 2 this stores 3; for a new one, 0 + 1 gives 1. A serial that was
// already counted stays at 1, and the context, when given, shows the toast. The expiry passed in
// is used only for a new lot: an existing one keeps its own.
QCoro::Task<> VerificheDocLotti::addLottoAutomatico(const VerificheDocDetail& line, QString codice,
                                                    std::optional<OVDateTime> scadenza,
                                                    ViewContext* context) {
    if (StringUtils::isEmpty(codice))
        co_return;
    const QString lottoTipo = line.articoloLottoTipo;
    auto reading = findModels(line.guid);
    const QList<VerificheDocLotti> lots = co_await std::move(reading);
    VerificheDocLotti lot;
    const auto found = std::find_if(lots.cbegin(), lots.cend(), [&codice](const VerificheDocLotti& existing) {
        return existing.lottoSeriale == codice;
    });
    if (found != lots.cend()) {
        lot = *found;
    } else {
        // `quantita` is left at 0, so the new lot counts as extra and clearRilevati will delete
        // it.
        lot.guidDetail = line.guid;
        lot.lottoSeriale = codice;
        lot.scadenza = scadenza;
        lot.m_isNew = true;
    }
    // Not saved here, so that the lot is written once, by the save below, for both the new and the
    // existing case.
    auto changing = lot.changeQtaRilevata(lottoTipo, lot.qtaRilevata + 1, false, context);
    co_await std::move(changing);
    co_await lot.save();
}

QCoro::Task<int> VerificheDocLotti::generateSerialiTarvesi(const VerificheDocDetail& line, QString first,
                                                           int count, ViewContext* context) {
    if (StringUtils::isEmpty(first))
        co_return 0;
    QString seriale = first.toUpper();
    // From "a$0y" with a count of 3 this adds A$0Y, A$0Z and A$10. An empty successor ends the run
    // early, and the result is 1 all the same.
    for (int added = 0; added < count && !seriale.isEmpty(); ++added) {
        auto adding = addLottoAutomatico(line, seriale, std::nullopt, context);
        co_await std::move(adding);
        seriale = nextSerialeTarvesi(seriale);
    }
    co_return 1;
}

// "AB$09" gives "AB$0A", "AB$0Z" gives "AB$10", and "AB$ZZ" gives "" because the carry runs past
// the first digit. A code ending in "$" has no digits to raise and gives "" too.
QString VerificheDocLotti::nextSerialeTarvesi(const QString& seriale) {
    if (StringUtils::isEmpty(seriale))
        return QString();
    const QString upper = seriale.toUpper();
    // Without a "$" the index is -1, so the prefix is empty and the whole code is the counter.
    const int dollar = upper.indexOf(QLatin1Char('$'));
    const QString prefix = upper.left(dollar + 1);
    const QString counter = upper.mid(dollar + 1);
    QList<int> digits;
    for (const QChar c : counter)
        digits.append(digitOf(c));
    int position = digits.size() - 1;
    // Adds one from the right: a digit that reaches 36 becomes 0 and carries to its left
    // neighbour; the first that does not stops the loop.
    for (; position >= 0; --position) {
        if (++digits[position] < base36)
            break;
        digits[position] = 0;
    }
    // The loop ended without a break, so no digit could take the carry.
    if (position < 0)
        return QString();
    QString next = prefix;
    for (const int digit : digits)
        next += charOf(digit);
    return next;
}

QCoro::Task<> VerificheDocLotti::changeQtaRilevata(QString lottoTipo, double value, bool saveToDb,
                                                   ViewContext* context) {
    // Comes before the serial check, so a serial given 0 becomes 1 without a toast, while one
    // given 2 is forced to 1 with it.
    if (value == 0)
        value = 1;
    if (lottoTipo == QLatin1String("S") && value != 1) {
        value = 1;
        if (context)
            context->toast(QStringLiteral("Quantità forzata a 1"));
    }
    qtaRilevata = DecimalsManager::roundDQ(value);
    if (saveToDb)
        co_await save();
}

// An empty value removes the expiry.
QCoro::Task<> VerificheDocLotti::changeScadenza(std::optional<OVDateTime> value) {
    scadenza = std::move(value);
    co_await save();
}

// Fills only a blank guid, so a lot that arrives with one keeps it.
void VerificheDocLotti::generateGUID() {
    if (StringUtils::isEmpty(guid))
        guid = StringUtils::newGUID();
}
