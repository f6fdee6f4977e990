/*
 * Builds the HTML body of one commercial document by appending fragments, top to bottom, to a
 * single string. htmlBody() is the entry point: it rejects a missing party, reads the parameters
 * and sets m_gestioneConfezioni and m_hidePrices, which the row builders and amount() read
 * afterwards, so those depend on it having run first. The destination and VAT parts are coroutines
 * because they await record lookups; the other parts build their text directly. The free helpers
 * wrap text in tags without escaping it, which leaves the escaping to their callers.
 */
#include "devices/PrinterPDFDocModel1.h"

#include "core/DecimalsManager.h"
#include "core/NumUtils.h"
#include "core/StringUtils.h"
#include "data/Params.h"
#include "models/CodiciIVA.h"
#include "models/DestDiverse.h"

#include <stdexcept>

namespace {
// The tag helpers below insert their text unchanged so that callers can nest markup in it. Text
// from records or parameters must therefore pass through here first, or a "<" in a name would be
// read as a tag.
QString htmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

QString centred(int level, const QString& text) {
    // The two-argument arg() fills both places in one pass, so a "%1" inside the text is left
    // alone; chained arg() calls would replace it.
    const QString tag = QStringLiteral("h%1").arg(level);
    return QStringLiteral("<%1 style=\"text-align: center\">%2</%1>").arg(tag, text);
}

QString paragraph(const QString& text) {
    return QStringLiteral("<p>") + text + QStringLiteral("</p>");
}

QString boldParagraph(const QString& text) {
    return QStringLiteral("<p><b>") + text + QStringLiteral("</b></p>");
}

QString cell(const QString& text) {
    return QStringLiteral("<td>") + text + QStringLiteral("</td>");
}

QString rightCell(const QString& text) {
    return QStringLiteral("<td class=\"text-right\">") + text + QStringLiteral("</td>");
}

// Optional attributes are added only when asked for: header("Data") gives a bare th, while
// header("CF", "8%", true) gives one with width 8% and the text-right class. A column without a
// width takes what the sized ones leave.
QString header(const QString& text, const QString& width = {}, bool right = false) {
    QString th = QStringLiteral("<th");
    if (!width.isEmpty())
        th += QStringLiteral(" width=\"%1\"").arg(width);
    if (right)
        th += QStringLiteral(" class=\"text-right\"");
    return th + QLatin1Char('>') + text + QStringLiteral("</th>");
}

QString fmtTotale(double value) {
    return DecimalsManager::fmtDG(value);
}

// A destination in the party's manner: a rule, the caption, the name in bold and the address.
QString destinationBlock(const QString& caption, const DestDiverse& dest) {
    return QStringLiteral("<hr>") + paragraph(caption) + boldParagraph(htmlEscaped(dest.nome)) +
           paragraph(htmlEscaped(dest.formattedIndirizzo(true)));
}

// Throws instead of returning null, so callers dereference the result without a check.
std::shared_ptr<Params> params() {
    auto current = Params::current();
    if (!current)
        throw std::runtime_error("no parameters");
    return current;
}
} // namespace

// Nothing is validated here: an empty party is accepted and raises an error only once htmlBody()
// runs.
PrinterPDFDocModel1::PrinterPDFDocModel1(std::optional<ClientiFornitori> clienteFornitore, DocT doc,
                                         QList<DocR> rows, QList<RiepilogoIVA> riepilogo)
    : PrinterPDF(QStringLiteral("Doc")), m_clienteFornitore(std::move(clienteFornitore)),
      m_doc(std::move(doc)), m_rows(std::move(rows)), m_riepilogo(std::move(riepilogo)) {}

