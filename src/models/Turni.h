#pragma once

#include "api/ApiCommandResult.h"
#include "core/OVDateTime.h"
#include "data/BaseModel.h"

#include <QCoro/QCoroTask>
#include <optional>

// A cash shift: the period of cash operations between two closings of the day. Once the first shift
// exists exactly one is open; documents and cash-ins carry the id of the shift open at their save.
class Turni : public BaseModel {
public:
    // A new shift, not stored.
    static Turni createNew(qint64 id, OVDateTime inizio);
    static Turni fromJson(const QVariantMap& row);
    // The database row; with `forApi` the upload map (id, inizio and fine as API date-times).
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return m_isNew; }

    static QCoro::Task<std::optional<Turni>> findById(qint64 id, DbExecutor* db = nullptr);
    // The open shift, or none.
    static QCoro::Task<std::optional<Turni>> current(DbExecutor& db);
    // Stores a new shift, to send, numbered after the highest stored one; starting now when no start is
    // given.
    static QCoro::Task<Turni> startNew(std::optional<OVDateTime> inizio, DbExecutor& db);
    static QCoro::Task<Turni> currentOrNew(DbExecutor& db);
    static QCoro::Task<qint64> currentOrNewId(DbExecutor& db);
    // Ends the open shift now and starts the next one a second later, both to send; gives the next one.
    // Fails, starting nothing, when no shift is open.
    static QCoro::Task<Turni> terminate(DbExecutor& db);

    // Upload states, each in its own transaction. DatabaseInvalidError when no database is open.
    // "Being sent" when still to send; gives the number of rows changed.
    static QCoro::Task<int> setToPending(qint64 id);
    // The same for the records of a synchroniser pass, in one transaction; gives the ids marked.
    static QCoro::Task<QList<qint64>> setToPending(QList<qint64> ids);
    // Nothing when no database is open or no such shift is being sent; the error text is not kept.
    static QCoro::Task<> confirmSending(qint64 id, ApiCommandResult result);
    static QCoro::Task<int> resetPending();
    // Those of the shifts that are still being sent go back to "to send" (a pass that ended early).
    static QCoro::Task<int> resetPending(QList<qint64> ids);

    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;

    qint64 id = 0;
    OVDateTime inizio;
    // None while the shift is open.
    std::optional<OVDateTime> fine;
    qint64 flagInviato = 0;

private:
    bool m_isNew = false;
};
