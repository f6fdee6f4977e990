#pragma once

#include "core/PreferenceChoices.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>
#include <optional>

class ClientiFornitori;
class IncassiPagamenti;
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
    // The receipt of a cash-in or payment on a Bluetooth printer; whether it printed.
    static QCoro::Task<bool> ricevutaIncasso(ViewContext& context, PrinterType printer,
                                             IncassiPagamenti incasso);

protected:
    // `printer` is PDF, BLUETOOTH or PRINTHAND.
    virtual QCoro::Task<> printEstrattoConto(ViewContext& context, PrinterType printer, QList<Scadenze> rows,
                                             std::optional<ClientiFornitori> party) = 0;
    virtual QCoro::Task<bool> printRicevutaIncasso(ViewContext& context, IncassiPagamenti incasso) = 0;

private:
    static std::shared_ptr<RecordPrints>& backEnd();
};
