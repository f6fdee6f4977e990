/*
 * Routes print requests to a replaceable back end, so that callers need not know whether printing
 * is available. Each public entry takes the installed back end, checks that the chosen printer
 * suits the printout and then awaits the matching print method. When there is no back end or the
 * printer does not suit, nothing is printed and the entries with a result answer true, so true
 * does not prove that something was printed.
 */
#include "models/RecordPrints.h"

#include "models/Articoli.h"
#include "models/ClientiFornitori.h"
#include "models/DocR.h"
#include "models/DocT.h"
#include "models/IncassiPagamenti.h"
#include "models/RiepilogoIVA.h"
#include "models/Scadenze.h"
#include "models/SommariCasse.h"

namespace {
// The printers that make the printouts laid out as pages or as receipt-printer text.
bool makesPrintouts(PrinterType printer) {
    return printer == PrinterType::PDF || printer == PrinterType::BLUETOOTH ||
           printer == PrinterType::PRINTHAND;
}
} // namespace

// Created at the first call, which makes it usable even during static initialisation; it holds
// null until install is called. The reference lets install replace the pointer in place.
std::shared_ptr<RecordPrints>& RecordPrints::backEnd() {
    static std::shared_ptr<RecordPrints> installed;
    return installed;
}

// Installing null turns printing off again for later requests.
void RecordPrints::install(std::shared_ptr<RecordPrints> backEnd) {
    RecordPrints::backEnd() = std::move(backEnd);
}

QCoro::Task<> RecordPrints::estrattoConto(ViewContext& context, PrinterType printer, QList<Scadenze> rows,
                                          std::optional<ClientiFornitori> party) {
    // The local copy of the pointer keeps the back end alive while the coroutine is suspended,
    // even if install replaces it meanwhile; the other entries do the same. The context is held by
    // reference and must outlive the task.
    const auto printing = backEnd();
    if (!printing || !makesPrintouts(printer))
        co_return;
    auto print = printing->printEstrattoConto(context, printer, std::move(rows), std::move(party));
    co_await std::move(print);
}

QCoro::Task<> RecordPrints::inventario(ViewContext& context, PrinterType printer, QList<Articoli> articoli) {
    const auto printing = backEnd();
    if (!printing || !makesPrintouts(printer))
        co_return;
    auto print = printing->printInventario(context, printer, std::move(articoli));
    co_await std::move(print);
}

QCoro::Task<bool> RecordPrints::ricevutaIncasso(ViewContext& context, PrinterType printer,
                                                IncassiPagamenti incasso) {
    const auto printing = backEnd();
    // A collection receipt goes to the Bluetooth printer alone, so the other printers end here
    // with true, even those that makesPrintouts accepts.
    if (!printing || printer != PrinterType::BLUETOOTH)
        co_return true;
    auto print = printing->printRicevutaIncasso(context, std::move(incasso));
    co_return co_await std::move(print);
}

QCoro::Task<bool> RecordPrints::documento(ViewContext& context, PrinterType printer, DocT doc,
                                          QList<DocR> rows, QList<RiepilogoIVA> riepilogo) {
    const auto printing = backEnd();
    if (!printing || !makesPrintouts(printer))
        co_return true;
    auto print =
        printing->printDocumento(context, printer, std::move(doc), std::move(rows), std::move(riepilogo));
    co_return co_await std::move(print);
}

QCoro::Task<bool> RecordPrints::scontrino(ViewContext& context, PrinterScontriniType printer, DocT doc,
                                          QList<DocR> rows) {
    const auto printing = backEnd();
    // The printer's type only decides whether to print; it is not passed on to the back end.
    if (!printing || printer == PrinterScontriniType::NONE)
        co_return true;
    auto print = printing->printScontrino(context, std::move(doc), std::move(rows));
    co_return co_await std::move(print);
}

// The base versions print nothing. The co_return is still needed, since it is what makes the empty
// body a coroutine that yields a finished task.
QCoro::Task<> RecordPrints::printEstrattoConto(ViewContext&, PrinterType, QList<Scadenze>,
                                               std::optional<ClientiFornitori>) {
    co_return;
}

QCoro::Task<> RecordPrints::printInventario(ViewContext&, PrinterType, QList<Articoli>) {
    co_return;
}

// Answers true, the same value that ricevutaIncasso gives when no back end is installed.
QCoro::Task<bool> RecordPrints::printRicevutaIncasso(ViewContext&, IncassiPagamenti) {
    co_return true;
}

QCoro::Task<bool> RecordPrints::printDocumento(ViewContext&, PrinterType, DocT, QList<DocR>,
                                               QList<RiepilogoIVA>) {
    co_return true;
}

QCoro::Task<bool> RecordPrints::printScontrino(ViewContext&, DocT, QList<DocR>) {
    co_return true;
}

QCoro::Task<bool> RecordPrints::sommario(ViewContext& context, PrinterType printer,
                                         QMap<QString, double> totals, QList<SommariCasse> totalsCasse) {
    const auto printing = backEnd();
    // Unlike the document and the statement, the summary rejects only NONE; any other printer type
    // is passed on for the back end to handle.
    if (!printing || printer == PrinterType::NONE)
        co_return true;
    auto print = printing->printSommario(context, printer, std::move(totals), std::move(totalsCasse));
    co_return co_await std::move(print);
}

// Follows the receipt's rule: NONE means there is no fiscal device to close, which counts as
// success.
QCoro::Task<bool> RecordPrints::chiusuraFiscale(ViewContext& context, PrinterScontriniType printer) {
    const auto printing = backEnd();
    if (!printing || printer == PrinterScontriniType::NONE)
        co_return true;
    auto closing = printing->printChiusuraFiscale(context);
    co_return co_await std::move(closing);
}

QCoro::Task<bool> RecordPrints::printSommario(ViewContext&, PrinterType, QMap<QString, double>,
                                              QList<SommariCasse>) {
    co_return true;
}

QCoro::Task<bool> RecordPrints::printChiusuraFiscale(ViewContext&) {
    co_return true;
}
