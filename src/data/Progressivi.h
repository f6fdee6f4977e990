#pragma once

#include "core/ViewContext.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>

// A named counter of the company database: the last number used under a key.
class Progressivi : public BaseModel {
public:
    static Progressivi createNew(const QString& chiave);
    // A stored row: `prog` as an integer (0 when absent or unreadable).
    static Progressivi fromJson(const QVariantMap& row);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return m_isNew; }
    QString toString() const { return chiave; }

    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;

    static QCoro::Task<std::optional<Progressivi>> findByChiave(DbExecutor& db, QString chiave);

    // The number for the key (0 for a blank key, nothing read or written). Without `update` it proposes
    // the next number, unless the caller already has one (`current` ≥ 1), which it gives back; with
    // `update` it allocates max(stored + 1, current) and stores it. With `force` the number goes past
    // both: max(stored, current) + 1 (stored with `update`).
    static QCoro::Task<qint64> calc(QString chiave, DbExecutor& db, qint64 current = 0, bool force = false,
                                    bool update = false);
    // Stores exactly this number, also below the stored one (a deleted last document gives its number back).
    static QCoro::Task<qint64> forceUpdate(DbExecutor& db, QString chiave, qint64 value);

    // The document counters (keys beginning "Documenti") containing the search text, by key.
    static QCoro::Task<QList<Progressivi>> findModels(QString searchText, int limit, int offset);
    // The counters list; the filters are not used by its query.
    static std::unique_ptr<ListModelBloc<Progressivi>> createProvider(QVariantMap additiveFilters = {});

    // Opens the counters list (not for selection) and waits until it is closed; the counter it was
    // closed with, or none.
    static QCoro::Task<std::optional<Progressivi>> showSelect(ViewContext& context);

    QString chiave;
    qint64 prog = 0;

private:
    static qint64 readValue(DbExecutor& db, const QString& chiave);
    static QCoro::Task<qint64> writeValue(DbExecutor& db, QString chiave, qint64 value);
    static QCoro::Task<QList<Progressivi>> providerQuery(QString searchText, QVariantMap additiveFilters,
                                                         int limit, int offset);

    bool m_isNew = false;
};
