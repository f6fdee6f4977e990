/*
 * Joins strings into HTML fragments: header stacks three headings, and row returns one complete
 * table row for the caller to place inside a table.
 */
#include "devices/ReportPage.h"

#include "core/DecimalsManager.h"
#include "core/OVDateTime.h"
#include "data/Params.h"

QString ReportPage::header(const QString& title) {
    const auto params = Params::current();
    // With no current parameters the name is empty, yet its heading is still written.
    const QString azienda = params ? params->aziendaName : QString();
    // The title goes in as given; only the company name is escaped here.
    return heading(1, title) + heading(2, azienda.toHtmlEscaped()) +
           heading(2, QStringLiteral("del ") + DecimalsManager::fmtDateTime(OVDateTime::now()));
}

QString ReportPage::heading(int level, const QString& text) {
    const QString tag = QStringLiteral("h") + QString::number(level);
    return QLatin1Char('<') + tag + QStringLiteral(" style=\"text-align: center;\">") + text +
           QStringLiteral("</") + tag + QLatin1Char('>');
}

QString ReportPage::row(const QList<Cell>& cells) {
    QString html = QStringLiteral("<tr>");
    for (const Cell& cell : cells) {
        html += QStringLiteral("<td width=\"") + cell.width + QLatin1Char('"');
        // A cell without this flag gets no style and keeps the default left alignment.
        if (cell.right)
            html += QStringLiteral(" style=\"text-align: right;\"");
        html += QLatin1Char('>') + cell.text + QStringLiteral("</td>");
    }
    return html + QStringLiteral("</tr>");
}

QString ReportPage::bold(const QString& text) {
    return QStringLiteral("<b>") + text + QStringLiteral("</b>");
}
