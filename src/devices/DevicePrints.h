#pragma once

#include "models/RecordPrints.h"

// The printouts that this build's printing devices make for the records.
class DevicePrints : public RecordPrints {
public:
    // Installs the back end behind RecordPrints; once at start-up.
    static void install();

protected:
    QCoro::Task<bool> printDocumento(ViewContext& context, PrinterType printer, DocT doc, QList<DocR> rows,
                                     QList<RiepilogoIVA> riepilogo) override;
};
