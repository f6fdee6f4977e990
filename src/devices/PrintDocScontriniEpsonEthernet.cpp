/*
 * Turns a document into the XML request of a fiscal receipt and sends it to the receipt printer.
 * The request is built in two phases: first the lookups and the check of the payment terms, then
 * the elements in receipt order, from the rows through expenses and footer discount to the
 * tenders. Amounts, departments and tender numbers go through the public formatting helpers, so
 * that each kind of value has one format. Nothing is sent until the whole request exists.
 */
#include "devices/PrintDocScontriniEpsonEthernet.h"

#include "core/DecimalsManager.h"
#include "core/NumUtils.h"
#include "core/PrefManager.h"
#include "core/StringUtils.h"
#include "core/UserMessage.h"
#include "data/Params.h"
#include "devices/EpsonEthernet.h"
#include "devices/EpsonRequest.h"
#include "models/CodiciIVA.h"
#include "models/Pagamenti.h"

#include <array>

namespace {
const QString one = QStringLiteral("1");
// The decimals of the amounts the printer receives.
constexpr int sentDecimals = 3;

// An expense of the document footer; codiceIVA is the VAT code through which its cash department
// is found.
struct Spesa {
    QString descrizione;
    double importo;
    QString codiceIVA;
};

// Builds the attributes of one printRecTotal element. Type and index both come from the single
// tender number: 5 gives type 5 and index 0, 63 gives type 1 and index 3.
EpsonRequest::Attributes tender(const QString& descrizione, double payment, qint64 tender,
                                const QString& justification) {
    return {{QStringLiteral("operator"), one},
            {QStringLiteral("description"), descrizione},
            {QStringLiteral("payment"), PrintDocScontriniEpsonEthernet::fmtValue(payment)},
            {QStringLiteral("paymentType"), PrintDocScontriniEpsonEthernet::rcPaymentType(tender)},
            {QStringLiteral("index"), PrintDocScontriniEpsonEthernet::rcPaymentIndex(tender)},
            {QStringLiteral("justification"), justification}};
}

// The printer works a row out as the quantity times the price it was sent, in cents; the discount takes
// that to the document's own rounded row total, so that the receipt adds up to the document's total.
double rowDiscount(const DocR& row) {
    // Quantity and price are rounded to the decimals that fmtValue sends, because the printer
    // multiplies those and not the stored values. With quantity 1.5 and price 2.333 it reaches
    // 3.50; a stored row total of 3.15 then makes the discount 0.35.
    const double sent = DecimalsManager::roundDG(NumUtils::round(row.quantita, sentDecimals) *
                                                 NumUtils::round(row.prezzo, sentDecimals));
    // The stored row total wins; only a row without one has it worked out from the discounted
    // price.
    const double total = row.totaleRiga.value_or(DecimalsManager::roundDG(row.prezzoScontato * row.quantita));
    return DecimalsManager::roundDG(sent - total);
}

// Writes a row as a sale or, for a return, as a refund. The item carries the undiscounted price,
// and any discount follows as an adjustment on the same department, whose type also depends on
// whether the row is a return.
void row(EpsonRequest& request, const DocR& row) {
    const QString department = PrintDocScontriniEpsonEthernet::reparto(row.codiceIVARepCassa);
    request.element(row.flagReso ? QStringLiteral("printRecRefund") : QStringLiteral("printRecItem"),
                    {{QStringLiteral("description"), row.descrizione},
                     {QStringLiteral("quantity"), PrintDocScontriniEpsonEthernet::fmtValue(row.quantita)},
                     {QStringLiteral("unitPrice"), PrintDocScontriniEpsonEthernet::fmtValue(row.prezzo)},
                     {QStringLiteral("department"), department},
                     {QStringLiteral("justification"), one}});
    // Only sconto1 decides whether an adjustment is written; without it the row ends with its
    // item.
    if (!NumUtils::isNotEmpty(row.sconto1))
        return;
    const double sconto = rowDiscount(row);
    request.element(
        QStringLiteral("printRecItemAdjustment"),
        {{QStringLiteral("description"), QStringLiteral("Sconto")},
         {QStringLiteral("adjustmentType"), row.flagReso ? QStringLiteral("5") : QStringLiteral("3")},
         {QStringLiteral("amount"), PrintDocScontriniEpsonEthernet::fmtValue(sconto)},
         {QStringLiteral("department"), department},
         {QStringLiteral("justification"), QStringLiteral("2")}});
}
} // namespace

QCoro::Task<QString> PrintDocScontriniEpsonEthernet::printScontrino(EpsonEthernet& epson, DocT doc,
                                                                    QList<DocR> rows) {
    // An exception from building the request leaves here before sendToRC is called.
    auto building = request(std::move(doc), std::move(rows));
    QByteArray xml = co_await std::move(building);
    auto sending = epson.sendToRC(PrefManager::printerScontriniIP(), std::move(xml));
    co_return co_await std::move(sending);
}

