/*
 * Rebuilds the open items that a stored document gives rise to. run reads the document into a
 * plain struct, looks up its payment terms, clears the local rows made earlier and then saves new
 * ones in a fixed numbering. Every new row starts from rowOf, which copies the document's data,
 * and the savers then set number, amounts and due date. All the steps share the caller's executor,
 * so they belong to whatever transaction the caller has open.
 */
#include "models/ScadenzeGenerator.h"

#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/OVDateUtils.h"
#include "data/DbExecutor.h"
#include "data/Params.h"
#include "models/Pagamenti.h"
#include "models/PianoRate.h"
#include "models/Scadenze.h"

#include <cmath>

namespace {
// The party code is the five characters after the kind letter.
QString partyCode(const QString& fullKey) {
    // "C00012" gives "00012"; an empty key gives an empty code.
    return fullKey.mid(1, 5);
}
} // namespace

QCoro::Task<> ScadenzeGenerator::run(qint64 idDoc, DbExecutor& db) {
    const std::optional<Documento> doc = read(idDoc, db);
    if (!doc)
        co_return;
    auto lookup = Pagamenti::findByCodice(doc->pagamento, &db);
    const std::optional<Pagamenti> pagamento = co_await std::move(lookup);
    if (!pagamento)
        co_return;
    // The removal comes before the flag test, so a document that is no longer confirmed loses its
    // old rows and gets none back. It comes after the lookup of the terms, so unknown terms leave
    // the old rows in place.
    auto removing = Scadenze::removeRows(QStringLiteral("idDoc = ? AND local = -1"), {idDoc}, db);
    co_await std::move(removing);
    if (!doc->flagConfermato || !doc->flagPrimanota)
        co_return;
    co_await savePair(*doc, Scadenze::tipoAcconto, doc->acconto, db);
    co_await savePair(*doc, Scadenze::tipoAbbuono, doc->abbuono, db);
    co_await saveRate(*doc, *pagamento, db);
}

std::optional<ScadenzeGenerator::Documento> ScadenzeGenerator::read(qint64 idDoc, DbExecutor& db) {
    // The outer join still gives a row when the type is not in TipiDoc; flagPrimanota is then null
    // in the result.
    const std::optional<QVariantMap> row =
        db.selectFirst(QStringLiteral("SELECT A.*, T.flagPrimanota AS flagPrimanota FROM DocT A "
                                      "LEFT OUTER JOIN TipiDoc T ON T.codice = A.tipoDoc WHERE A.id = ?"),
                       {idDoc});
    if (!row)
        return std::nullopt;
    const JsonExtension json(*row);
    return Documento{.id = idDoc,
                     .tipoDoc = json.toNStr(key("tipoDoc")),
                     .dataDoc = OVDateUtils::decode(row->value(key("dataDoc"))),
                     .serieDoc = json.toNStr(key("serieDoc")),
                     .numeroDoc = json.toDouble(key("numeroDoc")),
                     .totaleDoc = json.toDouble(key("totaleDoc")),
                     .residuo = json.toDouble(key("residuo")),
                     .imponibile = json.toDouble(key("imponibile")),
                     .imposta = json.toDouble(key("imposta")),
                     .acconto = json.toDouble(key("acconto")),
                     .abbuono = json.toDouble(key("abbuono")),
                     .pagamento = json.toStr(key("pagamento")),
                     .clienteFornitoreKey = json.toStr(key("clienteFornitoreKey")),
                     .destDiversa = json.toNStr(key("destDiversa")),
                     .flagExtra = BoolUtils::decode(row->value(key("flagExtra"))),
                     .flagConfermato = BoolUtils::decode(row->value(key("flagConfermato"))),
                     .flagPrimanota = BoolUtils::decode(row->value(key("flagPrimanota")))};
}

Scadenze ScadenzeGenerator::rowOf(const Documento& doc, const QString& tipo) {
    // Without a party key the row gets a blank as its kind and an empty party code.
    const QString flagCF =
        doc.clienteFornitoreKey.isEmpty() ? QStringLiteral(" ") : doc.clienteFornitoreKey.left(1);
    Scadenze row(true, QStringLiteral(""), 0, partyCode(doc.clienteFornitoreKey), flagCF, doc.flagExtra,
                 tipo);
    row.idDoc = doc.id;
    row.tipoDoc = doc.tipoDoc;
    row.dataDoc = doc.dataDoc;
    row.serieDoc = doc.serieDoc;
    row.numeroDoc = doc.numeroDoc;
    row.totaleDoc = doc.totaleDoc;
    row.pagamento = doc.pagamento;
    // The document's day is the due date of deposits and write-offs; saveRate replaces it for
    // instalments.
    row.dataScad = OVDateUtils::removeTime(doc.dataDoc);
    const auto params = Params::current();
    if (params && params->contabilitaDDT)
        row.destinazione = doc.destDiversa;
    return row;
}

QCoro::Task<> ScadenzeGenerator::savePair(const Documento& doc, const QString& tipo, double amount,
                                          DbExecutor& db) {
    // NaN needs its own test because it compares unequal to 0 and would otherwise be saved.
    if (std::isnan(amount) || amount == 0)
        co_return;
    // Numbers are fixed by kind: a write-off takes 3 and 4 even when the document has no deposit.
    const qint64 first = tipo == Scadenze::tipoAcconto ? 1 : 3;
    Scadenze row = rowOf(doc, tipo);
    row.numeroScad = first;
    row.importo = DecimalsManager::roundDG(amount);
    row.residuo = 0;
    co_await row.save(&db);
    // The same object is saved again as the counter-entry: a deposit of 50 gives row 1 with 50 and
    // row 2 with -50 and numeroRif 1, both with nothing left to pay. The number must change before
    // the second save, or it would rewrite the first row.
    row.numeroRif = first;
    row.numeroScad = first + 1;
    row.importo = DecimalsManager::roundDG(-amount);
    co_await row.save(&db);
}

QCoro::Task<> ScadenzeGenerator::saveRate(const Documento& doc, const Pagamenti& pagamento, DbExecutor& db) {
    auto reading = pagamento.rate(db);
    const QList<PagamentiRate> rules = co_await std::move(reading);
    // The amounts are worked out for as many instalments as there are rules, and amount k falls
    // due by rule k, so the order of the rules matters.
    const QList<double> amounts =
        PianoRate::importi(doc.residuo, doc.imponibile, doc.imposta, pagamento.primaRata, int(rules.size()));
    const std::optional<OVDateTime> giorno = OVDateUtils::removeTime(doc.dataDoc);
    for (int k = 0; k < amounts.size(); ++k) {
        Scadenze row = rowOf(doc, Scadenze::tipoRata);
        // Numbers 1 to 4 belong to the two pairs, so the first instalment is 5 and the third is 7.
        row.numeroScad = k + 5;
        row.importo = amounts[k];
        row.residuo = amounts[k];
        // Without a document date there is nothing to count from, and the row keeps the due date
        // set by rowOf.
        if (giorno)
            row.dataScad = PianoRate::dataScadenza(*giorno, rules[k]);
        co_await row.save(&db);
    }
}
