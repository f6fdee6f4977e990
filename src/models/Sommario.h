#pragma once

#include "core/OVDateTime.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"
#include "models/SommariCasse.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class IncassiPagamenti;
class ViewContext;

// A row of the point-of-sale daily summary: the total, down payment or write-off of a confirmed document
// that posts to the cash book, or one cash register's amount of a cash-in or payment. Rows are open
// (`gruppo` 0) until the day is confirmed, which stamps them with the cash shift it closes. A record's
// rows are rebuilt, never edited, in the transaction of the record's save.
class Sommario : public BaseModel {
public:
    static Sommario fromJson(const QVariantMap& row);
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return id < 1; }

    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    QCoro::Task<qint64> dbDelete(DbExecutor& db) override;

    // The rows of a confirmed document of a cash-book type with a customer or supplier; only with the
    // right "sommario".
    static QCoro::Task<> createFromDoc(qint64 idDoc, DbExecutor& tx);
    static QCoro::Task<> deleteFromDoc(std::optional<qint64> idDoc, DbExecutor& tx);
    // One row per cash register of a cash-in or payment; only with the right "sommario".
    static QCoro::Task<> createFromIncassoPagamento(qint64 idIncPag, DbExecutor& tx);
    static QCoro::Task<> deleteFromIncassoPagamento(std::optional<qint64> idIncPag, DbExecutor& tx);

    // The open rows' sums by kind, "C", "I", "F" and "P" always present.
    static QCoro::Task<QMap<QString, double>> findTotals();
    // The open cash-in and payment rows' sums by register, zero sums left out.
    static QCoro::Task<QList<SommariCasse>> findTotalsCasse();
    // Filters: "tipo" the kind; "gruppo" the confirmed shift (open rows without it). The search words
    // must all occur in the note, the description or the reference. By time.
    static QCoro::Task<QList<Sommario>> findModels(QString searchText, QVariantMap filters, int limit,
                                                   int offset);
    static std::unique_ptr<ListModelBloc<Sommario>> createProvider(QVariantMap additiveFilters = {});
    // The cash-in or payment the row was made from.
    QCoro::Task<std::optional<IncassiPagamenti>> findIncassoPagamento() const;

    // Closes the day: prints the summary (or runs the fiscal closing), then, in one transaction, stamps
    // the open rows with the current shift and starts the next shift. True when done, false on a failure,
    // none when the user stopped after a print failure.
    static QCoro::Task<std::optional<bool>> confirm(ViewContext& context);
    static QCoro::Task<bool> printSommario(ViewContext& context);
    static QCoro::Task<bool> chiusuraFiscale(ViewContext& context);

    qint64 id = -1;
    std::optional<OVDateTime> dataOra = OVDateTime::now();
    // "C" document issued, "F" document received, "I" cash-in, "P" payment; "X" when empty.
    QString tipo;
    double importo = 0;
    QString riferimento;
    QString descrizione;
    QString note;
    // 1 to 6; -1 for write-offs; 0 for a document total.
    qint64 cassa = 0;
    // 0 while open, then the id of the shift the confirmation closed.
    std::optional<qint64> gruppo = 0;
    bool flagExtra = false;
    std::optional<qint64> idDoc;
    std::optional<qint64> idIncPag;

private:
    static QCoro::Task<> stampOpenRows(DbExecutor& tx);
    static QCoro::Task<QList<Sommario>> providerQuery(QString searchText, QVariantMap filters, int limit,
                                                      int offset);
};
