#pragma once

#include "api/ApiPreOrdineResult.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <optional>

class Articoli;

// A quantity of an article booked with its usual supplier, kept on the ERP server (table PreOrdini, keyed
// by `id`). The data download fills the table; each pre-order recorded from the device stores the row the
// server returns.
class PreOrdini {
public:
    // Keeps id, quantity and note; the other columns are only checked for their kind.
    static PreOrdini fromJson(const QVariantMap& map);

    // The article's pre-order with its usual supplier; none without a supplier, with no query.
    static QCoro::Task<std::optional<PreOrdini>> findByArticolo(Articoli articolo);

    // Stores what a successful answer says: a quantity of 0 removes the article's pre-orders of every
    // supplier, any other quantity stores the returned row. Only the answer's keys that are columns of the
    // table are stored. Never fails: a failure is logged and the table catches up at the next download.
    static QCoro::Task<> update(QString codiceArticolo, ApiPreOrdineResult result);

    // The pre-order request of the ERP server, followed by its local effect on success.
    static QCoro::Task<ApiPreOrdineResult> articoloPreOrdine(QString articolo, QString flagCF, QString clifor,
                                                             QString note, double qta);

    qint64 id = 0;
    double quantita = 0;
    QString note;

private:
    static QCoro::Task<> store(QString codiceArticolo, QVariantMap data);
};
