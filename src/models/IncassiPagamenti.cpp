/*
 * Holds the cash-ins and payments of table IncassiPagamenti: builds them, turns them to and from
 * maps, reads, saves and prints them, and moves their upload state. Stored rows and JSON come in
 * through updateFromJson, and toMap gives both the row that dbInsert and dbUpdate write and the
 * upload form. On a save, beforeSave has to run before the write, since it fills the guid and
 * shift that toMap then puts in the row. The settled items are no field of the record; settledRows
 * reads them from Scadenze by the record's id. State changes of given records go through
 * UploadState and are announced on the event bus once they are stored.
 */
#include "models/IncassiPagamenti.h"

#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/BoolUtils.h"
#include "core/EventBus.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/OVDateUtils.h"
#include "core/PrefManager.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/ClientiFornitori.h"
#include "models/ModelRows.h"
#include "models/RecordPrints.h"
#include "models/Turni.h"
#include "models/UploadState.h"

namespace {
const QString incassiPagamentiTable = QStringLiteral("IncassiPagamenti");

QString importoCassaKey(int register1) {
    return QStringLiteral("importoCassa%1").arg(register1);
}

// The code is tested before the map, so an amount kept under an empty key never lands in a
// register that has no code.
double importoOf(const QVariantMap& importi, const QString& codice) {
    return codice.isEmpty() ? 0 : importi.value(codice).toDouble();
}
} // namespace

// A record dated now whose flagCF is empty, so it has neither a customer nor a supplier until it
// is filled; fromJson starts from it.
IncassiPagamenti::IncassiPagamenti()
    : IncassiPagamenti(QStringLiteral(""), QStringLiteral(""), std::nullopt, false, {}, 0) {}

IncassiPagamenti::IncassiPagamenti(QString flagCF, QString clienteFornitore,
                                   std::optional<OVDateTime> dataReg, bool flagExtra,
                                   std::array<double, 6> importoCassa, double importoCassaAbbuoni)
    : IncassiPagamenti(std::move(flagCF), std::move(clienteFornitore), dataReg, flagExtra, importoCassa,
                       importoCassaAbbuoni, Options()) {}

// Members are set in the order the class declares them, so dataReg is ready when dataDoc falls
// back on it. `this->dataReg` is that finished member, while plain `dataReg` is the optional
// argument, which may hold nothing. Moving dataDoc ahead of dataReg in the class would read a
// member not yet built. A turno of 0 becomes 1, while 3 stays 3.
IncassiPagamenti::IncassiPagamenti(QString flagCF, QString clienteFornitore,
                                   std::optional<OVDateTime> dataReg, bool flagExtra,
                                   std::array<double, 6> importoCassa, double importoCassaAbbuoni,
                                   Options options)
    : guid(std::move(options.guid)), flagCF(std::move(flagCF)), clienteFornitore(std::move(clienteFornitore)),
      dataReg(dataReg.value_or(OVDateTime::now())),
      dataDoc(*OVDateUtils::removeTime(options.dataDoc.value_or(this->dataReg))), flagExtra(flagExtra),
      importoCassa(importoCassa), importoCassaAbbuoni(importoCassaAbbuoni), flagInviato(options.flagInviato),
      flagAnticipo(options.flagAnticipo), tipologia(std::move(options.tipologia)), isDDT(options.isDDT),
      turno(options.turno == 0 ? 1 : options.turno) {}

IncassiPagamenti IncassiPagamenti::fromImporti(QString flagCF, QString clienteFornitore,
                                               std::optional<OVDateTime> dataReg, bool flagExtra,
                                               QVariantMap importi) {
    const auto params = Params::current();
    // Without parameters the register codes are unknown and no amount could be placed, so the call
    // throws instead of giving a record of zeros.
    if (!params)
        throw InvalidParamsException();
    // The place in the array is the register's number less one. With cassa1 "A", cassa2 empty and
    // cassa3 "B", the amounts {A: 50, B: 20} give {50, 0, 20, ...}.
    const std::array<double, 6> importoCassa = {
        importoOf(importi, params->cassa1), importoOf(importi, params->cassa2),
        importoOf(importi, params->cassa3), importoOf(importi, params->cassa4),
        importoOf(importi, params->cassa5), importoOf(importi, params->cassa6)};
    return IncassiPagamenti(std::move(flagCF), std::move(clienteFornitore), dataReg, flagExtra, importoCassa,
                            importoOf(importi, params->cassaAbbuoni));
}

IncassiPagamenti IncassiPagamenti::fromJson(const QVariantMap& row) {
    IncassiPagamenti record;
    record.updateFromJson(row);
    return record;
}

