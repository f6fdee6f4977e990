/*
 * Routes each printout to the class that makes it for the chosen printer type. Rows, totals and
 * records are moved along the chosen branch, so each branch returns or excludes the others before
 * they could be used again. Jobs for the Epson printer share m_epson and pass through
 * EpsonPrintDialog, which receives the running task and gives the final answer. Documents and
 * summaries for a printer type not handled here go on to the base class.
 */
#include "devices/DevicePrints.h"

#include "devices/ChiusuraFiscaleEpsonEthernet.h"
#include "devices/EpsonPrintDialog.h"
#include "devices/PrintDocBT.h"
#include "devices/PrintDocPDF.h"
#include "devices/PrintDocScontriniEpsonEthernet.h"
#include "devices/PrintEpsonEthernetSommario.h"
#include "devices/PrintEstrattoConto.h"
#include "devices/PrintInventario.h"
#include "devices/PrintRicevutaIncasso.h"
#include "devices/PrintSommario.h"

void DevicePrints::install() {
    // The back end is handed over as a shared pointer, and its m_epson lives as long as it does.
    RecordPrints::install(std::make_shared<DevicePrints>());
}

QCoro::Task<bool> DevicePrints::printDocumento(ViewContext& context, PrinterType printer, DocT doc,
                                               QList<DocR> rows, QList<RiepilogoIVA> riepilogo) {
    if (printer == PrinterType::BLUETOOTH) {
        auto printing = PrintDocBT::printToBT(context, std::move(doc), std::move(rows), std::move(riepilogo));
        co_return co_await std::move(printing);
    }
    if (printer == PrinterType::PDF) {
        auto printing =
            PrintDocPDF::printToPDF(context, std::move(doc), std::move(rows), std::move(riepilogo));
        co_return co_await std::move(printing);
    }
    if (printer == PrinterType::PRINTHAND) {
        auto printing =
            PrintDocPDF::printToPrintHand(context, std::move(doc), std::move(rows), std::move(riepilogo));
        co_return co_await std::move(printing);
    }
    // Nothing has been moved from yet when this point is reached, so the base class receives the
    // arguments whole.
    auto other =
        RecordPrints::printDocumento(context, printer, std::move(doc), std::move(rows), std::move(riepilogo));
    co_return co_await std::move(other);
}

// Unlike printDocumento, this has no fallback to the base class: a type other than BLUETOOTH and
// PDF is printed through PrintHand. A new printer type would take that path too unless it gets a
// branch of its own.
QCoro::Task<> DevicePrints::printEstrattoConto(ViewContext& context, PrinterType printer,
                                               QList<Scadenze> rows, std::optional<ClientiFornitori> party) {
    if (printer == PrinterType::BLUETOOTH) {
        auto printing = PrintEstrattoConto::printToBT(context, std::move(rows), std::move(party));
        co_await std::move(printing);
    } else {
        // Only one arm of the conditional runs, so moving the same rows in both is sound. Both
        // arms must give the same task type.
        auto printing =
            printer == PrinterType::PDF
                ? PrintEstrattoConto::printToPDF(context, std::move(rows), std::move(party))
                : PrintEstrattoConto::printToPrintHand(context, std::move(rows), std::move(party));
        co_await std::move(printing);
    }
}

// The printer type is chosen as in printEstrattoConto, with PrintHand as the catch-all.
QCoro::Task<> DevicePrints::printInventario(ViewContext& context, PrinterType printer,
                                            QList<Articoli> articoli) {
    if (printer == PrinterType::BLUETOOTH) {
        auto printing = PrintInventario::printToBT(context, std::move(articoli));
        co_await std::move(printing);
    } else {
        auto printing = printer == PrinterType::PDF
                            ? PrintInventario::printToPDF(context, std::move(articoli))
                            : PrintInventario::printToPrintHand(context, std::move(articoli));
        co_await std::move(printing);
    }
}

// Takes no printer type: this receipt goes to the Bluetooth printer alone.
QCoro::Task<bool> DevicePrints::printRicevutaIncasso(ViewContext& context, IncassiPagamenti incasso) {
    auto printing = PrintRicevutaIncasso::printToBT(context, std::move(incasso));
    co_return co_await std::move(printing);
}

// The printing task refers to m_epson, so this object must outlive the job; the same holds for the
// summary and the fiscal closing.
QCoro::Task<bool> DevicePrints::printScontrino(ViewContext& context, DocT doc, QList<DocR> rows) {
    auto printing = PrintDocScontriniEpsonEthernet::printScontrino(m_epson, std::move(doc), std::move(rows));
    auto waiting = EpsonPrintDialog::execute(context, EpsonPrintDialog::scontrino, std::move(printing));
    co_return co_await std::move(waiting);
}

QCoro::Task<bool> DevicePrints::printSommario(ViewContext& context, PrinterType printer,
                                              QMap<QString, double> totals, QList<SommariCasse> totalsCasse) {
    if (printer == PrinterType::BLUETOOTH) {
        auto printing = PrintSommario::printToBT(context, std::move(totals), std::move(totalsCasse));
        co_return co_await std::move(printing);
    }
    // One call serves both types, and the last argument tells it whether the result goes to
    // PrintHand: false for PDF, true for PRINTHAND.
    if (printer == PrinterType::PDF || printer == PrinterType::PRINTHAND) {
        auto printing = PrintSommario::printToPDF(context, std::move(totals), std::move(totalsCasse),
                                                  printer == PrinterType::PRINTHAND);
        co_return co_await std::move(printing);
    }
    // The summary is the one printout here that can go to either a Bluetooth or the Epson printer
    // by the caller's choice; the dialog's answer becomes the result.
    if (printer == PrinterType::EPSON_ETHERNET) {
        auto printing = PrintEpsonEthernetSommario::print(m_epson, std::move(totals), std::move(totalsCasse));
        auto waiting = EpsonPrintDialog::execute(context, EpsonPrintDialog::sommario, std::move(printing));
        co_return co_await std::move(waiting);
    }
    auto other = RecordPrints::printSommario(context, printer, std::move(totals), std::move(totalsCasse));
    co_return co_await std::move(other);
}

// A QCoro task starts running at the call, so the closing is already on its way, up to its first
// wait, when the dialog receives it. Calling this is enough to send the command: a confirmation
// from the user has to come before.
QCoro::Task<bool> DevicePrints::printChiusuraFiscale(ViewContext& context) {
    auto closing = ChiusuraFiscaleEpsonEthernet::chiusuraFiscale(m_epson);
    auto waiting = EpsonPrintDialog::execute(context, EpsonPrintDialog::chiusuraFiscale, std::move(closing));
    co_return co_await std::move(waiting);
}
