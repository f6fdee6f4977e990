/*
 * Keeps the succession of cash shifts and their upload state. The open shift is the row without an
 * end: terminate ends it and starts the next, and currentOrNew starts one where none is open. A
 * shift is marked to send when it starts and again when it ends, after which UploadState moves the
 * flag through the sending. The methods that open and close shifts write through the caller's
 * executor, so one transaction can hold a closing and the shift that follows it.
 */
#include "models/Turni.h"

#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/OVDateUtils.h"
#include "core/UserMessage.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/ModelRows.h"
#include "models/UploadState.h"

namespace {
const QString turniTable = QStringLiteral("Turni");

} // namespace

Turni Turni::createNew(qint64 id, OVDateTime inizio) {
    Turni shift;
    shift.id = id;
    shift.inizio = inizio;
    // The id is assigned before storing and cannot tell a new shift from a stored one; this flag
    // does. Shifts read by fromJson leave it false.
    shift.m_isNew = true;
    return shift;
}

Turni Turni::fromJson(const QVariantMap& row) {
    Turni shift;
    shift.updateFromJson(row);
    return shift;
}

QVariantMap Turni::toMap(bool forApi, bool) const {
    QVariantMap map = {{key("id"), id},
                       {key("inizio"), OVDateUtils::encode(inizio, forApi)},
                       {key("fine"), OVDateUtils::encode(fine, forApi)}};
    // The upload state concerns this device's table only and stays out of the upload map.
    if (!forApi)
        map.insert(key("flagInviato"), flagInviato);
    return map;
}

void Turni::updateFromJson(const QVariantMap& map, bool, bool) {
    const JsonExtension json(map);
    id = json.toInt(key("id"));
    inizio = OVDateUtils::decode(map.value(key("inizio"))).value_or(OVDateTime());
    fine = OVDateUtils::decode(map.value(key("fine")));
    flagInviato = json.toInt(key("flagInviato"));
}

QCoro::Task<std::optional<Turni>> Turni::findById(qint64 id, DbExecutor* db) {
    const auto open = db ? nullptr : OVMDatabase::dbEx();
    DbExecutor& executor = db ? *db : *open;
    co_return ModelRows::first<Turni>(
        executor.selectFirst(QStringLiteral("SELECT * FROM Turni WHERE id = ?"), {id}));
}

QCoro::Task<std::optional<Turni>> Turni::current(DbExecutor& db) {
    // Should several rows lack an end, the highest id counts as the open shift.
    co_return ModelRows::first<Turni>(
        db.selectFirst(QStringLiteral("SELECT * FROM Turni WHERE fine IS NULL ORDER BY id DESC LIMIT 1")));
}

QCoro::Task<Turni> Turni::startNew(std::optional<OVDateTime> inizio, DbExecutor& db) {
    // On an empty table MAX gives null, which reads as 0, so the first shift gets id 1; after a
    // highest id of 7 comes 8.
    const qint64 highest =
        db.selectValue(QStringLiteral("SELECT MAX(id) FROM Turni")).value_or(0).toLongLong();
    // Nothing here looks for a shift already open: the caller must have found none or ended it, as
    // currentOrNew and terminate do.
    Turni shift = createNew(highest + 1, inizio.value_or(OVDateTime::now()));
    shift.flagInviato = UploadState::daInviare;
    co_await shift.save(&db);
    co_return shift;
}

QCoro::Task<Turni> Turni::currentOrNew(DbExecutor& db) {
    auto reading = current(db);
    std::optional<Turni> open = co_await std::move(reading);
    if (open)
        co_return *open;
    auto starting = startNew(std::nullopt, db);
    co_return co_await std::move(starting);
}

QCoro::Task<qint64> Turni::currentOrNewId(DbExecutor& db) {
    const Turni shift = co_await currentOrNew(db);
    co_return shift.id;
}

QCoro::Task<Turni> Turni::terminate(DbExecutor& db) {
    auto reading = current(db);
    std::optional<Turni> open = co_await std::move(reading);
    // Thrown before anything is written, so the stored shifts stay as they were.
    if (!open)
        throw UserMessage(QStringLiteral("Nessun turno aperto da chiudere"));
    // Whole seconds keep the boundary exact: an end at 18:30:15 puts the next start at 18:30:16.
    open->fine = OVDateUtils::removeMilliseconds(OVDateTime::now());
    // The shift may have been sent while open; marking it again lets its end go out too.
    open->flagInviato = UploadState::daInviare;
    // The end is stored before the next shift is, so two open shifts never stand side by side.
    co_await open->save(&db);
    auto starting = startNew(open->fine->addSeconds(1), db);
    co_return co_await std::move(starting);
}

QCoro::Task<int> Turni::setToPending(qint64 id) {
    // Goes through the list form, so the count is 1 when the shift was still to send, else 0.
    auto marking = setToPending(QList<qint64>{id});
    const QList<qint64> marked = co_await std::move(marking);
    co_return int(marked.size());
}

QCoro::Task<QList<qint64>> Turni::setToPending(QList<qint64> ids) {
    return UploadState::setToPending(turniTable, std::move(ids));
}

QCoro::Task<> Turni::confirmSending(qint64 id, ApiCommandResult result) {
    auto updating = UploadState::confirmSending(turniTable, id, result.result, result.error_msg);
    co_await std::move(updating);
}

QCoro::Task<int> Turni::resetPending() {
    return UploadState::resetPending(turniTable);
}

QCoro::Task<int> Turni::resetPending(QList<qint64> ids) {
    auto updating = UploadState::resetPending(turniTable, std::move(ids));
    co_return int((co_await std::move(updating)).size());
}

QCoro::Task<std::optional<qint64>> Turni::dbInsert(DbExecutor& db) {
    db.insertRow(turniTable, toMap());
    // Cleared only after the insert: if that throws, the shift still counts as new.
    m_isNew = false;
    co_return id;
}

QCoro::Task<std::optional<qint64>> Turni::dbUpdate(DbExecutor& db) {
    co_return db.updateRows(turniTable, toMap(), QStringLiteral("id = ?"), {id});
}
