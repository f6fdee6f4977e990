/*
 * Holds one row of a document: loads and stores it, prices it from its article and keeps its
 * amounts in step. Price, discounts, packs and quantity are the inputs, and recalc derives the
 * discounted price and the total from them; a change function that does not recalculate leaves
 * that to its caller. Choosing an article sets its data, the VAT code, the price and possibly a
 * lot, in that order, because each step reads what the earlier ones set. These steps are
 * coroutines and must be awaited before the row is saved.
 */
#include "models/DocR.h"

#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/Nullable.h"
#include "core/NumUtils.h"
#include "core/OVDateUtils.h"
#include "core/StringUtils.h"
#include "core/UserMessage.h"
#include "data/DbExecutor.h"
#include "data/Params.h"
#include "data/SqliteStatement.h"
#include "models/Articoli.h"
#include "models/ClientiFornitori.h"
#include "models/CodiciIVA.h"
#include "models/DocT.h"
#include "models/Listini.h"
#include "models/ListiniPrezzi.h"
#include "models/Lotti.h"

#include <algorithm>
#include <cmath>

namespace {
const QString docRTable = QStringLiteral("DocR");

// The stored columns; the VAT rate comes from the joined code instead.
const QString storedColumns = QStringLiteral(
    "A.id, A.idDoc, A.articolo, A.descrizione, A.note, A.quantita, A.prezzo, A.sconto1, A.sconto2, "
    "A.sconto3, A.prezzoScontato, A.totaleRiga, A.codiceIVA, A.listino, A.tipoPrezzo, A.unitaMisura, "
    "A.fattoreConv, A.flagReso, A.lotto, A.lottoScadenza, A.flagConf, A.qtaConf, A.pzXConf, A.prezzoRif");

// A row whose article or VAT code is missing locally (removed by a data update) must still be read:
// dropping it would silently take it out of the document, its totals and its upload. Its joined columns
// then read as their defaults.
const QString rowsQuery =
    QStringLiteral(
        "SELECT %1, Art.codStrutturato AS articoloCodStrutturato, Art.lottoTipo AS articoloLottoTipo, "
        "Art.unitaMisura2 AS articoloUnitaMisura2, Art.umConf AS articoloUnitaMisuraConfezione, "
        "I.percentuale AS percentualeIVA, I.descrizione AS codiceIVADescrizione, "
        "I.repCassa AS codiceIVARepCassa "
        "FROM DocR A "
        "LEFT JOIN Articoli Art ON A.articolo = Art.codice "
        "LEFT JOIN CodiciIVA I ON A.codiceIVA = I.codice "
        "WHERE A.idDoc = ? ORDER BY A.id %2")
        .arg(storedColumns);

// Exact comparison is enough for discounts entered through changeSconto, whose clamp yields
// exactly these limits: 120 is held as 100.
bool isFullDiscount(double value) {
    return value == 100 || value == -100;
}

// After a slot with such a value the later slots carry no meaning, and changeSconto empties them.
bool isEmptyOrFull(double value) {
    return value == 0 || isFullDiscount(value);
}

// A list that is not found gives false, so callers need no check of their own.
QCoro::Task<bool> useIVAAcquisto(QString listino) {
    auto lookup = Listini::findByCodice(std::move(listino));
    const auto found = co_await std::move(lookup);
    co_return found && found->useIVAAcquisto;
}
} // namespace

// Derives the amounts at once, so that prezzoScontato and totaleRiga agree with the fields from
// the start.
DocR::DocR(std::optional<qint64> idDoc) : idDoc(idDoc) {
    recalc();
}

DocR DocR::fromJson(const QVariantMap& map, bool forApi) {
    DocR row(JsonExtension(map).toNInt(key("idDoc")));
    row.updateFromJson(map, forApi);
    return row;
}

