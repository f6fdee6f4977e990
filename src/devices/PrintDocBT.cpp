/*
 * Lays out a document for the Bluetooth receipt printer as one string of text and printer
 * commands, then hands it to PrinterBT. layout() does all the awaiting first: party, price
 * setting, destination and VAT codes. build() then runs without a pause and appends the sections
 * to m_out in printing order. That order matters: header() chooses the narrow or wide layout for
 * all later sections, and columnHeader() sets the description width that row() uses. Sections also
 * set their font before they ask for the row length, and a font stays in force for the lines that
 * follow.
 */
#include "devices/PrintDocBT.h"

#include "core/DecimalsManager.h"
#include "core/NumUtils.h"
#include "core/StringUtils.h"
#include "data/Params.h"
#include "devices/PrintableText.h"
#include "devices/PrinterBT.h"
#include "devices/ReceiptRow.h"

namespace {
// The narrow layout is the one of printers with fewer columns than this in font A.
constexpr int wideFromRowLen = 33;
// The VAT summary prints in font A from this font-A row length.
constexpr qint64 vatSummaryFontAFrom = 52;

// Pads but never cuts: a text longer than the width comes back whole, so callers that need an
// exact width also use first().
QString padded(const QString& text, int width) {
    return (text.isNull() ? QStringLiteral("") : text).leftJustified(width, QLatin1Char(' '));
}

QString paddedLeft(const QString& text, int width) {
    return (text.isNull() ? QStringLiteral("") : text).rightJustified(width, QLatin1Char(' '));
}

QString first(const QString& text, int count) {
    return StringUtils::left(text.isNull() ? QStringLiteral("") : text, count);
}

// Zero or a negative count gives an empty string, so callers can pass a plain difference of
// widths.
QString blanks(int count) {
    return count > 0 ? QString(count, QLatin1Char(' ')) : QString();
}

// The spacing matches the figure widths in numbers(). Both wide headers are 40 characters long, as
// are the 39 columns of figures plus the blank that row() puts before them.
QString columnHeaderText(bool pricesMode, bool narrow) {
    if (pricesMode)
        return narrow ? QStringLiteral("Q.ta'   Prezzo  Sc.   Totale CI ")
                      : QStringLiteral("      Q.ta'   Prezzo     Sc.   Totale CI");
    return narrow ? QStringLiteral("Q.ta'   Pz. Conf.  N. Conf.  CI ")
                  : QStringLiteral("      Q.ta'    Pz. Conf.  Num. Conf.  CI");
}

// Each part printable before the address puts its own line break between street and town.
QString printableAddress(const QString& indirizzo, const QString& cap, const QString& comune,
                         const QString& provincia) {
    return DecimalsManager::fmtIndirizzo(PrintableText::of(indirizzo), PrintableText::of(cap),
                                         PrintableText::of(comune), PrintableText::of(provincia), true);
}

// Empty for a missing type or "N". "S" is labelled as a serial number and any other type as a lot;
// only "D" adds the expiry date, as in " * Lotto: A12 - Scad.: " followed by the date.
QString lotText(const DocR& row) {
    const QString tipo = row.articoloLottoTipo;
    if (StringUtils::isEmpty(tipo) || tipo == QLatin1String("N"))
        return QString();
    QString text =
        (tipo == QLatin1String("S") ? QStringLiteral(" * Matr.: ") : QStringLiteral(" * Lotto: ")) +
        PrintableText::of(row.lotto);
    if (tipo == QLatin1String("D"))
        text += QStringLiteral(" - Scad.: ") + DecimalsManager::fmtDate(row.lottoScadenza);
    return text;
}
} // namespace

PrintDocBT::PrintDocBT(DocT doc, std::optional<ClientiFornitori> party, bool printPrices)
    : m_doc(std::move(doc)), m_party(std::move(party)) {
    const auto params = Params::current();
    // The pack columns appear only when prices are not to be printed and pack management is on;
    // without parameters the price columns are used.
    m_pricesMode = printPrices || !(params && params->gestioneConfezioni);
}

QCoro::Task<bool> PrintDocBT::printToBT(ViewContext& context, DocT doc, QList<DocR> rows,
                                        QList<RiepilogoIVA> riepilogo) {
    // The text is complete before printData() is called, so a lookup that throws leaves nothing
    // half printed.
    auto building = layout(std::move(doc), std::move(rows), std::move(riepilogo));
    const QString text = co_await std::move(building);
    auto printing = PrinterBT::printData(context, text);
    co_return co_await std::move(printing);
}

