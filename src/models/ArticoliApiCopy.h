#pragma once

#include "core/SqlFragment.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class DbExecutor;

// Finds the API map of a stored article by its code, as an upload copies it (Articoli::apiCopy): the row
// Articoli::findByCodice reads. Made where the parameters are read (the current warehouse and the rights
// the row depends on); find then runs on any thread.
class ArticoliApiCopy {
public:
    ArticoliApiCopy();

    // None for an empty code, when the article or its VAT code is missing, and when no parameters were
    // loaded as this was made.
    std::optional<QVariantMap> find(DbExecutor& db, const QString& codice) const;

private:
    // The columns and joins of the row; none without parameters.
    std::optional<SqlFragment> m_row;
};
