#pragma once

#include "data/BaseModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// One instalment rule of a payment term; the instalments of a payment are read in the order of `indice`.
class PagamentiRate : public BaseModel {
public:
    // `tipo` "DF" when empty; `fixDay` none when absent.
    static PagamentiRate fromJson(const QVariantMap& row);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return false; }

    // The rules of the payment, by `indice`; the code is trimmed and padded on the left with "0" to three
    // characters.
    static QCoro::Task<QList<PagamentiRate>> findRate(QString codice, DbExecutor& db);

    QString codice = QStringLiteral("");
    // "DF" plain, "FM" end of month, "GF" end of month plus `fixDay` days.
    QString tipo = QStringLiteral("DF");
    // Days after the document date.
    qint64 giorni = 0;
    std::optional<qint64> fixDay;
};
