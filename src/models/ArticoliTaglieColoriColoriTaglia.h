#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// A cell of the size and colour matrix: the variant article of one size and colour and its quantity.
class ArticoliTaglieColoriColoriTaglia {
public:
    // Every element of the list, in order; none for a missing list.
    static std::optional<QList<ArticoliTaglieColoriColoriTaglia>> fromList(const QVariant& list);

    // Neither 0 nor not a number; negative quantities count.
    bool inStock() const;

    QString articolo = QStringLiteral("");
    double esistenza = 0;
};
