/*
 * Declares the back end that RecordPrints calls for its printouts once install has put it in
 * place. The overrides are protected, so callers go through the base class and not through this
 * type. Statements and inventories report no outcome, while the other jobs answer with a bool.
 */
#pragma once

#include "devices/EpsonEthernet.h"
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
    QCoro::Task<bool> printScontrino(ViewContext& context, DocT doc, QList<DocR> rows) override;
    QCoro::Task<bool> printSommario(ViewContext& context, PrinterType printer, QMap<QString, double> totals,
                                    QList<SommariCasse> totalsCasse) override;
    QCoro::Task<bool> printChiusuraFiscale(ViewContext& context) override;

private:
    // One connection object for receipts, summaries and the fiscal closing. Their tasks hold a
    // reference to it while they run, so it must not be replaced during a job.
    EpsonEthernet m_epson;
};
