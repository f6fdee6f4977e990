/*
 * Looks up the stock figures of one article in the current warehouse and reads the row into six
 * plain numbers. The lookup needs both a database and loaded parameters, and treats their absence
 * differently.
 */
#include "models/SaldiMagazzino.h"

#include "core/JsonExtension.h"
#include "data/DbExecutor.h"
#include "data/Params.h"
#include "models/ArticoliSelect.h"
#include "models/LookupQueries.h"
#include "models/ModelRows.h"

SaldiMagazzino SaldiMagazzino::fromJson(const QVariantMap& row) {
    const JsonExtension json(row);
    SaldiMagazzino saldi;
    saldi.esistenza = json.toDouble(QStringLiteral("esistenza"));
    saldi.esistenzaFisc = json.toDouble(QStringLiteral("esistenzaFisc"));
    saldi.disponibilita = json.toDouble(QStringLiteral("disponibilita"));
    saldi.disponibilitaFisc = json.toDouble(QStringLiteral("disponibilitaFisc"));
    saldi.ordinato = json.toDouble(QStringLiteral("ordinato"));
    saldi.impegnato = json.toDouble(QStringLiteral("impegnato"));
    return saldi;
}

QCoro::Task<std::optional<SaldiMagazzino>> SaldiMagazzino::findByArticoloMagazzino(QString articolo,
                                                                                   DbExecutor* executor) {
    // Resolved before the parameters are checked, so having no open database is an error even when
    // no parameters are loaded.
    DbExecutor& db = LookupQueries::executor(executor);
    // Without parameters there is no default warehouse to fall back on, so the query is not
    // attempted.
    if (!Params::current())
        co_return std::nullopt;
    co_return ModelRows::first<SaldiMagazzino>(
        db.selectFirst(QStringLiteral("SELECT * FROM SaldiMag WHERE articolo = ? AND magazzino = ? LIMIT 1"),
                       {articolo, ArticoliSelect::magazzinoCorrente()}));
}
