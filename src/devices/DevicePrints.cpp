#include "devices/DevicePrints.h"

#include "devices/PrintDocBT.h"
#include "devices/PrintDocPDF.h"

void DevicePrints::install() {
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
    auto other =
        RecordPrints::printDocumento(context, printer, std::move(doc), std::move(rows), std::move(riepilogo));
    co_return co_await std::move(other);
}
