/*
 * Builds the body of the stock inventory: a title, the agent's heading when one is set, a table
 * with a row per article, and the total quantity. Captions, articles and total share
 * inventoryRow(), so a change of width applies to all of them.
 */
#include "devices/PrinterPDFInventario.h"

#include "core/DecimalsManager.h"
#include "core/StringUtils.h"
#include "data/Params.h"
#include "devices/PrintInventario.h"
#include "devices/ReportPage.h"

namespace {
QString inventoryRow(const QString& codice, const QString& descrizione, const QString& giacenza) {
    return ReportPage::row({{codice, QStringLiteral("20%")},
                            {descrizione, QStringLiteral("auto")},
                            {giacenza, QStringLiteral("20%"), true}});
}
} // namespace

PrinterPDFInventario::PrinterPDFInventario(QList<Articoli> articoli)
    : PrinterPDF(QStringLiteral("InventarioArticoli")), m_articoli(std::move(articoli)) {}

QCoro::Task<QString> PrinterPDFInventario::htmlBody() {
    QString body = ReportPage::header(QStringLiteral("Inventario Articoli"));
    const auto params = Params::current();
    // Missing parameters only drop this heading; the inventory is printed all the same.
    if (params && StringUtils::isNotEmpty(params->agente))
        body += ReportPage::heading(3, params->agenteName.toHtmlEscaped());
    body += QStringLiteral("<table>") +
            inventoryRow(QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Giacenza"));
    double totale = 0;
    for (const Articoli& articolo : m_articoli) {
        // The same value feeds the row and the total, which is summed before formatting.
        const double giacenza = PrintInventario::giacenza(articolo);
        totale += giacenza;
        body += inventoryRow(articolo.codice.toHtmlEscaped(), articolo.descrizioneEx().toHtmlEscaped(),
                             DecimalsManager::fmtDQ(giacenza));
    }
    // The empty first cell keeps the total under the stock column.
    body += inventoryRow(QString(), ReportPage::bold(QStringLiteral("Totale")),
                         ReportPage::bold(DecimalsManager::fmtDQ(totale)));
    co_return body + QStringLiteral("</table>") + poweredBy();
}
