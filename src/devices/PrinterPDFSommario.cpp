/*
 * Builds the body of the daily summary from totals computed beforehand: a heading with the company
 * and the time of printing, then captioned sections for documents, cash movements and registers.
 * htmlBody() prepares label and amount pairs, total() supplies the amounts kept by type, and
 * section() turns the pairs into a table.
 */
#include "devices/PrinterPDFSommario.h"

#include "core/Clock.h"
#include "core/DecimalsManager.h"
#include "data/Params.h"

namespace {
QString centredHeading(const char* level, const QString& text) {
    // Both places are filled in one pass, so a "%1" in the company name stays as it is.
    return QStringLiteral("<%1 style=\"text-align: center;\">%2</%1>").arg(QLatin1String(level), text);
}
} // namespace

PrinterPDFSommario::PrinterPDFSommario(QMap<QString, double> totals, QList<SommariCasse> totalsCasse)
    : PrinterPDF(QStringLiteral("Sommario")), m_totals(std::move(totals)),
      m_totalsCasse(std::move(totalsCasse)) {}

QCoro::Task<QString> PrinterPDFSommario::htmlBody() {
    const auto params = Params::current();
    QString body = centredHeading("h1", QStringLiteral("Prospetto Giornaliero"));
    // Without parameters the heading is printed empty.
    body += centredHeading("h2", params ? params->aziendaName.toHtmlEscaped() : QString());
    body += centredHeading("h2", Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    body += section(QStringLiteral("Totale Documenti"), {{QStringLiteral("Documenti Emessi"), total("C")},
                                                         {QStringLiteral("Documenti Ricevuti"), total("F")}});
    body += QStringLiteral("<br>");
    body += section(QStringLiteral("Entrate e Uscite"),
                    {{QStringLiteral("Incassi"), total("I")}, {QStringLiteral("Pagamenti"), total("P")}});
    body += QStringLiteral("<br>");
    QList<std::pair<QString, QString>> casse;
    // Register names are escaped here because section() inserts labels unchanged. With no
    // registers, the section is a caption over an empty table.
    for (const SommariCasse& cassa : m_totalsCasse)
        casse.append({cassa.cassaName().toHtmlEscaped(), DecimalsManager::fmtDG(cassa.importo)});
    body += section(QStringLiteral("Dettaglio Casse"), casse);
    body += poweredBy();
    co_return body;
}

QString PrinterPDFSommario::section(const QString& title, const QList<std::pair<QString, QString>>& rows) {
    QString html = QStringLiteral("<hr><p><b>") + title + QStringLiteral("</b></p><hr>") +
                   QStringLiteral("<table width=\"100%\" class=\"content\">");
    for (const auto& [label, amount] : rows)
        html += QStringLiteral("<tr><td width=\"60%\">") + label +
                QStringLiteral("</td><td width=\"auto\" style=\"text-align: right;\">") + amount +
                QStringLiteral("</td></tr>");
    return html + QStringLiteral("</table>");
}

QString PrinterPDFSommario::total(const char* tipo) const {
    // A type missing from the map counts as 0, so its row is still printed.
    return DecimalsManager::fmtDG(m_totals.value(QLatin1String(tipo), 0));
}
