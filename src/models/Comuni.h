#pragma once

#include "data/BaseModel.h"
#include "data/ListModelBloc.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>

// A municipality. Its key is the town name padded with blanks to 30 characters and the province.
class Comuni : public BaseModel {
public:
    static constexpr int comuneLength = 30;

    static Comuni fromJson(const QVariantMap& map);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return false; }

    // The municipalities whose name contains the search text, by key. It does not depend on loaded
    // parameters.
    static QCoro::Task<QList<Comuni>> findModels(QString searchText, int limit, int offset);
    // The filters are not used by the query.
    static std::unique_ptr<ListModelBloc<Comuni>> createProvider(QVariantMap additiveFilters = {});

    // The padded town name: the first 30 characters of the key.
    QString comune() const;
    // Characters 31 and 32 of the key; empty for a shorter key.
    QString provincia() const;
    // "Bologna (BO)", or the bare town name without a province.
    QString toString() const;

    QString fullKey = QStringLiteral("");
    QString cap;

private:
    static QCoro::Task<QList<Comuni>> providerQuery(QString searchText, QVariantMap additiveFilters,
                                                    int limit, int offset);
};
