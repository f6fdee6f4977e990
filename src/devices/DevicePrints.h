#pragma once

#include "models/RecordPrints.h"

// The printouts that this build's printing devices make for the records.
class DevicePrints : public RecordPrints {
public:
    // Installs the back end behind RecordPrints; once at start-up.
    static void install();

protected:
    QCoro::Task<> printEstrattoConto(ViewContext& context, PrinterType printer, QList<Scadenze> rows,
                                     std::optional<ClientiFornitori> party) override;
    QCoro::Task<> printInventario(ViewContext& context, PrinterType printer,
                                  QList<Articoli> articoli) override;
    QCoro::Task<bool> printRicevutaIncasso(ViewContext& context, IncassiPagamenti incasso) override;
    QCoro::Task<bool> printDocumento(ViewContext& context, PrinterType printer, DocT doc, QList<DocR> rows,
                                     QList<RiepilogoIVA> riepilogo) override;
};
