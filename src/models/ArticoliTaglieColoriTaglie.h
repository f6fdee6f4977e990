#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// A size of the size and colour matrix.
class ArticoliTaglieColoriTaglie {
public:
    // Every element of the answer's list, in order, missing texts as empty; none for a missing list.
    static std::optional<QList<ArticoliTaglieColoriTaglie>> fromList(const QVariant& list);

    QString codice;
    // The size's label.
    QString name;
};
