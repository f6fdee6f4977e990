#pragma once

#include "api/ApiLabelsPrintResult.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"
#include "models/Articoli.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ViewContext;

// A label row (table Etichette): how many labels of an article to print, and whether they were printed.
// Rows are collected on the device and printed together by the label printer chosen on the device.
class Etichette : public BaseModel {
public:
    // Starts with no labels, not printed and not stored, then reads the map.
    static Etichette fromJson(const QVariantMap& map, bool forApi = false, bool forClone = false);
    // A new unsaved row of one label of the article, its article read again by code.
    static QCoro::Task<Etichette> fromArticolo(Articoli articolo, ViewContext* context = nullptr);

    // The database row (`printed` -1 or 0); the clone map has `printed` as a boolean and the article's
    // clone map under "articolo". `id` once stored.
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return id < 1; }

    QCoro::Task<> copyFrom(Etichette other);
    // Reads the article of the row's code; an unknown code leaves the row without article (label rows keep
    // no barcode to try). A failed lookup is shown through the context when given (see FindFailure).
    QCoro::Task<> processFind(ViewContext* context = nullptr);
    QString formattedQuantita() const;

    // Sends the rows to the article-label printer of the device: the point-of-sale label service or the
    // ERP server, each behind its waiting dialog; with none chosen nothing is sent and the result carries
    // "Nessuna stampante per etichette definita". A row without article goes with a null code. The user is
    // told what happened: sent, refused (by the call) or no printer.
    static QCoro::Task<ApiLabelsPrintResult> printLabels(ViewContext& context, QList<Etichette> rows);
    // After a successful print: the rows not printed yet become printed and are saved together, each
    // announced with ChangedEtichetteEvent; gives the rows as saved.
    static QCoro::Task<QList<Etichette>> markPrinted(QList<Etichette> rows);
    // Deletes every label row; gives how many.
    static QCoro::Task<int> deleteAll();

    // Rows whose code is an article, newest first; every word of the search text in the article's code,
    // or every word in its description, or every word in its structured code.
    static QCoro::Task<QList<Etichette>> findModels(QString searchText, int limit, int offset);
    static QCoro::Task<std::optional<Etichette>> findById(qint64 id);
    // None for a blank code.
    static QCoro::Task<QList<Etichette>> findByArticolo(QString codiceArticolo);
    // The filters are not used by the query.
    static std::unique_ptr<ListModelBloc<Etichette>> createProvider(QVariantMap additiveFilters = {});

    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    QCoro::Task<qint64> dbDelete(DbExecutor& db) override;

    qint64 id = -1;
    QString codiceArticolo;
    double quantita = 0;
    bool printed = false;
    // Resolved by processFind; its code is what a print sends.
    std::optional<Articoli> articolo;

private:
    static QCoro::Task<QList<Etichette>> providerQuery(QString searchText, QVariantMap additiveFilters,
                                                       int limit, int offset);
};