// Builds the stored form of the row; the texts joined from the article and the VAT code are left
// out. An empty conversion factor or pack size is written as 1, and a missing total or rate as 0.
QVariantMap DocR::toMap(bool, bool) const {
    QVariantMap map = {{key("idDoc"), nullable(idDoc)},
                       {key("articolo"), articolo},
                       {key("quantita"), quantita},
                       {key("prezzo"), prezzo},
                       {key("sconto1"), sconto1},
                       {key("sconto2"), sconto2},
                       {key("sconto3"), sconto3},
                       {key("codiceIVA"), codiceIVA},
                       {key("note"), note},
                       {key("tipoPrezzo"), tipoPrezzo.isNull() ? QStringLiteral("") : tipoPrezzo},
                       {key("prezzoScontato"), prezzoScontato},
                       {key("totaleRiga"), totaleRiga.value_or(0)},
                       {key("listino"), listino},
                       {key("percentualeIVA"), percentualeIVA.value_or(0)},
                       {key("unitaMisura"), unitaMisura},
                       {key("fattoreConv"), NumUtils::isNotEmpty(fattoreConv) ? *fattoreConv : 1.0},
                       {key("descrizione"), descrizione},
                       {key("lotto"), lotto},
                       {key("lottoScadenza"), OVDateUtils::encode(lottoScadenza, false, false, true)},
                       {key("flagReso"), BoolUtils::encode(flagReso)},
                       {key("prezzoRif"), prezzoRif},
                       {key("flagConf"), BoolUtils::encode(flagConf)},
                       {key("pzXConf"), NumUtils::isNotEmpty(pzXConf) ? pzXConf : 1.0},
                       {key("qtaConf"), qtaConf}};
    // A new row goes without an id, so that the database assigns one and dbInsert can take it
    // over.
    if (!isNew())
        map.insert(key("id"), id);
    return map;
}

// Replaces the whole row: apart from id, a key missing from the map does not keep the old value,
// so the map must be complete.
void DocR::updateFromJson(const QVariantMap& map, bool forApi, bool) {
    const JsonExtension json(map);
    // A map without the key leaves the current id alone; a key without a number resets it to -1.
    if (map.contains(key("id")))
        id = json.toNInt(key("id")).value_or(-1);
    idDoc = json.toNInt(key("idDoc"));
    articolo = json.toNStr(key("articolo"));
    articoloCodStrutturato = json.toNStr(key("articoloCodStrutturato"));
    articoloLottoTipo = json.toNStr(key("articoloLottoTipo"));
    descrizione = json.toNStr(key("descrizione"));
    note = json.toNStr(key("note"));
    codiceIVA = json.toNStr(key("codiceIVA"));
    listino = json.toNStr(key("listino"));
    tipoPrezzo = json.toNStr(key("tipoPrezzo"));
    unitaMisura = json.toNStr(key("unitaMisura"));
    lotto = json.toNStr(key("lotto"));
    quantita = json.toDouble(key("quantita"));
    prezzo = json.toDouble(key("prezzo"));
    sconto1 = json.toDouble(key("sconto1"));
    sconto2 = json.toDouble(key("sconto2"));
    sconto3 = json.toDouble(key("sconto3"));
    prezzoScontato = json.toDouble(key("prezzoScontato"));
    totaleRiga = json.toNDouble(key("totaleRiga"));
    percentualeIVA = json.toDouble(key("percentualeIVA"));
    prezzoRif = json.toDouble(key("prezzoRif"));
    fattoreConv = json.toDouble(key("fattoreConv"));
    // An empty pack size counts as 1, so 3 packs still give quantity 3 in recalc instead of 0.
    pzXConf = NumUtils::ifEmpty(json.toNDouble(key("pzXConf")), 1);
    flagConf = BoolUtils::decode(map.value(key("flagConf")), 0, forApi);
    // Without flagConf recalc ignores the pack count, but formattedQuantitaConf would still show
    // it, so it is dropped here.
    qtaConf = flagConf ? json.toDouble(key("qtaConf")) : 0;
    lottoScadenza = OVDateUtils::decode(map.value(key("lottoScadenza")), forApi);
    flagReso = BoolUtils::decode(map.value(key("flagReso")), 0, forApi);
    codiceIVADescrizione = StringUtils::ifEmpty(json.toStr(key("codiceIVADescrizione")));
    codiceIVARepCassa = StringUtils::ifEmpty(json.toStr(key("codiceIVARepCassa")));
    articoloUnitaMisura2 = StringUtils::ifEmpty(json.toStr(key("articoloUnitaMisura2")));
    articoloUnitaMisuraConfezione = StringUtils::ifEmpty(json.toStr(key("articoloUnitaMisuraConfezione")));
    // The row query does not select this column, so rows from the database take their own unit
    // here, then "PZ". unitaMisura must therefore be read first.
    articoloUnitaMisura1 = StringUtils::ifEmpty(json.toStr(key("articoloUnitaMisura1")),
                                                StringUtils::ifEmpty(unitaMisura, QStringLiteral("PZ")));
    // Overwrites the discounted price and total just read: the inputs decide, not the stored
    // results.
    recalc();
}

