#pragma once

#include "api/ApiCommandResult.h"
#include "core/OVDateTime.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class InvR;
class ViewContext;

// A stock count ("rilevazione", table InvT): goods counted by scanning in a warehouse on the device,
// kept until the synchroniser uploads it. `cnt` is recounted from the stored rows at every save.
class InvT : public BaseModel {
public:
    static inline const QString alreadySent =
        QStringLiteral("La rilevazione risulta già inviata: nessuna modifica eseguita");

    // A count made now, in the current warehouse (else the parameters' default one), by the parameters'
    // user; without loaded parameters both stay empty.
    explicit InvT(QString descrizione = QString(), qint64 id = -1);

    static InvT fromJson(const QVariantMap& map, bool forApi = false, bool forClone = false);
    // The database row (dates as text, `id` once stored); the clone map has date values and always `id`.
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return id < 1; }

    QCoro::Task<> copyFrom(InvT other);

    // A new row of no count yet, to be resolved with InvR::processFind.
    static InvR addRow(QString barcode, QString codiceArticolo, QString descrizione);
    // Stores the row in this count in one transaction: the count first when it is new, then the row, then
    // the count again with its rows recounted; afterwards the row's article is resolved again. A failure
    // rolls everything back, leaves count and row as they were and reaches the caller.
    QCoro::Task<bool> postRow(InvR& row, ViewContext* context = nullptr);
    // Not while queued, being sent or sent.
    bool canEdit() const;
    // Every change of a stored count is made while it is not queued: a copy that still takes a count stored
    // as queued or sent for one changes nothing (StaleRecordError, alreadySent).
    void requireDraft(DbExecutor& tx) const;

    QString pageSubtitle() const;
    QString toString() const;

    static QCoro::Task<std::optional<InvT>> findById(qint64 id, DbExecutor* executor = nullptr);
    // Newest first; the filters "stato_N" (not queued), "stato_T" (to send or being sent) and "stato_S"
    // (sent) choose the states shown, none chosen showing nothing.
    static QCoro::Task<QList<InvT>> findModels(QString searchText, QVariantMap filters, int limit,
                                               int offset);
    // Pages of the counts not queued or waiting to be sent.
    static std::unique_ptr<ListModelBloc<InvT>> createProvider();

    // The upload state, driven by the synchroniser; each change of a count is announced.
    // "Being sent" when still to send; gives the number of rows changed. DatabaseInvalidError when no
    // database is open.
    static QCoro::Task<int> setToPending(qint64 id);
    // The same for the records of a synchroniser pass, in one transaction; gives the ids marked.
    static QCoro::Task<QList<qint64>> setToPending(QList<qint64> ids);
    // Sent with the send time, or back to "to send" with the error text, while it is being sent; nothing
    // without a database.
    static QCoro::Task<> confirmSending(qint64 id, ApiCommandResult result);
    // Counts left "being sent" go back to "to send"; DatabaseInvalidError when no database is open.
    static QCoro::Task<int> resetPending();
    // Those of the counts that are still being sent go back to "to send" (a pass that ended early).
    static QCoro::Task<int> resetPending(QList<qint64> ids);

    QCoro::Task<> validate(DbExecutor& db) override;
    // Gives the count a guid when it has none and recounts its rows, in the save's transaction.
    QCoro::Task<bool> beforeSave(bool isNew, DbExecutor& db) override;
    QCoro::Task<> recalcCount(DbExecutor& db);
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    QCoro::Task<qint64> dbDelete(DbExecutor& db) override;

    qint64 id = -1;
    qint64 cnt = 0;
    QString guid;
    OVDateTime data;
    std::optional<OVDateTime> dataInvio;
    // 0 not queued, -3 to send, -2 being sent, -1 sent.
    qint64 flagInviato = 0;
    QString descrizione;
    QString magazzino;
    std::optional<qint64> utente;
    QString sendResult;

private:
    static QCoro::Task<QList<InvT>> providerQuery(QString searchText, QVariantMap filters, int limit,
                                                  int offset);
    static SqlFragment statiCondition(const QVariantMap& filters);
};
