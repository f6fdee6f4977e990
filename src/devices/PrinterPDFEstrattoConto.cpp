/*
 * Builds the body of an account statement: the title, the party, one table row per instalment with
 * its remaining amount, then the total, an optional footer and the closing heading. The column
 * captions, the instalments and the total all go through statementRow(), which keeps their widths
 * equal.
 */
#include "devices/PrinterPDFEstrattoConto.h"

#include "core/DecimalsManager.h"
#include "core/StringUtils.h"
#include "data/Params.h"
#include "devices/ReportPage.h"

namespace {
// The texts go on to the row as they are, so callers escape them first; the total passes bold
// markup this way.
QString statementRow(const QString& documento, const QString& scadenza, const QString& importo) {
    return ReportPage::row({{documento, QStringLiteral("auto")},
                            {scadenza, QStringLiteral("20%")},
                            {importo, QStringLiteral("20%"), true}});
}
} // namespace

PrinterPDFEstrattoConto::PrinterPDFEstrattoConto(QList<Scadenze> rows, std::optional<ClientiFornitori> party)
    : PrinterPDF(QStringLiteral("EstrattoConto")), m_rows(std::move(rows)), m_party(std::move(party)) {}

QCoro::Task<QString> PrinterPDFEstrattoConto::htmlBody() {
    QString body = ReportPage::header(QStringLiteral("Estratto Conto"));
    // Without a party the statement is still printed, with an empty name.
    const QString party = m_party ? m_party->toString() : QString();
    body += QStringLiteral("<hr><p>Spett.le<br>") + ReportPage::bold(party.toHtmlEscaped()) +
            QStringLiteral("</p><hr>");
    body += ReportPage::heading(3, QStringLiteral("Riepilogo delle scadenze"));
    body += QStringLiteral("<table width=\"100%\" class=\"content\">") +
            statementRow(QStringLiteral("Documento"), QStringLiteral("Scadenza"), QStringLiteral("Importo"));
    double totale = 0;
    for (const Scadenze& scadenza : m_rows) {
        // Sums the unformatted values, so the rounding of the printed amounts does not add up in
        // the total.
        totale += scadenza.residuo;
        body += statementRow(scadenza.toString().toHtmlEscaped(), DecimalsManager::fmtDate(scadenza.dataScad),
                             DecimalsManager::fmtDG(scadenza.residuo));
    }
    body += statementRow(ReportPage::bold(QStringLiteral("Totale")), QString(),
                         ReportPage::bold(DecimalsManager::fmtDG(totale))) +
            QStringLiteral("</table>");
    // Missing parameters only drop the footer.
    const auto params = Params::current();
    if (params && StringUtils::isNotEmpty(params->printEstrattoConto_Footer))
        body += ReportPage::heading(3, params->printEstrattoConto_Footer.toHtmlEscaped()) +
                QStringLiteral("<br>");
    co_return body + poweredBy();
}
