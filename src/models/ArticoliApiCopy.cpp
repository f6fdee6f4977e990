/*
 * Builds the columns and joins of an article's row once, at construction, so that each lookup adds
 * only the condition on the code before the row becomes the API map.
 */
#include "models/ArticoliApiCopy.h"

#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/Params.h"
#include "models/Articoli.h"
#include "models/ArticoliSelect.h"

ArticoliApiCopy::ArticoliApiCopy() {
    if (!Params::isValid())
        return;
    // An empty context, without offers: no party or document.
    const ContestoPrezzo contesto;
    m_row = ArticoliSelect::columns(contesto, false) + ArticoliSelect::from(contesto, false);
}

std::optional<QVariantMap> ArticoliApiCopy::find(DbExecutor& db, const QString& codice) const {
    if (!m_row || StringUtils::isEmpty(codice))
        return std::nullopt;
    const SqlFragment sql = ArticoliSelect::byCodice(*m_row, codice);
    const std::optional<QVariantMap> row = db.selectFirst(sql.text(), sql.values());
    if (!row)
        return std::nullopt;
    return Articoli::apiCopy(*row);
}