// Keeps the new id in the row, so that a later dbUpdate or dbDelete addresses the stored record.
QCoro::Task<std::optional<qint64>> DocR::dbInsert(DbExecutor& db) {
    id = db.insertRow(docRTable, toMap());
    co_return id;
}

QCoro::Task<std::optional<qint64>> DocR::dbUpdate(DbExecutor& db) {
    db.updateRows(docRTable, toMap(), QStringLiteral("id = ?"), {id});
    co_return id;
}

QCoro::Task<qint64> DocR::dbDelete(DbExecutor& db) {
    co_return db.execute(QStringLiteral("DELETE FROM DocR WHERE id = ?"), {id});
}

// rowsQuery still has one open marker, the sort direction, which is filled in here; the rows come
// by id.
QList<DocR> DocR::findModels(DbExecutor& db, qint64 idDoc, bool descendingSort) {
    QList<DocR> rows;
    for (const QVariantMap& row :
         db.select(rowsQuery.arg(descendingSort ? QStringLiteral("DESC") : QStringLiteral("ASC")), {idDoc}))
        rows << fromJson(row);
    return rows;
}

// Reads the inputs of the amounts without any join. recalc is not run on the rows, so
// prezzoScontato and totaleRiga keep the constructor's values until the caller runs it, and
// percentualeIVA is not loaded.
QList<DocR> DocR::findForTotals(DbExecutor& db, qint64 idDoc) {
    QList<DocR> rows;
    db.selectEach(
        QStringLiteral("SELECT id, codiceIVA, quantita, prezzo, sconto1, sconto2, sconto3, flagConf, "
                       "qtaConf, pzXConf, flagReso FROM DocR WHERE idDoc = ? ORDER BY id DESC"),
        {idDoc}, [&rows, idDoc](const SqliteStatement& statement) {
            // The reference is used just for this row, because adding the next one may move the
            // elements of the list.
            DocR& row = rows.emplace_back(idDoc);
            row.id = statement.integer(0);
            row.codiceIVA = statement.text(1);
            row.quantita = statement.real(2);
            row.prezzo = statement.real(3);
            row.sconto1 = statement.real(4);
            row.sconto2 = statement.real(5);
            row.sconto3 = statement.real(6);
            // Flags are stored as -1 for true, so a comparison with 1 would miss them.
            row.flagConf = statement.integer(7) == -1;
            row.qtaConf = row.flagConf ? statement.real(8) : 0;
            // The same fallback as in updateFromJson, so both ways of loading a row lead to the
            // same amounts.
            row.pzXConf = NumUtils::ifEmpty(statement.real(9), 1);
            row.flagReso = statement.integer(10) == -1;
        });
    return rows;
}

QCoro::Task<DocR> DocR::withArticolo(const DocT& docT, const Articoli& articolo) {
    DocR row(docT.id);
    // The list must be in place before the article changes, since changeArticolo looks up the
    // price with the row's own list.
    row.listino = docT.listino;
    auto changing = row.changeArticolo(docT, articolo.codice);
    co_await std::move(changing);
    co_return row;
}

QCoro::Task<std::optional<Articoli>> DocR::articoloModel() const {
    return Articoli::findByCodice(articolo);
}

// Needs no lookup, so it can run after any change of an input. With a discounted price of 2.5 and
// 3 packs of 12, the quantity becomes 36 and the total 90.
void DocR::recalc() {
    // A filled pack count overrules the quantity, and this must come first because the total below
    // multiplies by it.
    if (flagConf && NumUtils::isNotEmpty(qtaConf))
        quantita = qtaConf * pzXConf;
    prezzoScontato = NumUtils::scontaEx({sconto1, sconto2, sconto3}, prezzo, 5);
    // flagReso plays no part here: the sign of the row is applied through segno() when the amount
    // is formatted.
    totaleRiga = DecimalsManager::roundDG(prezzoScontato * quantita);
}

