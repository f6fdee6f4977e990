#pragma once

#include "models/DocR.h"
#include "models/DocT.h"
#include "models/RiepilogoIVA.h"

#include <QCoro/QCoroTask>
#include <QList>

class ViewContext;

// A commercial document printed as a PDF page, opened in the system's viewer or handed to PrintHand.
class PrintDocPDF {
public:
    // The rows in ascending order; whether the PDF was made and handed on.
    static QCoro::Task<bool> printToPDF(ViewContext& context, DocT doc, QList<DocR> rows,
                                        QList<RiepilogoIVA> riepilogo);
    static QCoro::Task<bool> printToPrintHand(ViewContext& context, DocT doc, QList<DocR> rows,
                                              QList<RiepilogoIVA> riepilogo);

private:
    static QCoro::Task<bool> print(ViewContext& context, DocT doc, QList<DocR> rows,
                                   QList<RiepilogoIVA> riepilogo, bool printToPrintHand);
};
