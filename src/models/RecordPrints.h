#pragma once

#include "core/PreferenceChoices.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class Articoli;
class ClientiFornitori;
class DocR;
class DocT;
class IncassiPagamenti;
struct RiepilogoIVA;
struct SommariCasse;
class Scadenze;
class ViewContext;

// The printouts that records ask of the printing devices. The printing layer installs its back end here;
// while none is installed, or when the device's printer cannot make a printout, nothing is printed and
// the print counts as done.
class RecordPrints {
public:
    virtual ~RecordPrints() = default;

    // Replaces the back end; none removes it.
    static void install(std::shared_ptr<RecordPrints> backEnd);

    // The account statement of the rows on a PDF, Bluetooth or PrintHand printer.
    static QCoro::Task<> estrattoConto(ViewContext& context, PrinterType printer, QList<Scadenze> rows,
                                       std::optional<ClientiFornitori> party);
    // The inventory of the articles, in the order given, on a PDF, Bluetooth or PrintHand printer.
    static QCoro::Task<> inventario(ViewContext& context, PrinterType printer, QList<Articoli> articoli);
    // The receipt of a cash-in or payment on a Bluetooth printer; whether it printed.
    static QCoro::Task<bool> ricevutaIncasso(ViewContext& context, PrinterType printer,
                                             IncassiPagamenti incasso);

    // A document with its rows (ascending) and VAT summary on a PDF, Bluetooth or PrintHand printer;
    // whether it printed.
    static QCoro::Task<bool> documento(ViewContext& context, PrinterType printer, DocT doc, QList<DocR> rows,
                                       QList<RiepilogoIVA> riepilogo);
    // A receipt on the Epson fiscal printer; whether it printed.
    static QCoro::Task<bool> scontrino(ViewContext& context, PrinterScontriniType printer, DocT doc,
                                       QList<DocR> rows);
    // The daily summary (totals by kind and by cash register) on the main printer; whether it printed.
    static QCoro::Task<bool> sommario(ViewContext& context, PrinterType printer, QMap<QString, double> totals,
                                      QList<SommariCasse> totalsCasse);
    // The fiscal closing of the day on the Epson fiscal printer; whether it succeeded.
    static QCoro::Task<bool> chiusuraFiscale(ViewContext& context, PrinterScontriniType printer);

protected:
    // A back end without a layout prints nothing and reports success.
    // `printer` is PDF, BLUETOOTH or PRINTHAND.
    virtual QCoro::Task<> printEstrattoConto(ViewContext& context, PrinterType printer, QList<Scadenze> rows,
                                             std::optional<ClientiFornitori> party);
    virtual QCoro::Task<> printInventario(ViewContext& context, PrinterType printer,
                                          QList<Articoli> articoli);
    virtual QCoro::Task<bool> printRicevutaIncasso(ViewContext& context, IncassiPagamenti incasso);
    virtual QCoro::Task<bool> printDocumento(ViewContext& context, PrinterType printer, DocT doc,
                                             QList<DocR> rows, QList<RiepilogoIVA> riepilogo);
    virtual QCoro::Task<bool> printScontrino(ViewContext& context, DocT doc, QList<DocR> rows);
    // `printer` is any but NONE.
    virtual QCoro::Task<bool> printSommario(ViewContext& context, PrinterType printer,
                                            QMap<QString, double> totals, QList<SommariCasse> totalsCasse);
    virtual QCoro::Task<bool> printChiusuraFiscale(ViewContext& context);

private:
    static std::shared_ptr<RecordPrints>& backEnd();
};
