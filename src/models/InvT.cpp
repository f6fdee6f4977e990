/*
 * Keeps stock counts in table InvT: maps them to and from variant maps, saves them together with
 * their rows and moves them through the upload states. dbInsert and dbUpdate both write what toMap
 * returns, so beforeSave has to settle the guid and the row count first. The queue methods change
 * flagInviato directly in the table through UploadState, so an object already in memory keeps its
 * old state. For that reason validate checks the stored row through requireDraft, while canEdit
 * looks only at the object. The queue methods that learn which ids changed fire a ChangedInvTEvent
 * for them.
 */
#include "models/InvT.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/Nullable.h"
#include "core/OVDateUtils.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/PostWithHeader.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/ArticoliSelect.h"
#include "models/InvR.h"
#include "models/ModelRows.h"
#include "models/UploadState.h"

namespace {
const QString invTTable = QStringLiteral("InvT");

} // namespace

InvT::InvT(QString descrizione, qint64 id)
    : id(id), data(OVDateTime::now()), descrizione(std::move(descrizione)),
      magazzino(ArticoliSelect::magazzinoCorrente()) {
    if (const auto params = Params::current())
        utente = params->utente;
}

InvT InvT::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    InvT count;
    count.updateFromJson(map, forApi, forClone);
    return count;
}

QVariantMap InvT::toMap(bool, bool forClone) const {
    QVariantMap map = {{key("guid"), guid},
                       {key("data"), OVDateUtils::encode(data, false, forClone)},
                       {key("dataInvio"), OVDateUtils::encode(dataInvio, false, forClone)},
                       {key("flagInviato"), flagInviato},
                       {key("descrizione"), descrizione},
                       {key("magazzino"), magazzino},
                       {key("utente"), nullable(utente)},
                       {key("sendResult"), sendResult},
                       {key("cnt"), cnt}};
    // Before the first insert the -1 placeholder stays out of the map, so insertRow can supply the
    // key. A clone carries the id whatever its value.
    if (forClone || id > 0)
        map.insert(key("id"), id);
    return map;
}

void InvT::updateFromJson(const QVariantMap& map, bool, bool forClone) {
    const JsonExtension json(map);
    // A map without an id leaves the current one alone; an id that is present without a value
    // becomes -1, which isNew() reads as not stored.
    if (map.contains(key("id")))
        id = json.toNInt(key("id")).value_or(-1);
    guid = json.toNStr(key("guid"));
    // data is not optional, so it keeps its current value when the map gives none, whereas
    // dataInvio is cleared in the same case.
    data = OVDateUtils::decode(map.value(key("data")), false, forClone).value_or(data);
    dataInvio = OVDateUtils::decode(map.value(key("dataInvio")), false, forClone);
    flagInviato = json.toInt(key("flagInviato"));
    descrizione = json.toNStr(key("descrizione"));
    magazzino = json.toNStr(key("magazzino"));
    utente = json.toNInt(key("utente"));
    sendResult = json.toNStr(key("sendResult"));
    cnt = json.toInt(key("cnt"));
}

QCoro::Task<> InvT::copyFrom(InvT other) {
    // The clone form is used for writing and for reading, so the dates pass as values and the id
    // comes along: this object takes over the identity of the other one, not just its contents.
    updateFromJson(other.toMap(false, true), false, true);
    co_return;
}

InvR InvT::addRow(QString barcode, QString codiceArticolo, QString descrizione) {
    InvR row;
    row.barcode = std::move(barcode);
    row.codiceArticolo = std::move(codiceArticolo);
    row.descrizione = std::move(descrizione);
    return row;
}

QCoro::Task<bool> InvT::postRow(InvR& row, ViewContext* context) {
    // The lambda links the row through the count's id, which a new count has only after dbInsert
    // has set it.
    auto posting =
        postWithHeader(*this, row, isNew(), [](const InvT& inv, InvR& linked) { linked.idInv = inv.id; });
    co_await std::move(posting);
    // Reached only when the posting did not throw. There is no false result: a failure leaves as
    // an exception.
    co_await row.processFind(false, context);
    co_return true;
}

// Decides on the flag held in this object, which can lag behind the table: with 0 it allows
// editing, with -3, -2 or -1 it does not. A write still needs requireDraft.
bool InvT::canEdit() const {
    return flagInviato != UploadState::daInviare && flagInviato != UploadState::inInvio &&
           flagInviato != UploadState::inviato;
}

void InvT::requireDraft(DbExecutor& tx) const {
    UploadState::requireDraft(tx, invTTable, SqlFragment(QStringLiteral("id = ?"), {id}),
                              QStringLiteral("flagInviato = 0"), alreadySent);
}

QCoro::Task<> InvT::validate(DbExecutor& db) {
    // A new count has no stored row to test, so the draft check applies to stored ones only.
    if (!isNew())
        requireDraft(db);
    co_return;
}

QString InvT::pageSubtitle() const {
    if (cnt == 0)
        return QStringLiteral("Rilevazione vuota");
    if (cnt == 1)
        return QStringLiteral("Una rilevazione");
    return QString::number(cnt) + QStringLiteral(" rilevazioni");
}

QString InvT::toString() const {
    return descrizione.isNull() ? QStringLiteral("") : descrizione;
}

QCoro::Task<std::optional<InvT>> InvT::findById(qint64 id, DbExecutor* executor) {
    // `open` holds what dbEx() returned for as long as db refers to it. With an executor passed
    // in, the read goes through that one, so it takes part in the caller's transaction.
    const auto open = executor ? nullptr : OVMDatabase::dbEx();
    DbExecutor& db = executor ? *executor : *open;
    co_return ModelRows::first<InvT>(
        db.selectFirst(QStringLiteral("SELECT A.* FROM InvT A WHERE id = ?"), {id}));
}