QCoro::Task<QByteArray> PrintDocScontriniEpsonEthernet::request(DocT doc, QList<DocR> rows) {
    auto finding = doc.pagamentoModel();
    const std::optional<Pagamenti> pagamento = co_await std::move(finding);
    const std::array<Spesa, 3> spese = {
        Spesa{QStringLiteral("Sp. Incasso"), doc.speseIncasso, doc.ivaSpeseI},
        Spesa{QStringLiteral("Sp. Trasporto"), doc.speseTrasporto, doc.ivaSpeseT},
        Spesa{QStringLiteral("Sp. Varie"), doc.speseVarie, doc.ivaSpeseV}};
    // Runs parallel to spese: the department at an index belongs to the expense at the same index.
    // It is read for all three, even those whose amount is empty and which the receipt later
    // skips.
    std::array<QString, 3> repartiSpese;
    for (std::size_t i = 0; i < spese.size(); ++i) {
        auto reading = CodiciIVA::readRepartoCassa(spese[i].codiceIVA);
        repartiSpese[i] = co_await std::move(reading);
    }
    const double scontoPiede = doc.scontoPiedeValore();
    // The down payment below dereferences pagamento and relies on this check. Without a down
    // payment, missing payment terms do no harm, since the other tenders take their numbers from
    // the parameters.
    if (NumUtils::isNotEmpty(doc.acconto) && !pagamento)
        throw UserMessage(QStringLiteral("Pagamento del documento non trovato"));

    EpsonRequest xml;
    xml.begin(QStringLiteral("printerFiscalReceipt"));
    xml.element(QStringLiteral("beginFiscalReceipt"), {{QStringLiteral("operator"), one}});
    for (const DocR& docRow : rows)
        row(xml, docRow);
    for (std::size_t i = 0; i < spese.size(); ++i) {
        const Spesa& spesa = spese[i];
        if (!NumUtils::isNotEmpty(spesa.importo))
            continue;
        // The sign of the expense picks the element: above zero it is sold as an item, below zero
        // it is refunded.
        xml.element(spesa.importo > 0 ? QStringLiteral("printRecItem") : QStringLiteral("printRecRefund"),
                    {{QStringLiteral("description"), spesa.descrizione},
                     {QStringLiteral("quantity"), one},
                     {QStringLiteral("unitPrice"), fmtValue(spesa.importo)},
                     {QStringLiteral("department"), reparto(repartiSpese[i])},
                     {QStringLiteral("justification"), one}});
    }
    // The sign is turned for the printer: a footer value of -5 goes out as 5.
    if (NumUtils::isNotEmpty(scontoPiede))
        xml.element(QStringLiteral("printRecSubtotalAdjustment"),
                    {{QStringLiteral("operator"), one},
                     {QStringLiteral("description"), QStringLiteral("Sconto su totale")},
                     {QStringLiteral("adjustmentType"), one},
                     {QStringLiteral("amount"), fmtValue(-scontoPiede)},
                     {QStringLiteral("justification"), one}});
    // The parameters may be absent; the write-off and the residue then use tender 0, which gives
    // type 0 and index 0.
    const auto params = Params::current();
    if (NumUtils::isNotEmpty(doc.acconto))
        xml.element(QStringLiteral("printRecTotal"),
                    tender(pagamento->descrizione, doc.acconto, pagamento->tender(), QStringLiteral("2")));
    if (NumUtils::isNotEmpty(doc.abbuono))
        xml.element(QStringLiteral("printRecTotal"),
                    tender(QStringLiteral("Abbuono"), doc.abbuono, params ? params->tenderAbbuoni : 0, one));
    if (NumUtils::isNotEmpty(doc.residuo))
        xml.element(QStringLiteral("printRecTotal"), tender(QStringLiteral("Non riscosso"), doc.residuo,
                                                            params ? params->tenderSospesi : 0, one));
    xml.element(QStringLiteral("endFiscalReceipt"), {{QStringLiteral("operator"), one}});
    co_return xml.finish();
}

// Removing the dots takes out the thousands separators and leaves the decimal comma: "1.234,5"
// becomes "1234,5".
QString PrintDocScontriniEpsonEthernet::fmtValue(double value) {
    return DecimalsManager::fmtDynamic(value).remove(QLatin1Char('.'));
}

// Pads on the left without cutting: "3" becomes "03", while a department longer than two
// characters goes out whole.
QString PrintDocScontriniEpsonEthernet::reparto(const QString& repCassa) {
    if (StringUtils::isEmpty(repCassa))
        return QStringLiteral("01");
    return repCassa.rightJustified(2, QLatin1Char('0'));
}

// Up to 50 the tender is itself the payment type. From 51 to 99 the type is the tens digit of what
// exceeds 50: 55 leaves "05" and gives "0", 63 leaves "13" and gives "1".
QString PrintDocScontriniEpsonEthernet::rcPaymentType(qint64 tender) {
    if (tender <= 50)
        return QString::number(tender);
    return QString::number(tender - 50).rightJustified(2, QLatin1Char('0')).left(1);
}

// The counterpart of rcPaymentType, with the same limit of 50, so the two must change together.
// From 51 to 99 the index is the units digit, which taking off 50 does not alter: 55 gives "5", 63
// gives "3".
QString PrintDocScontriniEpsonEthernet::rcPaymentIndex(qint64 tender) {
    if (tender <= 50)
        return QStringLiteral("0");
    return QString::number(tender).rightJustified(2, QLatin1Char('0')).mid(1, 1);
}
