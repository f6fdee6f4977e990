/*
 * Turns a cash-in or a payment into one printer command text and sends it as a single job.
 * printToBT awaits the complete text from layoutBT before it calls printData, so the database work
 * is over when the printer dialog opens. The text grows from top to bottom, and its font calls
 * also set the row length that later pieces are fitted to.
 */
#include "devices/PrintRicevutaIncasso.h"

#include "core/DecimalsManager.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "devices/PrintReportBT.h"
#include "devices/PrinterBT.h"
#include "devices/ReceiptRow.h"
#include "models/ClientiFornitori.h"

#include <numeric>

QCoro::Task<bool> PrintRicevutaIncasso::printToBT(ViewContext& context, IncassiPagamenti incasso) {
    auto building = layoutBT(std::move(incasso));
    const QString text = co_await std::move(building);
    auto printing = PrinterBT::printData(context, text);
    co_return co_await std::move(printing);
}

QCoro::Task<QString> PrintRicevutaIncasso::layoutBT(IncassiPagamenti incasso) {
    const auto db = OVMDatabase::dbEx();
    auto lookup = incasso.clienteFornitoreModel(*db);
    const std::optional<ClientiFornitori> party = co_await std::move(lookup);
    // Both queries give Scadenze rows, so the layout below needs no further case for isDDT.
    auto reading = incasso.isDDT ? IncassiPagamenti::fetchItemsDDT(incasso.id)
                                 : IncassiPagamenti::fetchItems(incasso.id);
    const QList<Scadenze> rows = co_await std::move(reading);

    // The sum starts from importoCassaAbbuoni and adds each register: 5 with registers of 100 and
    // 50 gives 155, and without registers it stays 5.
    const double importo = std::accumulate(incasso.importoCassa.begin(), incasso.importoCassa.end(),
                                           incasso.importoCassaAbbuoni);
    QString text = PrintReportBT::header(
        QStringLiteral("RICEVUTA DI ") +
        (incasso.useCliente() ? QStringLiteral("INCASSO") : QStringLiteral("PAGAMENTO")));
    text += PrinterBT::line() + PrintReportBT::party(party) + PrinterBT::line() + PrinterBT::fontA();
    text += PrinterBT::rowLn(ReceiptRow()
                                 .text(QStringLiteral("Importo "))
                                 .figure(DecimalsManager::fmtDG(importo), PrinterBT::fontA(true)),
                             true);
    text += PrinterBT::fontA(true) + PrinterBT::textLn(QStringLiteral("Riepilogo delle scadenze"), true) +
            PrinterBT::fontA();
    // The settlement rows hold what was settled with the sign of the open item's reduction.
    for (const Scadenze& row : rows)
        text += PrintReportBT::scadenzaRow(row, -row.importo);
    co_return text + PrinterBT::line() + PrintReportBT::footer();
}
