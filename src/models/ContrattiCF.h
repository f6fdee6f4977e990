#pragma once

#include "core/OVDateTime.h"
#include "core/SqlFragment.h"
#include "models/Articoli.h"
#include "models/ClientiFornitori.h"
#include "models/CondizioniPrezzo.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class ArticoloMatch;
class DbExecutor;

// A row of a price agreement with customers or suppliers (table ContrattiCF, alias "CC" in the queries),
// only read on the device. Every condition column that is empty or NULL matches anything; among the rows
// that match, the lowest `_Order1`, then `_Order2`, wins.
class ContrattiCF {
public:
    // None for an empty map.
    static std::optional<ContrattiCF> fromJson(const QVariantMap& row);

    // The terms of the first contract row for the article; none when no row matches. Runs on the
    // executor, else on the open company database.
    static QCoro::Task<std::optional<CondizioniPrezzo>>
    findPrezzo(std::optional<OVDateTime> date, Articoli articolo,
               std::optional<ClientiFornitori> clienteFornitore, QString listino, DbExecutor* executor,
               double qta);

    // The same for each article of a page, in one query: the terms by position in the page.
    static QList<std::optional<CondizioniPrezzo>> findPrezzi(const std::optional<OVDateTime>& date,
                                                             const QList<Articoli>& page,
                                                             const ClientiFornitori* clienteFornitore,
                                                             const QString& listino, DbExecutor& executor,
                                                             double qta);

    // Party kind, period, party, party discount band, price list and company seat.
    static SqlFragment makeWhereTestata(const std::optional<OVDateTime>& date,
                                        const ClientiFornitori* clienteFornitore, const QString& listino);
    // The header and the detail conditions for the article values; a quantity above 0 also needs the row's
    // minimum quantity to be 0 or at most that quantity.
    static SqlFragment makeWhereFullEx(const std::optional<OVDateTime>& date, const QString& listino,
                                       const ClientiFornitori* clienteFornitore,
                                       const ArticoloMatch& articolo, double qta);
    static SqlFragment _makeWhereFull(const std::optional<OVDateTime>& date, const Articoli& articolo,
                                      const QString& listino, const ClientiFornitori* clienteFornitore,
                                      double qta);
    // The conditions against the catalogue's article row (alias "A").
    static SqlFragment makeWhereList(const std::optional<OVDateTime>& date, const QString& listino,
                                     const ClientiFornitori* clienteFornitore, double qta);
    // A sub-select giving the row id of the contract row that applies to the catalogue's article row,
    // NULL when none does.
    static SqlFragment firstRowIdForList(const std::optional<OVDateTime>& date, const QString& listino,
                                         const ClientiFornitori* clienteFornitore, double qta);

    QString seriale;
    std::optional<qint64> rowNum;
    // "C" customer contract, "F" supplier contract.
    QString flagCF;
    std::optional<OVDateTime> dataInizio;
    std::optional<OVDateTime> dataFine;
    QString codiceCF;
    QString sede;
    QString fasciaScontoCF;
    QString listino;
    QString codiceArticolo;
    QString codiceArticoloStr;
    QString marca;
    QString gruppoMerc;
    QString sottogruppoMerc;
    QString fasciaScontoArt;
    QString stagione;
    std::optional<qint64> anno;
    // 0: the row gives discounts only.
    double prezzo = 0;
    double sconto1 = 0;
    double sconto2 = 0;
    double sconto3 = 0;
    bool onlySconti = false;
    // 0: no minimum quantity.
    double qtaMin = 0;
};
