/*
 * Lays out the daily totals as a non-fiscal document and sends it to the main printer. The static
 * request creates the XML and a short-lived instance that only holds a reference to it; the
 * instance's helpers all end in printRow, which appends one line. The lines therefore print in the
 * order of the calls, and they must stay between the opening and closing elements.
 */
#include "devices/PrintEpsonEthernetSommario.h"

#include "core/Clock.h"
#include "core/DecimalsManager.h"
#include "core/PrefManager.h"
#include "core/StringUtils.h"
#include "data/Params.h"
#include "devices/EpsonEthernet.h"
#include "devices/EpsonRequest.h"
#include "devices/PrinterBTDialect.h"

QCoro::Task<QString> PrintEpsonEthernetSommario::print(EpsonEthernet& epson, QMap<QString, double> totals,
                                                       QList<SommariCasse> totalsCasse) {
    // A printer that answers nothing has not printed the summary.
    auto sending =
        epson.sendToRC(PrefManager::printerIP(), request(totals, totalsCasse), EpsonEthernet::unknownError);
    co_return co_await std::move(sending);
}

QByteArray PrintEpsonEthernetSommario::request(const QMap<QString, double>& totals,
                                               const QList<SommariCasse>& totalsCasse) {
    EpsonRequest xml;
    PrintEpsonEthernetSommario summary(xml);
    const auto params = Params::current();
    // A document type missing from the map counts as 0, so its line is still printed.
    const auto total = [&totals](const char* tipo) {
        return DecimalsManager::fmtDG(totals.value(tipo, 0));
    };

    xml.element(QStringLiteral("beginNonFiscal"));
    summary.printRow(QStringLiteral("PROSPETTO GIORNALIERO"), 4, true);
    // Without parameters the company line stays, but blank.
    summary.printRow(params ? StringUtils::trimRight(params->aziendaName) : QString(), 2, true);
    summary.printRow(QStringLiteral("del ") + Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm")), 1,
                     true);
    summary.printSection(QStringLiteral("Totale documenti"));
    summary.printImporto(total("C"), QStringLiteral("Docum. emessi"));
    summary.printImporto(total("F"), QStringLiteral("Docum. ricevuti"));
    summary.printSection(QStringLiteral("Entrate e uscite"));
    summary.printImporto(total("I"), QStringLiteral("Incassi"));
    summary.printImporto(total("P"), QStringLiteral("Pagamenti"));
    summary.printSection(QStringLiteral("Dettaglio casse"));
    // One line per cash desk in the order given; an empty list leaves the section with its heading
    // alone.
    for (const SommariCasse& cassa : totalsCasse)
        summary.printImporto(DecimalsManager::fmtDG(cassa.importo), cassa.cassaName());
    summary.printRow(QString());
    summary.printRow(PrinterBTDialect::poweredByText());
    summary.printRow(QString());
    xml.element(QStringLiteral("endNonFiscal"));
    return xml.finish();
}

// Centring puts blanks on the left only, counted on 46 columns whatever the font: the 21
// characters of "PROSPETTO GIORNALIERO" get (46 - 21) / 2 = 12. A text longer than the line gets
// none and is not cut here.
void PrintEpsonEthernetSommario::printRow(const QString& text, int font, bool center) {
    QString line = text;
    if (center)
        line.prepend(QString(std::max(0, (rowLen - int(text.size())) / 2), QLatin1Char(' ')));
    m_xml.element(QStringLiteral("printNormal"),
                  {{QStringLiteral("Font"), QString::number(font)}, {QStringLiteral("Text"), line}});
}

void PrintEpsonEthernetSommario::printLine() {
    printRow(QString(rowLen, QLatin1Char('-')));
}

void PrintEpsonEthernetSommario::printSection(const QString& title) {
    printLine();
    printRow(title, 2, true);
    printLine();
}

// The amount keeps all its characters and the label is padded or cut to the rest: an amount of 5
// characters leaves the label 41. When the amount alone exceeds the line the label is dropped,
// since a negative width would let it through uncut.
void PrintEpsonEthernetSommario::printImporto(const QString& amount, const QString& label) {
    const int width = rowLen - int(amount.size());
    const QString padded = width < 0 ? QString() : label.leftJustified(width, QLatin1Char(' '), true);
    printRow(padded + amount);
}
