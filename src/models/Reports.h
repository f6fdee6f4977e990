#pragma once

#include "core/ViewContext.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// A print model for article labels: a row of the server's table, or one of the four models of the
// point-of-sale label service while that service prints the labels.
class Reports : public BaseModel {
public:
    static Reports fromJson(const QVariantMap& row);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return false; }

    // The point-of-sale models, whatever the search and page; otherwise a page of the table whose
    // description contains the search text, by description.
    static QCoro::Task<QList<Reports>> findModels(QString searchText, int limit, int offset);
    // The filters are not used by the query.
    static std::unique_ptr<ListModelBloc<Reports>> createProvider(QVariantMap additiveFilters = {});
    // The model picked from the label models' selection sheet, or none.
    static QCoro::Task<std::optional<Reports>> showSelect(ViewContext& context);
    // The model with that id; none for an id not above 0, without reading anything.
    static QCoro::Task<std::optional<Reports>> findById(qint64 id);

    std::optional<qint64> id;
    QString descrizione = QStringLiteral("");

private:
    static bool useBuiltInModels();
    static QList<Reports> builtInModels();
    static QCoro::Task<QList<Reports>> providerQuery(QString searchText, QVariantMap additiveFilters,
                                                     int limit, int offset);
};
