#pragma once

#include "api/ArticoloTaglieColoriTipo.h"
#include "models/ApiRecordResult.h"
#include "models/ArticoliTaglieColoriColori.h"
#include "models/ArticoliTaglieColoriTaglie.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

// The stock of an article by size and colour, as the ERP server sends it; never stored.
class ArticoliTaglieColori {
public:
    // Entries keep the order in which they were first added; a later one of the same name replaces the value.
    template <typename V> using OrderedMap = QList<QPair<QString, V>>;
    // Colour name to the colour's cell.
    using RigaMatrice = OrderedMap<ArticoliTaglieColoriColoriTaglia>;
    // Size name to its row.
    using Matrice = OrderedMap<RigaMatrice>;

    // The sizes with a code, the colours and the matrix of an answer. A size without a code takes its cells
    // away with it, so that the others keep theirs. Values of the wrong kind throw JsonTypeError.
    static ArticoliTaglieColori fromJson(const QVariantMap& data);
    // The answer of the ERP server for the article in the current warehouse; the off-the-books stock counts
    // while the show-extra switch is on.
    static QCoro::Task<ApiRecordResult<ArticoliTaglieColori>> fetch(QString articolo,
                                                                    ArticoloTaglieColoriTipo tipo);

    // The matrix without the sizes and the colours that have no cell in stock; computed on each call.
    Matrice cleanedMatrice() const;

    QList<ArticoliTaglieColoriTaglie> taglie;
    // Colour key to colour.
    OrderedMap<ArticoliTaglieColoriColori> colori;
    Matrice matrice;
};