// Sets the quantity and reprices if needed, but leaves the total alone; changeQuantita
// recalculates afterwards. A null quantity keeps the current one, and a null document skips the
// repricing.
QCoro::Task<> DocR::changeQuantitaField(const DocT* docT, std::optional<double> qta) {
    const double previous = quantita;
    quantita = qta.value_or(quantita);
    if (quantita != previous && docT) {
        auto pricing = recalcPrezzo(*docT, std::nullopt, true);
        co_await std::move(pricing);
    }
}

// Takes price, discounts and price type from the article as priced for this document. An article
// passed in saves a second lookup, and an article that is not found leaves the row as it was.
// Derived amounts are left to the caller's recalc.
QCoro::Task<> DocR::recalcPrezzo(const DocT& docT, std::optional<Articoli> forceArticolo,
                                 bool recalcOnlyIfContrattoCFQtaMin) {
    std::optional<Articoli> articoloPrezzato = std::move(forceArticolo);
    if (!articoloPrezzato) {
        auto lookup = Articoli::findByCodiceEx(articolo, docT.dataDoc, listino, {}, docT, quantita, true);
        articoloPrezzato = co_await std::move(lookup);
    }
    if (!articoloPrezzato)
        co_return;
    const Articoli& found = *articoloPrezzato;
    // After a mere quantity change the price is replaced just when a contract with a minimum
    // quantity is involved; otherwise the price and discounts stay, even those typed by hand.
    if (recalcOnlyIfContrattoCFQtaMin && !found.useContrattoCFQtaMin())
        co_return;
    double riferimento = found.listPrezzoRif;
    prezzo = found.listPrezzo;
    // With flagLordo the row's price includes VAT: 10 at a rate of 22 becomes 12.2. percentualeIVA
    // must therefore already belong to the row's current VAT code.
    if (docT.flagLordo) {
        prezzo =
            DecimalsManager::roundDL(NumUtils::incorporaIVA(percentualeIVA.value_or(0), found.listPrezzo));
        // Not passed through roundDL like the price, as that could lift the floor before the cut
        // below: with two decimals 12.346 would round to 12.35, while the cut gives 12.34.
        riferimento = NumUtils::incorporaIVA(percentualeIVA.value_or(0), found.listPrezzoRif, 10);
    }
    // The reference price is a floor: cut, never rounded up.
    prezzoRif = NumUtils::truncateDecimals(riferimento, docT.flagLordo ? DecimalsManager::v_DL()
                                                                       : DecimalsManager::v_DU());
    sconto1 = found.listSconto1;
    sconto2 = found.listSconto2;
    sconto3 = found.listSconto3;
    tipoPrezzo = found.listTipo;
}

// Gives false, with nothing done and no repricing, when the code is already the row's own. An
// unknown article or VAT code ends in a UserMessage for the user.
QCoro::Task<bool> DocR::changeArticolo(const DocT& docT, QString codice) {
    if (codice == articolo)
        co_return false;
    articolo = codice;
    // The lookup reads the header's party by its key.
    auto lookup = Articoli::findByCodiceEx(codice, docT.dataDoc, listino, {}, docT, quantita, true);
    const auto found = co_await std::move(lookup);
    if (!found)
        throw UserMessage(QStringLiteral("Articolo non valido"));
    takeArticolo(*found);
    // The document's VAT code takes precedence; the article's own code is used just when the
    // document has none, and the price list then decides which one.
    QString iva = docT.codiceIVA;
    if (StringUtils::isEmpty(iva)) {
        auto purchase = useIVAAcquisto(listino);
        const bool acquisto = co_await std::move(purchase);
        iva = found->codiceIVAEx(acquisto);
    }
    // Must come before pricing: recalcPrezzo may add VAT to the price, and would otherwise use the
    // rate of the former article.
    auto changingIva = changeCodiceIVA(iva);
    co_await std::move(changingIva);
    // Hands over the article just found, which was already priced for this date, list and
    // quantity.
    auto pricing = recalcPrezzo(docT, *found);
    co_await std::move(pricing);
    // Follows takeArticolo because the rule behind changeLotto reads the lot type of the new
    // article, and may go on to change the quantity.
    if (found->isLottoAuto()) {
        auto autoLot = found->calcAutoLotto();
        auto lot = co_await std::move(autoLot);
        auto changingLot = changeLotto(docT, std::move(lot));
        co_await std::move(changingLot);
    }
    // Needed even without a lot, since recalcPrezzo sets the price and discounts but no total.
    recalc();
    co_return true;
}

