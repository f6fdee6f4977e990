#pragma once

#include "devices/PrinterPDF.h"
#include "models/Articoli.h"

#include <QList>

// The PDF page of the inventory: a table of the articles with their stock and the total quantity.
class PrinterPDFInventario : public PrinterPDF {
public:
    explicit PrinterPDFInventario(QList<Articoli> articoli);

    QCoro::Task<QString> htmlBody() override;

private:
    QList<Articoli> m_articoli;
};
