/*
 * Turns a commercial document into a PDF printout through one shared coroutine: both public
 * entries move their arguments into print and differ only in the flag that picks PrintHand.
 */
#include "devices/PrintDocPDF.h"

#include "devices/PrinterPDFDocModel1.h"

QCoro::Task<bool> PrintDocPDF::printToPDF(ViewContext& context, DocT doc, QList<DocR> rows,
                                          QList<RiepilogoIVA> riepilogo) {
    return print(context, std::move(doc), std::move(rows), std::move(riepilogo), false);
}

QCoro::Task<bool> PrintDocPDF::printToPrintHand(ViewContext& context, DocT doc, QList<DocR> rows,
                                                QList<RiepilogoIVA> riepilogo) {
    return print(context, std::move(doc), std::move(rows), std::move(riepilogo), true);
}

QCoro::Task<bool> PrintDocPDF::print(ViewContext& context, DocT doc, QList<DocR> rows,
                                     QList<RiepilogoIVA> riepilogo, bool printToPrintHand) {
    // The party is looked up while doc is still whole; the printout below takes doc over by move.
    auto loading = doc.clienteFornitoreModel();
    auto clienteFornitore = co_await std::move(loading);
    PrinterPDFDocModel1 printout(std::move(clienteFornitore), std::move(doc), std::move(rows),
                                 std::move(riepilogo));
    // The printout lives in this coroutine's frame, so the task is awaited here and not returned
    // unfinished.
    auto printing = PrinterPDF::print(context, printout, printToPrintHand);
    co_return co_await std::move(printing);
}
