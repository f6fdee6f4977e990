/*
 * Prints the open instalments of a party as receipt text or as a PDF. The receipt path builds its
 * whole text in layoutBT from the shared report pieces and hands it over in one go; the two PDF
 * paths build the same printout and differ only in the last argument of PrinterPDF::print.
 */
#include "devices/PrintEstrattoConto.h"

#include "core/DecimalsManager.h"
#include "devices/PrintReportBT.h"
#include "devices/PrinterBT.h"
#include "devices/PrinterPDFEstrattoConto.h"

QCoro::Task<bool> PrintEstrattoConto::printToBT(ViewContext& context, QList<Scadenze> rows,
                                                std::optional<ClientiFornitori> party) {
    auto printing = PrinterBT::printData(context, layoutBT(rows, party));
    co_return co_await std::move(printing);
}

QCoro::Task<bool> PrintEstrattoConto::printToPDF(ViewContext& context, QList<Scadenze> rows,
                                                 std::optional<ClientiFornitori> party) {
    // The printout takes over rows and party and stays in this coroutine's frame until the
    // printing has been awaited.
    PrinterPDFEstrattoConto printout(std::move(rows), std::move(party));
    auto printing = PrinterPDF::print(context, printout);
    co_return co_await std::move(printing);
}

QCoro::Task<bool> PrintEstrattoConto::printToPrintHand(ViewContext& context, QList<Scadenze> rows,
                                                       std::optional<ClientiFornitori> party) {
    PrinterPDFEstrattoConto printout(std::move(rows), std::move(party));
    auto printing = PrinterPDF::print(context, printout, true);
    co_return co_await std::move(printing);
}

// Joins the pieces in print order; font commands are part of the text, so moving a piece also
// changes the style of what follows it. Without instalments the heading and a zero total are still
// produced.
QString PrintEstrattoConto::layoutBT(const QList<Scadenze>& rows,
                                     const std::optional<ClientiFornitori>& party) {
    QString text = PrintReportBT::header(QStringLiteral("ESTRATTO CONTO")) + PrinterBT::line() +
                   PrintReportBT::party(party) + PrinterBT::line();
    // Font A is selected again after the bold heading, so that the bold does not run on into the
    // instalment rows.
    text += PrinterBT::fontA(true) + PrinterBT::textLn(QStringLiteral("Riepilogo delle scadenze"), true) +
            PrinterBT::fontA();
    // Sums the unformatted residues and formats once at the end; negative ones lower the total, so
    // 100, 50 and -30 give 120.
    double totale = 0;
    for (const Scadenze& row : rows) {
        text += PrintReportBT::scadenzaRow(row, row.residuo);
        totale += row.residuo;
    }
    return text + PrintReportBT::totale(DecimalsManager::fmtDG(totale)) + PrintReportBT::footer();
}
