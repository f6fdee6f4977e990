#include "devices/PrintInventario.h"

#include "core/DecimalsManager.h"
#include "core/Globals.h"
#include "core/StringUtils.h"
#include "data/Params.h"
#include "devices/PrintReportBT.h"
#include "devices/PrintableText.h"
#include "devices/PrinterBT.h"
#include "devices/PrinterPDFInventario.h"
#include "devices/ReceiptRow.h"

namespace {
// From this row length the lines carry the article code.
constexpr int codeFromRowLen = 50;
constexpr int codeWidth = 7;
constexpr int quantityWidth = 10;

QString quantityColumn(const QString& quantity) {
    return QLatin1Char(' ') + quantity.rightJustified(quantityWidth, QLatin1Char(' '));
}

// The description padded to the row and cut to what the other columns leave of it.
QString descriptionColumn(const QString& description, int room) {
    const int r = PrinterBT::rowLen();
    return StringUtils::left(description.leftJustified(r, QLatin1Char(' ')), room);
}
} // namespace

double PrintInventario::giacenza(const Articoli& articolo) {
    return globals().showExtra ? articolo.esistenza : articolo.esistenzaFisc;
}

QCoro::Task<bool> PrintInventario::printToBT(ViewContext& context, QList<Articoli> articoli) {
    auto printing = PrinterBT::printData(context, layoutBT(articoli));
    co_return co_await std::move(printing);
}

QCoro::Task<bool> PrintInventario::printToPDF(ViewContext& context, QList<Articoli> articoli) {
    PrinterPDFInventario printout(std::move(articoli));
    auto printing = PrinterPDF::print(context, printout);
    co_return co_await std::move(printing);
}

QCoro::Task<bool> PrintInventario::printToPrintHand(ViewContext& context, QList<Articoli> articoli) {
    PrinterPDFInventario printout(std::move(articoli));
    auto printing = PrinterPDF::print(context, printout, true);
    co_return co_await std::move(printing);
}

QString PrintInventario::layoutBT(const QList<Articoli>& articoli) {
    QString text = PrintReportBT::header(QStringLiteral("INVENTARIO ARTICOLI"));
    const auto params = Params::current();
    if (params && StringUtils::isNotEmpty(params->agente))
        text += PrinterBT::textLn(PrintableText::of(params->agenteName), true);
    text += PrinterBT::line();

    const int r = PrinterBT::rowLen();
    const bool withCode = r >= codeFromRowLen || Params::isCustomOndraq();
    const QString codeHeading =
        withCode ? QStringLiteral("Codice").leftJustified(codeWidth, QLatin1Char(' ')) : QString();
    const QString quantityHeading = quantityColumn(QStringLiteral("Giacenza"));
    const int headingRoom =
        r - static_cast<int>(quantityHeading.size()) - static_cast<int>(codeHeading.size());
    text += PrinterBT::textLn(codeHeading + descriptionColumn(QStringLiteral("Descrizione"), headingRoom) +
                              quantityHeading);

    double totale = 0;
    for (const Articoli& articolo : articoli) {
        const double quantity = giacenza(articolo);
        totale += quantity;
        // The description is a text of its own after the code, so that its blanks go before its
        // characters. A longer code takes its room from the description, and gives up characters only
        // when the description has none left.
        ReceiptRow row;
        if (withCode)
            row.text(PrintableText::of(articolo.codice).leftJustified(codeWidth, QLatin1Char(' ')));
        text += PrinterBT::rowLn(
            row.text(PrintableText::of(articolo.descrizioneEx()).leftJustified(r, QLatin1Char(' ')))
                .figure(quantityColumn(DecimalsManager::fmtDQ(quantity))));
    }
    return text + PrintReportBT::totale(DecimalsManager::fmtDQ(totale)) + PrintReportBT::footer();
}