SqlFragment InvT::statiCondition(const QVariantMap& filters) {
    const std::pair<const char*, const char*> stati[] = {
        {"stato_N", "(A.flagInviato = 0)"},
        {"stato_T", "(A.flagInviato = -3 OR A.flagInviato = -2)"},
        {"stato_S", "(A.flagInviato = -1)"},
    };
    SqlFragment chosen;
    // Filters that are on are joined with OR: stato_N and stato_T together select the flags 0, -3
    // and -2.
    for (const auto& [filter, condition] : stati)
        if (filters.value(key(filter)).toBool())
            chosen = StringUtils::conOR(chosen, SqlFragment(condition));
    // The outer brackets hold the ORs together when findModels adds the search condition with AND.
    // With no filter on, 1=0 keeps the WHERE valid and matches no row.
    return chosen.isBlank() ? SqlFragment("1=0") : SqlFragment("(") + chosen + SqlFragment(")");
}

QCoro::Task<QList<InvT>> InvT::findModels(QString searchText, QVariantMap filters, int limit, int offset) {
    SqlFragment search;
    if (StringUtils::isNotEmpty(searchText))
        search = SqlFragment(QStringLiteral("descrizione LIKE ?"),
                             {QStringLiteral("%") + StringUtils::trim(searchText) + QStringLiteral("%")});
    SqlFragment sql = SqlFragment("SELECT A.* FROM InvT A WHERE ") +
                      StringUtils::conAND(search, statiCondition(filters)) +
                      SqlFragment(QStringLiteral(" ORDER BY A.data DESC") + buildLimitOffset(limit, offset));
    co_return ModelRows::select<InvT>(sql);
}

QCoro::Task<QList<InvT>> InvT::providerQuery(QString searchText, QVariantMap filters, int limit, int offset) {
    return findModels(std::move(searchText), std::move(filters), limit, offset);
}

std::unique_ptr<ListModelBloc<InvT>> InvT::createProvider() {
    const QVariantMap shown = {{QStringLiteral("stato_N"), true}, {QStringLiteral("stato_T"), true}};
    return std::make_unique<ListModelBloc<InvT>>(&InvT::providerQuery, shown);
}

QCoro::Task<bool> InvT::beforeSave(bool isNew, DbExecutor& db) {
    // A refusal by the base class ends the save before guid or cnt are touched.
    if (!co_await BaseModel::beforeSave(isNew, db))
        co_return false;
    if (StringUtils::isEmpty(guid))
        guid = StringUtils::newGUID();
    // Must come before the write, because toMap copies cnt into the row; a later recount would
    // reach the table only at the next save.
    co_await recalcCount(db);
    co_return true;
}

QCoro::Task<> InvT::recalcCount(DbExecutor& db) {
    cnt = db.selectValue(QStringLiteral("SELECT COUNT(*) FROM InvR WHERE idInv = ?"), {id})
              .value_or(0)
              .toLongLong();
    co_return;
}

QCoro::Task<std::optional<qint64>> InvT::dbInsert(DbExecutor& db) {
    // The key from insertRow becomes the object's id, which ends its isNew() state and is what
    // postRow's lambda copies into the row.
    id = db.insertRow(invTTable, toMap());
    co_return id;
}

QCoro::Task<std::optional<qint64>> InvT::dbUpdate(DbExecutor& db) {
    db.updateRows(invTTable, toMap(), QStringLiteral("id = ?"), {id});
    co_return id;
}

QCoro::Task<qint64> InvT::dbDelete(DbExecutor& db) {
    co_return db.execute(QStringLiteral("DELETE FROM InvT WHERE id = ?"), {id});
}

QCoro::Task<int> InvT::setToPending(qint64 id) {
    // Goes through the list version so that a single count is announced in the same way; the
    // result is 1 when it was marked, else 0.
    auto marking = setToPending(QList<qint64>{id});
    const QList<qint64> marked = co_await std::move(marking);
    co_return int(marked.size());
}

namespace {
// Called once the update has been awaited, so a listener that reads a count back finds its new
// state.
void announceCounts(const QList<qint64>& changed) {
    for (const qint64 id : changed)
        eventbus().fire(ChangedInvTEvent(id));
}
} // namespace

QCoro::Task<QList<qint64>> InvT::setToPending(QList<qint64> ids) {
    auto updating = UploadState::setToPending(invTTable, std::move(ids));
    const QList<qint64> changed = co_await std::move(updating);
    announceCounts(changed);
    co_return changed;
}

QCoro::Task<> InvT::confirmSending(qint64 id, ApiCommandResult result) {
    auto updating = UploadState::recordOutcome(invTTable, id, result.result, result.error_msg);
    // An outcome that changes no row, as when the count is no longer being sent, fires no event.
    if (co_await std::move(updating) > 0)
        eventbus().fire(ChangedInvTEvent(id));
}

QCoro::Task<int> InvT::resetPending() {
    // Yields only a number and no ids, so this version fires no event itself; the one taking ids
    // does.
    return UploadState::resetPending(invTTable);
}

QCoro::Task<int> InvT::resetPending(QList<qint64> ids) {
    auto updating = UploadState::resetPending(invTTable, std::move(ids));
    const QList<qint64> changed = co_await std::move(updating);
    announceCounts(changed);
    co_return int(changed.size());
}