QVariantMap IncassiPagamenti::toMap(bool forApi, bool) const {
    QVariantMap map = {{key("flagCF"), flagCF},
                       {key("clienteFornitore"), clienteFornitore},
                       {key("guid"), guid},
                       {key("dataReg"), OVDateUtils::encode(dataReg, forApi)},
                       {key("dataDoc"), OVDateUtils::encode(dataDoc, forApi, false, true)},
                       {key("flagExtra"), BoolUtils::encode(flagExtra, false, forApi)},
                       {key("importoCassaAbbuoni"), importoCassaAbbuoni},
                       {key("flagAnticipo"), BoolUtils::encode(flagAnticipo, false, forApi)},
                       {key("tipologia"), tipologia},
                       {key("isDDT"), BoolUtils::encode(isDDT, false, forApi)},
                       {key("turno"), turno}};
    // Registers count from 1 in the field names and from 0 in the array: importoCassa1 is
    // importoCassa[0]. updateFromJson reads them back with the same shift.
    for (int k = 1; k <= 6; ++k)
        map.insert(importoCassaKey(k), importoCassa[k - 1]);
    // The upload state belongs to the device's own row and is left out of what is sent.
    if (!forApi)
        map.insert(key("flagInviato"), flagInviato);
    // A new record goes to the database without its id of -1, so that the insert does not store
    // that as the key; dbInsert then takes the id it is given back. The upload form has the id in
    // either case.
    if (forApi || !isNew())
        map.insert(key("id"), id);
    return map;
}

// This replaces the whole record and does not merge: apart from id, a field the map lacks is set
// to its default and does not keep its current value. A map without "id" leaves the id alone, but
// an "id" that does not read as a number makes it -1, and the record counts as new.
void IncassiPagamenti::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    if (map.contains(key("id")))
        id = json.toNInt(key("id")).value_or(-1);
    guid = json.toNStr(key("guid"));
    flagCF = json.toStr(key("flagCF"));
    clienteFornitore = json.toStr(key("clienteFornitore"));
    const std::optional<OVDateTime> registered = OVDateUtils::decode(map.value(key("dataReg")));
    // dataReg has to be set before dataDoc, which falls back on it. A map with dataReg 5 March
    // 14:30 and no dataDoc gives a dataDoc of 5 March without the time.
    dataReg = registered ? *registered : OVDateTime::now();
    dataDoc = *OVDateUtils::removeTime(OVDateUtils::decode(map.value(key("dataDoc"))).value_or(dataReg));
    flagExtra = BoolUtils::decode(map.value(key("flagExtra")));
    for (int k = 1; k <= 6; ++k)
        importoCassa[k - 1] = json.toDouble(importoCassaKey(k));
    importoCassaAbbuoni = json.toDouble(key("importoCassaAbbuoni"));
    flagInviato = json.toInt(key("flagInviato"));
    flagAnticipo = BoolUtils::decode(map.value(key("flagAnticipo")));
    tipologia = StringUtils::ifEmpty(json.toStr(key("tipologia")), QStringLiteral("N"));
    isDDT = BoolUtils::decode(map.value(key("isDDT")));
    turno = json.toInt(key("turno"), 1);
}

// With an executor given, the read runs on it and so belongs to the caller's transaction, as in
// printRicevuta.
QCoro::Task<std::optional<IncassiPagamenti>> IncassiPagamenti::findById(qint64 id, DbExecutor* db) {
    const auto open = db ? nullptr : OVMDatabase::dbEx();
    DbExecutor& executor = db ? *db : *open;
    co_return ModelRows::first<IncassiPagamenti>(
        executor.selectFirst(QStringLiteral("SELECT * FROM IncassiPagamenti WHERE id = ?"), {id}));
}

QCoro::Task<QList<Scadenze>> IncassiPagamenti::fetchItems(qint64 id, DbExecutor* db) {
    co_return ModelRows::read<Scadenze>(settledRows(id, false, db));
}

QCoro::Task<QList<Scadenze>> IncassiPagamenti::fetchItemsDDT(qint64 id) {
    co_return ModelRows::read<Scadenze>(settledRows(id, true));
}

// Items are tied to the record by serialeScad, which holds its id in the form Scadenze::serialOf
// gives, and tipo keeps the two kinds of settlement apart. The rows are given raw because the
// upload checks their stored values before reading them as Scadenze; fetchItems and fetchItemsDDT
// read them straight away.
QList<QVariantMap> IncassiPagamenti::settledRows(qint64 id, bool isDDT, DbExecutor* db) {
    const auto open = db ? nullptr : OVMDatabase::dbEx();
    DbExecutor& executor = db ? *db : *open;
    return executor.select(
        QStringLiteral("SELECT * FROM Scadenze WHERE local = -1 AND serialeScad = ? AND tipo = ? "
                       "ORDER BY numeroScad"),
        {Scadenze::serialOf(id), isDDT ? Scadenze::tipoSaldoDDT : Scadenze::tipoSaldo});
}