// Copies what the row needs to be shown and calculated without loading the article again. Price
// and VAT code are not touched; changeArticolo sets them next.
void DocR::takeArticolo(const Articoli& found) {
    descrizione = found.descrizioneEx();
    unitaMisura = found.unitaMisura;
    articoloUnitaMisura1 = found.unitaMisura;
    fattoreConv = found.fattoreConv;
    flagConf = found.flagConf;
    pzXConf = found.pzXConf;
    articoloCodStrutturato = found.codStrutturato;
    articoloLottoTipo = found.lottoTipo;
    articoloUnitaMisura2 = found.unitaMisura2;
    articoloUnitaMisuraConfezione = found.unitaMisuraConf;
}

QCoro::Task<> DocR::changeListino(const DocT& docT, const ListiniPrezzi& prezzoListino) {
    // Must be read before listino is overwritten, as it concerns the list being left.
    auto currentUse = useIVAAcquisto(listino);
    const bool usedAcquisto = co_await std::move(currentUse);
    auto newUse = useIVAAcquisto(prezzoListino.listino);
    const bool usesAcquisto = co_await std::move(newUse);
    listino = prezzoListino.listino;
    // The VAT code is touched just when the two lists differ in this flag, so a code chosen for
    // the row otherwise survives a change of list.
    if (usedAcquisto != usesAcquisto) {
        auto lookup = articoloModel();
        const auto found = co_await std::move(lookup);
        // If the article is not found, the current code is passed back, which changeCodiceIVA
        // treats as no change.
        auto changing = changeCodiceIVA(found ? found->codiceIVAEx(usesAcquisto) : codiceIVA);
        co_await std::move(changing);
    }
    // Recalculation is held back until the price and the three discounts are in, then done once at
    // the end.
    changePrezzo(docT.flagLordo ? prezzoListino.prezzoLordo : prezzoListino.prezzo, false);
    // The slots go in ascending order: setting slot 3 while slot 2 is still 0 would erase it at
    // once.
    changeSconto(1, prezzoListino.sconto1, false);
    changeSconto(2, prezzoListino.sconto2, false);
    changeSconto(3, prezzoListino.sconto3, false);
    // Clears a mark such as "C" or "M" left by the former price, which no longer applies.
    tipoPrezzo = QStringLiteral("");
    recalc();
}

// Stores one discount and then restores the rule that filled slots follow each other from the
// first without gaps. From 10, 5, 2, setting slot 2 to 0 leaves 10, 0, 0.
void DocR::changeSconto(int slot, double value, bool doRecalc, std::optional<QString> tipo) {
    const double held = std::clamp(value, -100.0, 100.0);
    if (slot == 1)
        sconto1 = held;
    else if (slot == 2)
        sconto2 = held;
    else if (slot == 3)
        sconto3 = held;
    if (isEmptyOrFull(sconto1))
        sconto2 = 0;
    // Runs after the reset of slot 2 above, so that emptying slot 1 empties slot 3 as well.
    if (isEmptyOrFull(sconto2))
        sconto3 = 0;
    // A full discount in a later slot is a full discount of the row.
    if (isFullDiscount(sconto2) || isFullDiscount(sconto3)) {
        // So 10, 100, 0 becomes 100, 0, 0.
        sconto1 = 100;
        sconto2 = 0;
        sconto3 = 0;
    }
    // No value keeps the present price type, while an empty string clears it.
    if (tipo)
        tipoPrezzo = *tipo;
    if (doRecalc)
        recalc();
}

// Takes the price as given, without rounding or VAT. A caller that turns off doRecalc must run
// recalc itself once its other changes are made.
void DocR::changePrezzo(double value, bool doRecalc, std::optional<QString> tipo) {
    prezzo = value;
    if (tipo)
        tipoPrezzo = *tipo;
    if (doRecalc)
        recalc();
}

// Changes the code, rate and texts together, and just after the lookup has succeeded. The price is
// not converted to the new rate; changeArticolo reprices afterwards for that reason.
QCoro::Task<bool> DocR::changeCodiceIVA(QString codice) {
    if (codice == codiceIVA)
        co_return false;
    auto lookup = CodiciIVA::findByCodice(codice);
    const auto found = co_await std::move(lookup);
    // The row keeps its previous code: a stored row must never name a VAT code the company lacks.
    if (!found)
        throw UserMessage(QStringLiteral("Codice IVA non valido"));
    codiceIVA = codice;
    percentualeIVA = found->percentuale;
    codiceIVADescrizione = StringUtils::ifEmpty(found->descrizione);
    codiceIVARepCassa = StringUtils::ifEmpty(found->repCassa);
    co_return true;
}