QCoro::Task<QString> PrintDocBT::layout(DocT doc, QList<DocR> rows, QList<RiepilogoIVA> riepilogo) {
    auto partyLookup = doc.clienteFornitoreModel();
    std::optional<ClientiFornitori> party = co_await std::move(partyLookup);
    // Needs the party loaded above, and must finish before the party is moved into the printout.
    auto pricesLookup = doc.printPrices(party);
    const bool printPrices = co_await std::move(pricesLookup);
    PrintDocBT printout(doc, std::move(party), printPrices);
    if (StringUtils::isNotEmpty(doc.destDiversa)) {
        auto destinationLookup = doc.destDiversaModel();
        printout.m_destination = co_await std::move(destinationLookup);
    }
    for (const RiepilogoIVA& record : riepilogo) {
        // One lookup for each distinct code. A code that was not found is stored as an empty
        // optional, so it is not looked up again either.
        if (printout.m_vatCodes.contains(record.codiceIVA))
            continue;
        auto vatLookup = CodiciIVA::findByCodice(record.codiceIVA);
        printout.m_vatCodes.insert(record.codiceIVA, co_await std::move(vatLookup));
    }
    co_return printout.build(rows, riepilogo);
}

// Blanks an amount only on a "DT" document whose known party has price printing switched off;
// without a party the amount prints. Callers pad the result, so a blanked amount still fills its
// column.
QString PrintDocBT::printPrice(const QString& amount) const {
    const bool blank = m_doc.tipoDoc == QLatin1String("DT") && m_party && !m_party->flagStampaPrezziDT;
    return blank ? QStringLiteral("") : amount;
}

void PrintDocBT::addLine(const QString& text, bool center) {
    add(PrinterBT::textLn(text, center));
}

QString PrintDocBT::build(const QList<DocR>& rows, const QList<RiepilogoIVA>& riepilogo) {
    header();
    party();
    destination();
    add(PrinterBT::line());
    identification();
    add(PrinterBT::line());
    columnHeader();
    // The same font, without bold, in which columnHeader() measured the row, so the widths taken
    // there hold for the rows.
    add(PrinterBT::fontB());
    for (const DocR& docRow : rows)
        row(docRow);
    vatSummary(riepilogo);
    totals();
    signatures();
    return m_out;
}

void PrintDocBT::header() {
    add(PrinterBT::fontA());
    // Read right after the switch to font A, because the limit of 33 is counted in font A columns.
    // Later sections use this choice whatever their own font.
    m_narrow = PrinterBT::rowLen() < wideFromRowLen;
    add(PrinterBT::stepRow(1));
    const auto params = Params::current();
    if (params && StringUtils::isNotEmpty(params->printDoc_Header))
        add(PrinterBT::title(params->printDoc_Header));
    if (params && StringUtils::isNotEmpty(params->printDoc_Subheader))
        add(PrinterBT::subtitle(params->printDoc_Subheader));
    add(PrinterBT::stepRow(1));
    if (!m_doc.flagConfermato) {
        add(PrinterBT::fontA());
        addLine(QStringLiteral("*** BOZZA ***"), true);
    }
}

void PrintDocBT::party() {
    add(PrinterBT::fontA());
    addLine(QStringLiteral("Spett.le"));
    add(PrinterBT::fontA(true));
    // Without a party the name, address and tax lines still print, but empty.
    addLine(m_party ? PrintableText::of(m_party->ragSociale) : QString());
    if (m_party && StringUtils::isNotEmpty(m_party->ragSociale2))
        addLine(PrintableText::of(m_party->ragSociale2));
    add(PrinterBT::fontA());
    addLine(m_party ? printableAddress(m_party->indirizzo, m_party->cap, m_party->comune, m_party->provincia)
                    : QString());
    addLine(m_party ? PrintableText::of(m_party->descrizionePIVAeCF()) : QString());
}

void PrintDocBT::destination() {
    if (!m_destination)
        return;
    addLine(QStringLiteral("Destinazione"));
    add(PrinterBT::fontA(true));
    addLine(PrintableText::of(m_destination->nome));
    add(PrinterBT::fontA());
    addLine(printableAddress(m_destination->indirizzo, m_destination->cap, m_destination->comune,
                             m_destination->provincia));
}

