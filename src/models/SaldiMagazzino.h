#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <optional>

class DbExecutor;

// The stock figures of one article in one warehouse (table SaldiMag, keyed by article and warehouse),
// as the server sent them; only read here.
class SaldiMagazzino {
public:
    // Missing figures read as 0.
    static SaldiMagazzino fromJson(const QVariantMap& row);

    // The balances of the article in the current warehouse (the chosen one, else the parameters' default);
    // none when there is no row or no parameters are loaded. Runs on the executor, else on the open
    // company database (DatabaseInvalidError when none is open).
    static QCoro::Task<std::optional<SaldiMagazzino>> findByArticoloMagazzino(QString articolo,
                                                                              DbExecutor* executor = nullptr);

    double esistenza = 0;
    double esistenzaFisc = 0;
    double disponibilita = 0;
    double disponibilitaFisc = 0;
    double ordinato = 0;
    double impegnato = 0;
};