QCoro::Task<> DocR::changeLotto(const DocT& docT, std::optional<Lotti> lot) {
    // A document that takes no lots clears the fields just as a missing lot does, so no former lot
    // stays behind.
    if (!lot || !docT.canLotti()) {
        lotto = QStringLiteral("");
        lottoScadenza.reset();
        co_return;
    }
    // A code longer than 30 characters is cut, so the row's text may be shorter than the lot's own
    // code.
    lotto = StringUtils::left(lot->codice, 30);
    lottoScadenza = lot->scadenza;
    // Comes after the lot is set, because the serial rule does nothing while lotto is empty.
    auto rule = checkQuantitaSeriale(docT);
    co_await std::move(rule);
}

QCoro::Task<> DocR::changeLottoManuale(const DocT& docT, QString text) {
    // Clearing goes through changeLotto, so the lot and its expiry date are emptied in one place.
    if (StringUtils::isEmpty(text)) {
        auto clearing = changeLotto(docT, std::nullopt);
        co_await std::move(clearing);
        co_return;
    }
    lotto = text;
    // A typed lot brings no expiry date, and the date of the former lot must not stay attached to
    // it.
    lottoScadenza.reset();
    auto rule = checkQuantitaSeriale(docT);
    co_await std::move(rule);
}

// Awaited to the end, repricing included, so that a save right after a lot change stores the new totals.
QCoro::Task<> DocR::checkQuantitaSeriale(const DocT& docT) {
    // The rule waits for a lot to be filled in: an article of type "S" may have quantity 5 until
    // then.
    if (articoloLottoTipo != QLatin1String("S") || StringUtils::isEmpty(lotto) || quantita == 1)
        co_return;
    auto changing = changeQuantita(docT, 1);
    co_await std::move(changing);
}

QCoro::Task<> DocR::changeQuantita(const DocT& docT, std::optional<double> qta) {
    auto changing = changeQuantitaField(&docT, qta);
    co_await std::move(changing);
    // Recalculates after the repricing, so that the total uses the price valid for the new
    // quantity: going from 9 to 10 may bring in a contract with a minimum of 10.
    recalc();
    auto rule = checkQuantitaSeriale(docT);
    co_await std::move(rule);
}

// A null count keeps the present one. With flagConf set, recalc turns 4 packs of 6 into quantity
// 24.
QCoro::Task<> DocR::changeQuantitaConf(const DocT& docT, std::optional<double> packs) {
    qtaConf = packs.value_or(qtaConf);
    recalc();
    auto rule = checkQuantitaSeriale(docT);
    co_await std::move(rule);
}

void DocR::changeFlagReso(bool value) {
    flagReso = value;
    recalc();
}

// True also means that there is nothing to check: no parameters loaded, the check switched off, or
// no reference price. The discounted price is compared, so 8 fails against a reference of 8.5,
// while an equal price passes.
bool DocR::checkMargineMin() const {
    const auto params = Params::current();
    if (!params || !params->useMargineMin() || prezzoRif == 0)
        return true;
    return prezzoScontato >= prezzoRif;
}

// An empty lot type and "N" both mean that the article has no lots.
bool DocR::haveLotto() const {
    return StringUtils::isNotEmpty(articoloLottoTipo) && articoloLottoTipo != QLatin1String("N");
}

bool DocR::haveLottoSeriale() const {
    return haveLotto() && articoloLottoTipo == QLatin1String("S");
}

// A factor of 0 or 1 counts as no conversion, like a missing one.
bool DocR::haveFattoreConv() const {
    return fattoreConv && *fattoreConv != 0 && *fattoreConv != 1;
}

// Looking at the first slot is enough for discounts set through changeSconto, which empties the
// later ones when it is 0.
bool DocR::haveSconti() const {
    return NumUtils::isNotEmpty(sconto1);
}

bool DocR::inOfferta() const {
    return tipoPrezzo == QLatin1String("O") || tipoPrezzo == QLatin1String("F");
}

