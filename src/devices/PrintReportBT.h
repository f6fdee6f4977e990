#pragma once

#include "models/ClientiFornitori.h"

#include <QString>
#include <optional>

class Scadenze;

// The pieces that the report printouts of the receipt printer share (inventory, account statement,
// cash-in receipt, daily summary): each yields command text in the dialect of the installation.
class PrintReportBT {
public:
    // Font A, a feed step, the title, the company line, font A again and "del " with the print time
    // centred.
    static QString header(const QString& title);
    // "Spett.le" and, in bold, the party's name; an empty line without a party.
    static QString party(const std::optional<ClientiFornitori>& party);
    // One instalment: its document text without "°", which gives its room to the amount column, which
    // holds the due date too on printers of more than 49 columns.
    static QString scadenzaRow(const Scadenze& row, double amount);
    // A separator, then "Totale " and the total on the right, in bold.
    static QString totale(const QString& total);
    // A feed step, the powered-by line and three feed steps.
    static QString footer();
};