QCoro::Task<QString> PrinterPDFDocModel1::htmlBody() {
    // This must come before any block is built, because partyBlock() and balanceBlock()
    // dereference the optional unchecked. Being thrown inside a coroutine, the error reaches the
    // caller when it awaits the task.
    if (!m_clienteFornitore)
        throw std::runtime_error("document without a party");
    // The shared pointer keeps this set of parameters alive across the co_awaits below.
    const auto p = params();
    // Both flags are set before rowsTable() and totalsTable() run; until then they hold their
    // default, false.
    m_gestioneConfezioni = p->gestioneConfezioni;
    m_hidePrices = m_doc.tipoDoc == QLatin1String("DT") && Params::isCustomNoPrezziDT();

    QString body;
    if (StringUtils::isNotEmpty(p->printDoc_Header))
        body += centred(1, htmlEscaped(p->printDoc_Header));
    if (StringUtils::isNotEmpty(p->printDoc_Subheader))
        body += centred(3, htmlEscaped(p->printDoc_Subheader));
    // An unconfirmed document is still printed, but marked as a draft above the party.
    if (!m_doc.flagConfermato)
        body += centred(2, QStringLiteral("*** BOZZA ***"));
    body += partyBlock();
    auto destinations = destinationsBlock();
    body += co_await std::move(destinations);
    body += documentTable();
    if (StringUtils::isNotEmpty(m_doc.agente))
        body += agentTable();
    body += rowsTable();
    auto vat = vatTable();
    // The VAT table is awaited in full first, then placed in the left cell of a borderless layout
    // table: 69% for VAT, a 2% gap and 29% for the totals.
    const QString vatHtml = co_await std::move(vat);
    body += QStringLiteral("<table width=\"100%\" class=\"no-border\"><tr class=\"no-border\">"
                           "<td width=\"69%\" valign=\"top\" class=\"no-border\">") +
            vatHtml + QStringLiteral("</td><td width=\"2%\" class=\"no-border\"></td>") +
            QStringLiteral("<td width=\"29%\" valign=\"top\" class=\"no-border\">") + totalsTable() +
            QStringLiteral("</td></tr></table>");
    body += balanceBlock();
    body += QStringLiteral("<table width=\"100%\" class=\"no-border\"><tr class=\"no-border\">"
                           "<td width=\"40%\" valign=\"top\" class=\"no-border\"><hr>"
                           "<p class=\"text-center\">firma del vettore</p></td>"
                           "<td width=\"20%\" class=\"no-border\"></td>"
                           "<td width=\"40%\" valign=\"top\" class=\"no-border\"><hr>"
                           "<p class=\"text-center\">firma del destinatario</p></td></tr></table>");
    if (StringUtils::isNotEmpty(p->printDoc_Footer))
        body += QStringLiteral("<br><br>") + centred(3, htmlEscaped(p->printDoc_Footer));
    if (!Params::isCustomNoPoweredBy())
        body += poweredBy();
    co_return body;
}

QString PrinterPDFDocModel1::partyBlock() const {
    const ClientiFornitori& party = *m_clienteFornitore;
    QString html = QStringLiteral("<hr>") + paragraph(QStringLiteral("Spett.le")) +
                   boldParagraph(htmlEscaped(party.ragSociale));
    if (StringUtils::isNotEmpty(party.ragSociale2))
        html += boldParagraph(htmlEscaped(party.ragSociale2));
    html += paragraph(htmlEscaped(party.formattedIndirizzo(true)));
    // The fiscal line is left out when there is nothing to show, so no empty paragraph appears.
    const QString fiscale = party.descrizionePIVAeCF();
    if (StringUtils::isNotEmpty(fiscale))
        html += paragraph(htmlEscaped(fiscale));
    return html;
}

QCoro::Task<QString> PrinterPDFDocModel1::destinationsBlock() const {
    auto findingDest = m_doc.destDiversaModel();
    const auto dest = co_await std::move(findingDest);
    // Without a first destination the block is empty and the goods destination is not even looked
    // up, so the second one is printed only together with the first.
    if (!dest)
        co_return QString();
    QString html = destinationBlock(QStringLiteral("Destinazione"), *dest);
    auto findingMerce = m_doc.destMerceModel();
    const auto merce = co_await std::move(findingMerce);
    if (merce)
        html += destinationBlock(QStringLiteral("Luogo di consegna"), *merce);
    co_return html;
}

QString PrinterPDFDocModel1::documentTable() const {
    // The sized columns take 60% and 30%, which leaves 10% for the date.
    return QStringLiteral("<br><table width=\"100%\" class=\"content\"><tr>") +
           header(QStringLiteral("Tipo Documento"), QStringLiteral("60%")) +
           header(QStringLiteral("Numero / Serie"), QStringLiteral("30%")) + header(QStringLiteral("Data")) +
           QStringLiteral("</tr><tr>") + cell(htmlEscaped(m_doc.tipoDocDescrizione)) +
           cell(htmlEscaped(m_doc.descrizioneSerieNumero(true))) +
           cell(DecimalsManager::fmtDate(m_doc.dataDoc)) + QStringLiteral("</tr></table>");
}