void PrintDocBT::identification() {
    add(PrinterBT::fontA(true));
    const int r = PrinterBT::rowLen();
    const QString tipo = first(padded(QStringLiteral("Tipo Documento "), r), r - 22);
    addLine(tipo + QStringLiteral(" Numero    Data      "));
    add(PrinterBT::fontA());
    addLine(first(padded(PrintableText::of(m_doc.tipoDocDescrizione), r), static_cast<int>(tipo.size())) +
            QLatin1Char(' ') + padded(first(PrintableText::of(m_doc.descrizioneSerieNumero()), 9), 9) +
            QLatin1Char(' ') + DecimalsManager::fmtDate(m_doc.dataDoc));
    addLine(PrintableText::of(m_doc.causaleMagDescrizione));
    if (StringUtils::isEmpty(m_doc.agente))
        return;
    const auto params = Params::current();
    add(PrinterBT::fontA(true));
    // Same scheme with 13 columns held back: with 48 columns the label is 35 wide, and below it
    // the name is cut to 34, followed by a blank and 10 columns for the plate.
    const QString agente = first(padded(QStringLiteral("Agente "), r), r - 13);
    addLine(agente + QStringLiteral("Targa     "));
    add(PrinterBT::fontA());
    addLine(first(padded(PrintableText::of(params ? params->agenteName : QString()), r),
                  static_cast<int>(agente.size()) - 1) +
            QLatin1Char(' ') + padded(first(PrintableText::of(params ? params->targa : QString()), 10), 10));
}

void PrintDocBT::columnHeader() {
    add(PrinterBT::fontB(true));
    const int r = PrinterBT::rowLen();
    const QString h = columnHeaderText(m_pricesMode, m_narrow);
    // What the figures leave for the description: 64 columns minus a 40-character header give 24.
    // The narrow layout does not use it, as its description has a line of its own.
    m_descriptionWidth = r - static_cast<int>(h.size());
    if (m_narrow) {
        addLine(QStringLiteral("Prodotto"));
        addLine(paddedLeft(h, r));
    } else {
        // One column less than the rows give the description, which lines the titles up with the
        // figures. With 64 columns "Q.ta'" ends at 23 + 11 = 34, and the quantity at 24 + 1 + 9 =
        // 34.
        addLine(first(padded(QStringLiteral("Prodotto"), m_descriptionWidth), m_descriptionWidth - 1) + h);
    }
}

// The structured code can first replace the description, and a prefix can then be added to the
// result. The two prefixes exclude each other, the first one tested winning. Cleaning comes last,
// so it covers the codes as well.
QString PrintDocBT::description(const DocR& row) const {
    QString d = row.descrizione.isNull() ? QStringLiteral("") : row.descrizione;
    if (Params::isCustomDunestri() && StringUtils::isNotEmpty(row.articoloCodStrutturato))
        d = row.articoloCodStrutturato;
    if (Params::isCustomOndraq()) {
        const QString code = m_doc.clienteFornitoreIsPellavo() ? row.articoloCodStrutturato : row.articolo;
        d = (code.isNull() ? QStringLiteral("") : code) + QLatin1Char(' ') + d;
    } else if (Params::isCustomMerivost()) {
        d = StringUtils::subStr(row.articoloCodStrutturato, 2, 5) + QLatin1Char(' ') + d;
    }
    return PrintableText::of(d);
}

