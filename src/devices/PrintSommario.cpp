#include "devices/PrintSommario.h"

#include "core/DecimalsManager.h"
#include "devices/PrintReportBT.h"
#include "devices/PrintableText.h"
#include "devices/PrinterBT.h"
#include "devices/PrinterPDFSommario.h"

namespace {
QString section(const QString& title) {
    // The closing fontA() ends the bold of the title, so the amounts of the section print plain.
    return PrinterBT::line() + PrinterBT::fontA(true) + PrinterBT::textLn(title, true) + PrinterBT::fontA() +
           PrinterBT::line() + PrinterBT::fontA();
}
} // namespace

QCoro::Task<bool> PrintSommario::printToBT(ViewContext& context, QMap<QString, double> totals,
                                           QList<SommariCasse> totalsCasse) {
    auto printing = PrinterBT::printData(context, layoutBT(totals, totalsCasse));
    co_return co_await std::move(printing);
}

QCoro::Task<bool> PrintSommario::printToPDF(ViewContext& context, QMap<QString, double> totals,
                                            QList<SommariCasse> totalsCasse, bool printToPrintHand) {
    // The printout lives in this coroutine's frame and print takes it by reference, so the task
    // has to be awaited here.
    PrinterPDFSommario printout(std::move(totals), std::move(totalsCasse));
    auto printing = PrinterPDF::print(context, printout, printToPrintHand);
    co_return co_await std::move(printing);
}

QString PrintSommario::layoutBT(const QMap<QString, double>& totals, const QList<SommariCasse>& totalsCasse) {
    const auto total = [&totals](const char* tipo) {
        // A key without an entry prints as a zero amount, so its line appears all the same.
        return DecimalsManager::fmtDG(totals.value(tipo, 0));
    };
    QString out = PrintReportBT::header(QStringLiteral("PROSPETTO GIORNALIERO"));
    out += section(QStringLiteral("Totale documenti"));
    out += PrinterBT::importoLn(total("C"), QStringLiteral("Docum. emessi"));
    out += PrinterBT::importoLn(total("F"), QStringLiteral("Docum. ricevuti"));
    out += section(QStringLiteral("Entrate e uscite"));
    out += PrinterBT::importoLn(total("I"), QStringLiteral("Incassi"));
    out += PrinterBT::importoLn(total("P"), QStringLiteral("Pagamenti"));
    out += section(QStringLiteral("Dettaglio casse"));
    for (const SommariCasse& cassa : totalsCasse)
        out +=
            PrinterBT::importoLn(DecimalsManager::fmtDG(cassa.importo), PrintableText::of(cassa.cassaName()));
    return out + PrintReportBT::footer();
}
