#include "models/RecordPrints.h"

#include "models/ClientiFornitori.h"
#include "models/IncassiPagamenti.h"
#include "models/Scadenze.h"

std::shared_ptr<RecordPrints>& RecordPrints::backEnd() {
    static std::shared_ptr<RecordPrints> installed;
    return installed;
}

void RecordPrints::install(std::shared_ptr<RecordPrints> backEnd) {
    RecordPrints::backEnd() = std::move(backEnd);
}

QCoro::Task<> RecordPrints::estrattoConto(ViewContext& context, PrinterType printer, QList<Scadenze> rows,
                                          std::optional<ClientiFornitori> party) {
    const auto printing = backEnd();
    const bool printable =
        printer == PrinterType::PDF || printer == PrinterType::BLUETOOTH || printer == PrinterType::PRINTHAND;
    if (!printing || !printable)
        co_return;
    auto print = printing->printEstrattoConto(context, printer, std::move(rows), std::move(party));
    co_await std::move(print);
}

QCoro::Task<bool> RecordPrints::ricevutaIncasso(ViewContext& context, PrinterType printer,
                                                IncassiPagamenti incasso) {
    const auto printing = backEnd();
    if (!printing || printer != PrinterType::BLUETOOTH)
        co_return true;
    auto print = printing->printRicevutaIncasso(context, std::move(incasso));
    co_return co_await std::move(print);
}