// The cells of a row from left to right, each with its separating blanks. The sign applies to
// quantity, total and number of packs, but not to the unit price or the pieces per pack: with a
// sign of -1, 3 pieces totalling 30 print as -3 and -30.
QStringList PrintDocBT::numbers(const DocR& row) const {
    const double segno = row.segno();
    QString quantity = DecimalsManager::fmtDQ(row.quantita * segno, true);
    if (!m_narrow)
        quantity += QLatin1Char(' ') + PrintableText::of(row.unitaMisura);
    // Widths are minimums, so a longer figure widens its cell. In the wide layout the cells add up
    // to 39 with prices (9+9+8+9+4) and with packs (9+13+12+5).
    QStringList n{paddedLeft(quantity, m_narrow ? 5 : 9)};
    if (m_pricesMode) {
        const QString price =
            m_doc.flagLordo ? row.formattedPrezzoLordo(false) : row.formattedPrezzoNetto(false);
        n << QLatin1Char(' ') + paddedLeft(printPrice(price), 8);
        const QString sconti = DecimalsManager::fmtSconti(row.sconto1, row.sconto2, row.sconto3, true);
        // The "Om." mark stays visible even where printPrice() blanks the discounts.
        n << QLatin1Char(' ') +
                 paddedLeft(sconti == QLatin1String("Om.") ? sconti : printPrice(sconti), m_narrow ? 4 : 7);
        n << QLatin1Char(' ') +
                 paddedLeft(printPrice(DecimalsManager::fmtDG(row.totaleRiga.value_or(0) * segno)), 8);
        n << QLatin1Char(' ') + paddedLeft(PrintableText::of(row.codiceIVA), 3);
    } else {
        const double qtaConf = row.qtaConf * segno;
        // Without packs the pieces column stays blank, as wide as in the other rows.
        n << QLatin1Char(' ') + (NumUtils::isNotEmpty(qtaConf)
                                     ? paddedLeft(DecimalsManager::fmtDQ(row.pzXConf, true, true), 12)
                                     : blanks(12));
        n << QLatin1Char(' ') + paddedLeft(DecimalsManager::fmtDQ(qtaConf, true, true), 11);
        n << QStringLiteral("  ") + paddedLeft(PrintableText::of(row.codiceIVA), 3);
    }
    return n;
}

void PrintDocBT::row(const DocR& row) {
    const int r = PrinterBT::rowLen();
    const QString d = description(row);
    QStringList figures = numbers(row);
    const QString lot = lotText(row);
    const int c = m_narrow ? r : m_descriptionWidth;
    // Such a description moves the row to the two-line form instead of being shortened to fit
    // beside the figures. The narrow layout uses that form for every row.
    const bool longDescription = Params::isCustomMerivost() && c != 0 && d.size() > c;
    if (!m_narrow && !longDescription) {
        // The description gives up what the header's columns leave it no room for, and characters to
        // wider figures.
        figures.first().prepend(QLatin1Char(' '));
        add(PrinterBT::rowLn(ReceiptRow().text(padded(d, c)).figures(figures)));
        if (!lot.isEmpty())
            addLine(padded(lot, r));
        return;
    }
    addLine(padded(d, r));
    const QString n = figures.join(QString());
    // One column is kept for the blank between lot and figures. With 64 columns and 39 of figures
    // the room is 24, so the 13 characters of " * Lotto: A12" fit beside them; with 42 columns and
    // 32 of figures it is 9, and the lot goes below.
    const int room = r - static_cast<int>(n.size()) - 1;
    // A lot or serial number is never cut: one longer than the room gets a line of its own.
    const bool lotBeside = room > 12 && !lot.isEmpty() && lot.size() <= room;
    if (lotBeside)
        addLine(padded(lot, room) + QLatin1Char(' ') + n);
    else
        add(PrinterBT::rowLn(ReceiptRow().figures(figures)));
    if (!lot.isEmpty() && !lotBeside)
        addLine(padded(lot, r));
}

void PrintDocBT::vatSummary(const QList<RiepilogoIVA>& riepilogo) {
    add(PrinterBT::fontA());
    add(PrinterBT::line());
    const auto params = Params::current();
    const bool summaryFontA = params && params->printESCPOS_FontA >= vatSummaryFontAFrom;
    add(summaryFontA ? PrinterBT::fontA(true) : PrinterBT::fontB(true));
    addLine(m_narrow ? QStringLiteral("C.I. %       Imponib.    Imposta")
                     : QStringLiteral("C.I. %     Aliquota IVA       Imponib.   Imposta"));
    add(summaryFontA ? PrinterBT::fontA() : PrinterBT::fontB());
    for (const RiepilogoIVA& record : riepilogo) {
        // A code without a record gives an empty optional and prints with rate 0 and no
        // description.
        const std::optional<CodiciIVA>& code = m_vatCodes.value(record.codiceIVA);
        const QString rate = DecimalsManager::fmtPercentuale(code ? code->percentuale : 0, QString());
        const QString ratePadding = blanks(5 - static_cast<int>(rate.size()));
        const QString imponibile = printPrice(DecimalsManager::fmtDG(record.imponibile));
        const QString imposta = printPrice(DecimalsManager::fmtDG(record.imposta));
        const QString codice = PrintableText::of(record.codiceIVA);
        // Narrow, wide enough for "Imponib." and "Imposta" to end their columns. Longer amounts take
        // their room from the blanks and the description, and go below the code when that is not enough.
        ReceiptRow line;
        // Narrow, the parts add up to 2+2+5+2+10+11 = 32 columns, the length of the title. Wide,
        // they make 3+2+5+1+17+10+10 = 48, with the taxable amount ending at column 38 under
        // "Imponib.". A change to a width here needs the same change in the title above.
        if (m_narrow) {
            line.text(padded(codice, 2))
                .figure(QStringLiteral("  ") + rate)
                .text(ratePadding + QStringLiteral("  "))
                .figure(paddedLeft(imponibile, 10))
                .figure(QLatin1Char(' ') + paddedLeft(imposta, 10));
        } else {
            line.text(padded(codice, 3))
                .figure(QStringLiteral("  ") + rate)
                .text(ratePadding + QLatin1Char(' ') +
                      StringUtils::padRight(PrintableText::of(code ? code->descrizione : QString()), 17))
                .figure(QLatin1Char(' ') + paddedLeft(imponibile, 9))
                .figure(QLatin1Char(' ') + paddedLeft(imposta, 9));
        }
        add(PrinterBT::rowLn(line));
    }
}

