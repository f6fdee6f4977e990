#pragma once

#include "core/OVDateTime.h"
#include "core/SqlFragment.h"
#include "models/Articoli.h"
#include "models/CondizioniPrezzo.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class ArticoloMatch;
class DbExecutor;

// An offer of the company (table Offerte, alias "OV" in the queries), valid in a period for every party,
// only read on the device. A condition column matches any article only when NULL: an empty text is a
// value. Among the offers that match, the highest `ordine` wins.
class Offerte {
public:
    // None for an empty map.
    static std::optional<Offerte> fromJson(const QVariantMap& row);

    // The terms of the offer for the article on the date; none when no offer matches (always for no
    // date). Runs on the executor, else on the open company database.
    static QCoro::Task<std::optional<CondizioniPrezzo>>
    findPrezzo(std::optional<OVDateTime> date, Articoli articolo, DbExecutor* executor = nullptr);

    // The same for each article of a page, in one query: the terms by position in the page.
    static QList<std::optional<CondizioniPrezzo>>
    findPrezzi(const std::optional<OVDateTime>& date, const QList<Articoli>& page, DbExecutor& executor);

    // The article conditions, without the period.
    static SqlFragment makeWhereArticolo(const ArticoloMatch& articolo);
    // A sub-select giving the code of an offer that matches the catalogue's article row (alias "A"), in
    // any period; NULL when none does.
    static SqlFragment firstCodiceForList();

    QString codice;
    QString codiceArticolo;
    std::optional<OVDateTime> dataInizio;
    std::optional<OVDateTime> dataFine;
    // 0: no price of its own.
    double prezzo = 0;
    double sconto1 = 0;
    double sconto2 = 0;
    double sconto3 = 0;
    double scontoValore = 0;
    // Take `qtaPrendi` pieces, pay `qtaPaghi`.
    double qtaPrendi = 0;
    double qtaPaghi = 0;
    QString gruppoMerc;
    QString sottogruppoMerc;
    QString marca;
    QString fasciaScontoArt;
    QString stagione;
    std::optional<qint64> anno;
    std::optional<qint64> ordine;
};