bool DocR::inContratto() const {
    return tipoPrezzo == QLatin1String("C");
}

bool DocR::prezzoManuale() const {
    return tipoPrezzo == QLatin1String("M");
}

// A single NaN or infinity is enough for false, as it would spread into any total that includes
// the row. A missing total or rate counts as 0 and passes.
bool DocR::haveFiniteAmounts() const {
    const double amounts[] = {quantita,
                              qtaConf,
                              prezzo,
                              sconto1,
                              sconto2,
                              sconto3,
                              prezzoScontato,
                              totaleRiga.value_or(0),
                              percentualeIVA.value_or(0)};
    return std::all_of(std::begin(amounts), std::end(amounts),
                       [](double value) { return std::isfinite(value); });
}

// The stored total carries no sign for flagReso, so segno() brings it in here.
QString DocR::formattedTotale(bool useCurrSimbol) const {
    return DecimalsManager::fmtDG(totaleRiga.value_or(0) * segno(), false, useCurrSimbol);
}

// One price field serves both kinds of document, so flagLordo changes just the format and no VAT
// is added or removed here.
QString DocR::formattedPrezzo(const DocT& docT, bool useCurrSimbol) const {
    return docT.flagLordo ? formattedPrezzoLordo(useCurrSimbol) : formattedPrezzoNetto(useCurrSimbol);
}

QString DocR::formattedPrezzoNetto(bool useCurrSimbol) const {
    return DecimalsManager::fmtDU(prezzo, useCurrSimbol);
}

QString DocR::formattedPrezzoLordo(bool useCurrSimbol) const {
    return DecimalsManager::fmtDL(prezzo, useCurrSimbol);
}

QString DocR::formattedPrezzoSc(const DocT& docT) const {
    return docT.flagLordo ? formattedPrezzoScLordo() : formattedPrezzoScNetto();
}

QString DocR::formattedPrezzoScNetto() const {
    return DecimalsManager::fmtDVN(prezzoScontato);
}

QString DocR::formattedPrezzoScLordo() const {
    return DecimalsManager::fmtDVL(prezzoScontato);
}

QString DocR::formattedSconto(double value) const {
    return DecimalsManager::fmtSconti(value);
}

QString DocR::formattedSconto1() const {
    return formattedSconto(sconto1);
}

QString DocR::formattedSconto2() const {
    return formattedSconto(sconto2);
}

QString DocR::formattedSconto3() const {
    return formattedSconto(sconto3);
}

QString DocR::formattedQuantitaUM() const {
    return DecimalsManager::fmtDQ(quantita * segno(), true) + QLatin1Char(' ') + unitaMisura;
}

QString DocR::formattedPezziXConf(bool emptyIfZero, const QString& suffix) const {
    if (emptyIfZero && !NumUtils::isNotEmpty(pzXConf))
        return QStringLiteral("");
    return DecimalsManager::fmtDQ(pzXConf, true) + suffix;
}

// An empty pack count gives an empty text even when the unit is asked for, so a unit never stands
// alone.
QString DocR::formattedQuantitaConf(bool showUM) const {
    if (!NumUtils::isNotEmpty(qtaConf))
        return QStringLiteral("");
    const QString quantity = DecimalsManager::fmtDQ(qtaConf * segno(), true);
    return showUM ? quantity + QLatin1Char(' ') + articoloUnitaMisuraConfezione : quantity;
}

// Describes the conversion in the unit that reads best. A factor of 0.25 with second unit KG gives
// 250 GR, a factor of 6 gives 6 of the second unit, and a factor of 0.5 with another unit is
// inverted to 2 of the first unit.
QString DocR::formattedUMInfo() const {
    // An empty factor counts as 1, which leads to the last case and shows 1 of the first unit.
    const double fattore = NumUtils::ifEmpty(fattoreConv, 1);
    const QString um2 = articoloUnitaMisura2.toUpper();
    if (um2 == QLatin1String("KG") && fattore < 1)
        return DecimalsManager::fmtDynamic(fattore * 1000) + QStringLiteral(" GR");
    if (fattore > 1)
        return DecimalsManager::fmtDQ(fattore, true) + QLatin1Char(' ') + um2;
    return DecimalsManager::fmtDQ(1 / fattore, true) + QLatin1Char(' ') + articoloUnitaMisura1.toUpper();
}