void PrintDocBT::totals() {
    addLine();
    // The amounts in bold, their labels not.
    const auto total = [this](ReceiptRow& line, const QString& label, double value) {
        line.text(label, PrinterBT::fontA())
            .figure(paddedLeft(printPrice(DecimalsManager::fmtDG(value)), 10), PrinterBT::fontA(true));
    };
    // Listed in pairs: the wide layout prints two neighbours on a line, so the number of entries
    // must stay even. The narrow layout prints them one below the other in this order.
    const std::pair<QString, double> totals[] = {
        {QStringLiteral("Imponibile "), m_doc.imponibile}, {QStringLiteral("Acconto    "), m_doc.acconto},
        {QStringLiteral("Imposta    "), m_doc.imposta},    {QStringLiteral("Abbuono    "), m_doc.abbuono},
        {QStringLiteral("Totale     "), m_doc.totaleDoc},  {QStringLiteral("Residuo    "), m_doc.residuo}};
    if (m_narrow) {
        for (const auto& [label, value] : totals) {
            ReceiptRow line;
            total(line, label, value);
            add(PrinterBT::rowLn(line));
        }
    } else {
        for (std::size_t i = 0; i < std::size(totals); i += 2) {
            const auto& [left, leftValue] = totals[i];
            const auto& [right, rightValue] = totals[i + 1];
            ReceiptRow line;
            total(line, left, leftValue);
            // Each label has 11 characters and each amount at least 10, so with the gap of 5 a
            // wide line takes 21 + 5 + 21 = 47 columns.
            total(line, QStringLiteral("     ") + right, rightValue);
            add(PrinterBT::rowLn(line));
        }
    }
    addLine();
    const auto params = Params::current();
    if (params && params->printDoc_SaldoContabile) {
        // The balance line prints even without a party, then with 0, and printPrice() can blank it
        // like the other amounts.
        const double saldo = m_party ? m_party->saldoPrevExtra : 0;
        add(PrinterBT::rowLn(ReceiptRow()
                                 .text(QStringLiteral("Saldo Totale "), PrinterBT::fontA(true))
                                 .figure(paddedLeft(printPrice(DecimalsManager::fmtDG(saldo)), 10))));
        addLine();
    }
}

void PrintDocBT::signatures() {
    addLine(PrinterBT::fontB());
    const int r = PrinterBT::rowLen();
    if (m_narrow) {
        addLine();
        // The label is filled up with underscores to the full row, which gives the line to sign
        // on.
        addLine(QStringLiteral("Destinatario ").leftJustified(r, QLatin1Char('_')));
        addLine();
        addLine();
        addLine();
        addLine(QStringLiteral("Vettore ").leftJustified(r, QLatin1Char('_')));
        addLine();
    } else {
        addLine(QStringLiteral("       Destinatario       ") + blanks(r - 53) +
                QStringLiteral("          Vettore         "));
    }
    const auto params = Params::current();
    if (params && StringUtils::isNotEmpty(params->printDoc_Footer)) {
        addLine();
        add(PrinterBT::fontB());
        addLine(params->printDoc_Footer, true);
    }
    addLine();
    add(PrinterBT::poweredBy());
    addLine();
    addLine();
}
