#pragma once

#include "data/BaseModel.h"
#include "data/ListModelBloc.h"
#include "models/Articoli.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ViewContext;

// A counted row of a stock count (table InvR): the code as scanned, the article found for it and the
// counted quantities. Every scan or pick makes a row of its own; rows are never merged.
class InvR : public BaseModel {
public:
    // The largest quantity one row takes.
    static constexpr double maxQuantita = 999999;

    // `idInv` from the map, the rest through updateFromJson.
    static InvR fromJson(const QVariantMap& map);
    // The database row; it also serves for copies (there is no clone form).
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    // Keeps `idInv`; keeps the current id, codes and quantities where the map has no value for them, but
    // always takes `descrizione` (null when missing).
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return id < 1; }

    // Takes id (when the other row is stored), codes, description and quantities; keeps idInv and article.
    QCoro::Task<> copyFrom(InvR other);

    // Resolves the article in place: by the row's article code, else by its code as a barcode (whose pack
    // quantity the row takes), else, for a code of up to five characters, by that code padded with "0".
    // Nothing found plays the not-found sound when asked. A failed lookup leaves the row without article
    // and is shown through the context when given (see FindFailure).
    QCoro::Task<> processFind(bool playSound = false, ViewContext* context = nullptr);
    // quantita = qtaConf x qtaUnitaria with a pack quantity, else qtaUnitaria; rounded to the quantity
    // decimals.
    void recalcTotals();
    // The entered quantity, rounded to the quantity decimals and at most maxQuantita; negatives pass.
    void changeQuantita(double quantita);
    bool haveArticolo() const;

    // The rows of a count, newest first, whose description holds the search text; articles resolved.
    static QCoro::Task<QList<InvR>> findModels(qint64 idInv, QString searchText, int limit, int offset);
    static QCoro::Task<std::optional<InvR>> findById(qint64 id);
    // The rows of every count with that article code; none for a blank code.
    static QCoro::Task<QList<InvR>> findByArticolo(QString codiceArticolo);
    // All the rows of the count named by the filter "invT" at once.
    static std::unique_ptr<ListModelBloc<InvR>> createProvider(QVariantMap additiveFilters);

    // A row of a count stored as queued or sent stays: the count went as it is (StaleRecordError,
    // InvT::alreadySent).
    QCoro::Task<bool> beforeDelete(DbExecutor& db) override;
    // The count's row count follows its rows.
    QCoro::Task<> afterDelete(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    QCoro::Task<qint64> dbDelete(DbExecutor& db) override;

    qint64 id = -1;
    // The count; -1 until the row is posted.
    std::optional<qint64> idInv = -1;
    // None when no article was found.
    QString codiceArticolo;
    QString barcode;
    double quantita = 0;
    // Pieces per pack of the barcode that matched; 0 for none.
    double qtaConf = 0;
    double qtaUnitaria = 0;
    QString descrizione;
    // Resolved by processFind; never stored.
    std::optional<Articoli> articolo;

private:
    QCoro::Task<std::optional<Articoli>> findArticolo(bool playSound);
    static QCoro::Task<QList<InvR>> providerQuery(QString searchText, QVariantMap additiveFilters, int limit,
                                                  int offset);
};