// For example, flagCF "C" with party "0012" gives "C0012". With any other flagCF the string is
// null, and clienteFornitoreModel looks up that null key.
QString IncassiPagamenti::clienteFornitoreKey() const {
    return useClienteFornitore() ? flagCF + clienteFornitore : QString();
}

QCoro::Task<std::optional<ClientiFornitori>> IncassiPagamenti::clienteFornitoreModel(DbExecutor& db) const {
    return ClientiFornitori::findByFullKey(clienteFornitoreKey(), &db);
}

QString IncassiPagamenti::descrizioneOperazione(const QString& flagCF) {
    return flagCF == QStringLiteral("F") ? QStringLiteral("Pagamento") : QStringLiteral("Incasso");
}

QCoro::Task<bool> IncassiPagamenti::printRicevuta(ViewContext& context, qint64 id) {
    const auto db = OVMDatabase::dbEx();
    std::optional<IncassiPagamenti> record;
    {
        // The inner block ends the transaction before printing starts, so it is not held open
        // while the printer works. The record is a full copy by then and outlives it.
        auto starting = db->transaction();
        const auto transaction = co_await std::move(starting);
        auto reading = findById(id, transaction.get());
        record = co_await std::move(reading);
        transaction->commit();
    }
    // Tested only after the commit, so a missing record ends the read normally before the user is
    // told.
    if (!record)
        throw UserMessage(QStringLiteral("Incasso/pagamento non trovato"));
    auto printing = RecordPrints::ricevutaIncasso(context, PrefManager::printer(), std::move(*record));
    co_return co_await std::move(printing);
}

// Goes through the list form, which also fires the event; the count is the size of the list of ids
// it gives back.
QCoro::Task<int> IncassiPagamenti::setToPending(qint64 id) {
    auto marking = setToPending(QList<qint64>{id});
    const QList<qint64> marked = co_await std::move(marking);
    co_return int(marked.size());
}

namespace {
// One event stands for the whole list, however many records changed, and an empty list fires none,
// so listeners do not reload for nothing.
void announceIncassi(const QList<qint64>& changed) {
    if (!changed.isEmpty())
        eventbus().fire(ChangedIncassoPagamentoEvent());
}
} // namespace

QCoro::Task<QList<qint64>> IncassiPagamenti::setToPending(QList<qint64> ids) {
    auto updating = UploadState::setToPending(incassiPagamentiTable, std::move(ids));
    // The update is awaited before the event goes out, so a listener that reads the table again
    // finds the new state.
    const QList<qint64> changed = co_await std::move(updating);
    announceIncassi(changed);
    co_return changed;
}

QCoro::Task<> IncassiPagamenti::confirmSending(qint64 id, ApiCommandResult result) {
    auto updating = UploadState::confirmSending(incassiPagamentiTable, id, result.result, result.error_msg);
    if (co_await std::move(updating) > 0)
        eventbus().fire(ChangedIncassoPagamentoEvent());
}

QCoro::Task<int> IncassiPagamenti::resetPending() {
    return UploadState::resetPending(incassiPagamentiTable);
}

QCoro::Task<int> IncassiPagamenti::resetPending(QList<qint64> ids) {
    auto updating = UploadState::resetPending(incassiPagamentiTable, std::move(ids));
    const QList<qint64> changed = co_await std::move(updating);
    announceIncassi(changed);
    co_return int(changed.size());
}

QCoro::Task<bool> IncassiPagamenti::beforeSave(bool isNew, DbExecutor& db) {
    // When the base class refuses the save, nothing is filled in and no shift is looked up or
    // started.
    if (!co_await BaseModel::beforeSave(isNew, db))
        co_return false;
    // Only a missing guid is made, so saving a record again keeps the one it already has.
    if (StringUtils::isEmpty(guid))
        guid = StringUtils::newGUID();
    // The shift is taken at every save and replaces whatever turno held, including the value given
    // to the constructor. It runs on the executor of the save, so a shift started here belongs to
    // the same work as the record.
    auto shift = Turni::currentOrNewId(db);
    turno = co_await std::move(shift);
    co_return true;
}

QCoro::Task<std::optional<qint64>> IncassiPagamenti::dbInsert(DbExecutor& db) {
    // The id is kept in the object, so from here isNew() is false and toMap includes the id.
    id = db.insertRow(incassiPagamentiTable, toMap());
    co_return id;
}

QCoro::Task<std::optional<qint64>> IncassiPagamenti::dbUpdate(DbExecutor& db) {
    // The whole map is written, flagInviato included, with the values this object holds.
    co_return db.updateRows(incassiPagamentiTable, toMap(), QStringLiteral("id = ?"), {id});
}
