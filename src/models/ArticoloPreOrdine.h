#pragma once

#include "models/Articoli.h"
#include "models/ClientiFornitori.h"

#include <QCoro/QCoroTask>
#include <QString>

// The pre-order of an article being edited: how much to book with the article's usual supplier, and a
// note. A quantity of 0 takes the article out of the pre-order.
class ArticoloPreOrdine {
public:
    static inline const QString noFornitore =
        QStringLiteral("Nessun fornitore abituale specificato nell'articolo");
    static inline const QString fornitoreNotFound =
        QStringLiteral("Fornitore abituale articolo non valido o non trovato");

    // The article's pre-order as it stands, or a new one of 1; throws UserMessage when the article has
    // no usual supplier or the supplier is not among the local parties.
    static QCoro::Task<ArticoloPreOrdine> fromArticolo(Articoli articolo);

    Articoli articolo;
    ClientiFornitori fornitore;
    QString note;
    double quantita = 1;
};
