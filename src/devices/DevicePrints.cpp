#include "devices/DevicePrints.h"

#include "devices/PrintDocBT.h"

void DevicePrints::install() {
    RecordPrints::install(std::make_shared<DevicePrints>());
}

QCoro::Task<bool> DevicePrints::printDocumento(ViewContext& context, PrinterType printer, DocT doc,
                                               QList<DocR> rows, QList<RiepilogoIVA> riepilogo) {
    if (printer != PrinterType::BLUETOOTH) {
        auto other = RecordPrints::printDocumento(context, printer, std::move(doc), std::move(rows),
                                                  std::move(riepilogo));
        co_return co_await std::move(other);
    }
    auto printing = PrintDocBT::printToBT(context, std::move(doc), std::move(rows), std::move(riepilogo));
    co_return co_await std::move(printing);
}
