#pragma once

#include "models/Articoli.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class ViewContext;

// The inventory of a list of articles: each with its stock, in the order given, and the total quantity.
class PrintInventario {
public:
    // Prints the inventory on the receipt printer; whether it printed.
    static QCoro::Task<bool> printToBT(ViewContext& context, QList<Articoli> articoli);
    // The whole command text of the receipt-printer inventory.
    static QString layoutBT(const QList<Articoli>& articoli);
    // Prints the inventory as a PDF page, opened in the system's viewer or handed to PrintHand; whether
    // the PDF was made and handed on.
    static QCoro::Task<bool> printToPDF(ViewContext& context, QList<Articoli> articoli);
    static QCoro::Task<bool> printToPrintHand(ViewContext& context, QList<Articoli> articoli);

    // The stock that the inventory shows: off-the-books stock only while the show-extra switch is on.
    static double giacenza(const Articoli& articolo);
};