QString PrinterPDFDocModel1::agentTable() const {
    // The device's agent and plate, not the document's.
    const auto p = params();
    return QStringLiteral("<table width=\"100%\"><tr>") +
           header(QStringLiteral("Agente"), QStringLiteral("70%")) +
           header(QStringLiteral("Targa"), QStringLiteral("30%")) + QStringLiteral("</tr><tr>") +
           cell(htmlEscaped(p->agenteName)) + cell(htmlEscaped(p->targa)) + QStringLiteral("</tr></table>");
}

QString PrinterPDFDocModel1::rowsTable() const {
    // The product column has no width and gets the remainder: with packages the others add up to
    // 68% (8+8+10+12+10+15+5), leaving 32%; without them they add up to 54%, leaving 46%.
    QString html = QStringLiteral("<table width=\"100%\"><tr>") + header(QStringLiteral("Prodotto"));
    if (m_gestioneConfezioni) {
        html += header(QStringLiteral("CF"), QStringLiteral("8%"), true) +
                header(QStringLiteral("PxC"), QStringLiteral("8%"), true) +
                header(QStringLiteral("Q.tà"), QStringLiteral("10%"), true);
    } else {
        html += header(QStringLiteral("Q.tà"), QStringLiteral("12%"), true);
    }
    html += header(QStringLiteral("Prezzo"), QStringLiteral("12%"), true) +
            header(QStringLiteral("Sc."), QStringLiteral("10%"), true) +
            header(QStringLiteral("Totale"), QStringLiteral("15%"), true) +
            header(QStringLiteral("C.I."), QStringLiteral("5%")) + QStringLiteral("</tr>");
    // Filler cells for a note row, one less than the number of columns because the note takes the
    // first: 1+7 matches the eight headings with packages, 1+5 the six without. Adding or removing
    // a column means changing these numbers, the headings and rowCells() together.
    const int emptyCells = m_gestioneConfezioni ? 7 : 5;
    for (const DocR& row : m_rows) {
        html += QStringLiteral("<tr>") + rowCells(row) + QStringLiteral("</tr>");
        if (StringUtils::isNotEmpty(row.note))
            html += QStringLiteral("<tr>") + cell(htmlEscaped(row.note)) +
                    QStringLiteral("<td></td>").repeated(emptyCells) + QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table><br>");
}

// Gives the cells in the order of the headings in rowsTable(), without the enclosing row tags.
// Cells with nothing to show are still written, because a skipped one would shift the rest of the
// row to the left.
QString PrinterPDFDocModel1::rowCells(const DocR& row) const {
    // The total is dereferenced below, so a row without one stops the whole page instead of
    // printing a blank amount.
    if (!row.totaleRiga)
        throw std::runtime_error("document row without a total");
    QString html = cell(htmlEscaped(row.descrizione));
    if (m_gestioneConfezioni) {
        // Pieces per package are shown only for a row flagged as packaged that also has a package
        // quantity; otherwise the cell stays empty.
        const bool confezioni = row.flagConf && NumUtils::isNotEmpty(row.qtaConf);
        html += rightCell(htmlEscaped(row.formattedQuantitaConf(true))) +
                rightCell(confezioni ? htmlEscaped(row.formattedPezziXConf()) : QString());
    }
    // The document's flag, not the row's, decides between gross and net, so one page never mixes
    // the two.
    const QString prezzo =
        m_doc.flagLordo ? row.formattedPrezzoLordo(false) : row.formattedPrezzoNetto(false);
    // The row total is multiplied by segno() before formatting: a total of 12.5 with a sign of -1
    // is formatted as -12.5.
    html += rightCell(htmlEscaped(row.formattedQuantitaUM())) + rightCell(amount(prezzo)) +
            rightCell(amount(DecimalsManager::fmtSconti(row.sconto1, row.sconto2, row.sconto3, true))) +
            rightCell(amount(fmtTotale(*row.totaleRiga * row.segno()))) + cell(htmlEscaped(row.codiceIVA));
    return html;
}

QCoro::Task<QString> PrinterPDFDocModel1::vatTable() const {
    QString html = QStringLiteral("<table width=\"100%\"><tr>") +
                   header(QStringLiteral("C.I."), QStringLiteral("10%")) +
                   header(QStringLiteral("%"), QStringLiteral("10%"), true) +
                   header(QStringLiteral("Aliquota IVA"), QStringLiteral("40%")) +
                   header(QStringLiteral("Imponibile"), QStringLiteral("20%"), true) +
                   header(QStringLiteral("Imposta"), QStringLiteral("20%"), true) + QStringLiteral("</tr>");
    for (const RiepilogoIVA& line : m_riepilogo) {
        // Each summary line awaits its own lookup, one after the other, which keeps the lines in
        // the order of m_riepilogo.
        auto finding = CodiciIVA::findByCodice(line.codiceIVA);
        const auto codice = co_await std::move(finding);
        // An unknown VAT code does not fail the print: its line appears with a rate of 0 and no
        // description, and keeps its own amounts.
        const double percentuale = codice ? codice->percentuale : 0;
        const QString descrizione = codice ? codice->descrizione : QString();
        html += QStringLiteral("<tr>") + cell(htmlEscaped(line.codiceIVA)) +
                rightCell(DecimalsManager::fmtPercentuale(percentuale, QString())) +
                cell(htmlEscaped(descrizione)) + rightCell(fmtTotale(line.imponibile)) +
                rightCell(fmtTotale(line.imposta)) + QStringLiteral("</tr>");
    }
    // The closing figures come from the document itself and are not summed from the lines above.
    // Three empty cells put them under the fourth and fifth columns.
    html += QStringLiteral("<tr><td></td><td></td><td></td>") +
            rightCell(QStringLiteral("<b>") + amount(fmtTotale(m_doc.imponibile)) + QStringLiteral("</b>")) +
            rightCell(QStringLiteral("<b>") + amount(fmtTotale(m_doc.imposta)) + QStringLiteral("</b>")) +
            QStringLiteral("</tr></table>");
    co_return html;
}

QString PrinterPDFDocModel1::totalsTable() const {
    const auto halfCell = [](const QString& text) {
        return QStringLiteral("<td width=\"50%\" class=\"text-right\">") + text + QStringLiteral("</td>");
    };
    const auto large = [](const QString& text) {
        return QStringLiteral("<b><font size=\"2\">") + text + QStringLiteral("</font></b>");
    };
    QString html = QStringLiteral("<table width=\"100%\" class=\"no-border\"><tr>") +
                   halfCell(large(QStringLiteral("Totale"))) +
                   halfCell(large(amount(fmtTotale(m_doc.totaleDoc)))) + QStringLiteral("</tr>");
    // The document total is always listed, but these three get a row only when
    // NumUtils::isNotEmpty accepts the value. The test looks at the value, not at the text, so
    // with hidden prices the label stays beside an empty cell.
    const std::pair<QString, double> others[] = {{QStringLiteral("Acconto"), m_doc.acconto},
                                                 {QStringLiteral("Abbuono"), m_doc.abbuono},
                                                 {QStringLiteral("Residuo"), m_doc.residuo}};
    for (const auto& [label, value] : others) {
        if (NumUtils::isNotEmpty(value))
            html += QStringLiteral("<tr>") + halfCell(label) + halfCell(amount(fmtTotale(value))) +
                    QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString PrinterPDFDocModel1::balanceBlock() const {
    // With the balance switched off, a 30px spacer still separates the totals from the signatures.
    // With it on, the table is aligned to the right and followed by a taller spacer, 75px, that
    // keeps room for it.
    if (!params()->printDoc_SaldoContabile)
        return QStringLiteral("<div style=\"height: 30px\"></div>");
    return QStringLiteral(
               "<h3><table width=\"50%\" align=\"right\"><tr class=\"no-border\">"
               "<td width=\"50%\" class=\"no-border\"><p>Saldo Totale</p></td>"
               "<td width=\"50%\" class=\"no-border\"><p class=\"text-right\"><b><font size=\"2\">") +
           fmtTotale(m_clienteFornitore->saldoPrevExtra) +
           QStringLiteral("</font></b></p></td></tr></table></h3><div style=\"height: 75px\"></div>");
}

// Takes an amount already formatted and escapes it, or returns an empty string when prices are
// hidden. The caller still writes the cell, so the table keeps its shape.
QString PrinterPDFDocModel1::amount(const QString& text) const {
    return m_hidePrices ? QString() : htmlEscaped(text);
}
