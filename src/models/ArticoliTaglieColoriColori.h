#pragma once

#include "models/ArticoliTaglieColoriColoriTaglia.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// A colour of the size and colour matrix with its cells, one per size.
class ArticoliTaglieColoriColori {
public:
    // None for a missing object. The cells are those at the given positions of the colour's list, one per
    // kept size in order, so that each stays under its own size; a position the list lacks is an empty cell.
    static std::optional<ArticoliTaglieColoriColori> fromJsonMap(const QVariant& object,
                                                                 const QList<int>& positions);

    QString name;
    QList<ArticoliTaglieColoriColoriTaglia> taglie;
};
