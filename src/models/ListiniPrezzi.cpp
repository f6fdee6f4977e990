/*
 * Finds the price of an article in a list, optionally for a party and a document, and stores price
 * rows. A lookup first settles list, party key and VAT code in PriceLookup, then builds its query
 * from baseFrom, buildWhere and latestFirst. read derives the gross price from the stored net one,
 * and netFromGross works the net back out for gross-price documents. findPrezzo does this for one
 * article and findPrezzi for many in one statement; both use the same pieces, so a change to the
 * selection rules affects both.
 */
#include "models/ListiniPrezzi.h"

#include "core/BoolUtils.h"
#include "core/DecimalsManager.h"
#include "core/JsonExtension.h"
#include "core/NumUtils.h"
#include "core/OVDateUtils.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteRowValues.h"
#include "data/SqliteStatement.h"
#include "models/ClientiFornitori.h"
#include "models/CodiciIVA.h"
#include "models/Listini.h"
#include "models/LookupQueries.h"

#include <QSet>
#include <algorithm>

namespace {
const QString listiniPrezziTable = QStringLiteral("ListiniPrezzi");
const QString upz = QStringLiteral("UPZ");

// read() finds the rates by these aliases. The purchase rate falls back to the sale rate when the
// LEFT JOIN finds no purchase VAT code. The closing space matters, as FROM is appended directly.
const QString baseColumns =
    QStringLiteral("P.*, L.descrizione AS listinoDescrizione, I.percentuale AS percentualeIVA, "
                   "COALESCE(IA.percentuale, I.percentuale) AS percentualeIVAAcquisto, L.useIVAAcquisto ");
// The key is sorted before the date, so a row with a customer key beats one with an empty key even
// when it is older: a customer's UPZ price of January wins over a list price of June. The date
// decides only between rows with the same key.
const QString latestFirst = QStringLiteral(" ORDER BY P.clienteFornitoreKey DESC, P.data DESC LIMIT 1");

// The rows of existing lists.
const QString listRows = QStringLiteral("ListiniPrezzi P INNER JOIN Listini L ON P.listino = L.codice ");

// The rows with their list, article and VAT codes: see _baseSQL.
SqlFragment baseFrom(const QString& codiceIVA) {
    // These are inner joins: a price whose list, article or applied VAT code does not exist is not
    // found at all. Only the purchase VAT code may be missing.
    const QString rows = listRows + QStringLiteral("INNER JOIN Articoli A ON P.codiceArticolo = A.codice ");
    if (StringUtils::isEmpty(codiceIVA))
        return SqlFragment(rows +
                           QStringLiteral("INNER JOIN CodiciIVA I ON I.codice = A.codiceIVA "
                                          "LEFT OUTER JOIN CodiciIVA IA ON IA.codice = A.codiceIVAAcquisto"));
    // A given code replaces both of the article's codes, sale and purchase, hence the two bound
    // values. The list's useIVAAcquisto flag then makes no difference to the rate.
    return SqlFragment(rows + QStringLiteral("INNER JOIN CodiciIVA I ON I.codice = ? "
                                             "LEFT OUTER JOIN CodiciIVA IA ON IA.codice = ?"),
                       {codiceIVA, codiceIVA});
}

// Both rights are needed; without loaded parameters the answer is false.
bool upzForced() {
    const auto params = Params::current();
    return params && params->rights.upz && params->rights.upz_force;
}

QString defaultListino() {
    const auto params = Params::current();
    return params ? params->listinoDef : QString();
}

// The VAT code that applies: the document's, else the party's; none when neither has one.
QString applicableCodiceIVA(const std::optional<ClientiFornitori>& party, const std::optional<DocRif>& doc) {
    if (doc && StringUtils::isNotEmpty(doc->codiceIVA))
        return doc->codiceIVA;
    if (party && StringUtils::isNotEmpty(party->codiceIVA))
        return party->codiceIVA;
    return QString();
}

// What a price lookup reads for its party and document.
struct PriceLookup {
    // The party's list counts only when the caller names none. The result can still be empty, in
    // which case buildWhere turns to the default list of the parameters.
    PriceLookup(const QString& listinoDato, const std::optional<ClientiFornitori>& party,
                const std::optional<DocRif>& doc)
        : listino(StringUtils::isEmpty(listinoDato) && party ? party->listino : listinoDato),
          partyKey(party ? party->fullKey : QString()), codiceIVA(applicableCodiceIVA(party, doc)),
          lordo(doc && doc->flagLordo) {}

    // A gross-price document joins the article's own VAT codes.
    QString joinedCodiceIVA() const { return lordo ? QString() : codiceIVA; }

    QString listino;
    QString partyKey;
    // Kept for gross-price documents too: joinedCodiceIVA() withholds it from the query there, and
    // netFromGross applies it afterwards.
    QString codiceIVA;
    bool lordo;
};

// In a gross-price document the list's gross price stays and the net follows the document's VAT.
QCoro::Task<QList<std::optional<ListiniPrezzi>>> netFromGross(QList<std::optional<ListiniPrezzi>> rows,
                                                              PriceLookup lookup, DbExecutor& db) {
    const bool anyFound =
        std::any_of(rows.cbegin(), rows.cend(), [](const auto& row) { return row.has_value(); });
    // Spares the read of the VAT code when there is nothing to convert; the net prices then stay
    // as the list gives them.
    if (!anyFound || !lookup.lordo || StringUtils::isEmpty(lookup.codiceIVA))
        co_return rows;
    auto finding = CodiciIVA::findByCodice(lookup.codiceIVA, &db);
    const auto iva = co_await std::move(finding);
    // A code that is not found leaves the rows as they were read.
    if (iva)
        for (auto& row : rows)
            if (row)
                row->prezzo = NumUtils::scorporaIVA(iva->percentuale, row->prezzoLordo, 5);
    co_return rows;
}
} // namespace

std::optional<ListiniPrezzi> ListiniPrezzi::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    // An empty map means no record rather than one of default values. findForArticolo dereferences
    // the result and relies on a selected row never being empty.
    if (map.isEmpty())
        return std::nullopt;
    ListiniPrezzi record;
    record.updateFromJson(map, forApi, forClone);
    return record;
}

QVariantMap ListiniPrezzi::toMap(bool forApi, bool forClone) const {
    QVariantMap map = {
        {"codiceArticolo", codiceArticolo},
        {"listino", listino},
        {"data", OVDateUtils::encode(OVDateUtils::removeTime(data), forApi, forClone)},
        {"prezzo", prezzo},
        {"sconto1", sconto1},
        {"sconto2", sconto2},
        {"sconto3", sconto3},
        {"clienteFornitoreKey", clienteFornitoreKey},
        {"prezzoRif", prezzoRif},
        {"scontoPiede", scontoPiede},
        {"omaggioImponibile", BoolUtils::encode(omaggioImponibile, false, forApi, forClone)},
    };
    // Both values are derived from the joined tables, so they stay out of the map that dbInsert
    // and dbUpdate write. A clone needs them because read() does not recompute the gross price for
    // it.
    if (forClone) {
        map.insert("prezzoLordo", prezzoLordo);
        map.insert("listinoDescrizione", listinoDescrizione);
    }
    return map;
}

void ListiniPrezzi::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    read(JsonExtension(map), forApi, forClone);
}

// Serves updateFromJson, which reads from a map, and findPrezzi, which reads straight from the
// statement's columns.
void ListiniPrezzi::read(const JsonExtension& json, bool forApi, bool forClone) {
    codiceArticolo = json.toNStr(QStringLiteral("codiceArticolo"));
    listino = json.toNStr(QStringLiteral("listino"));
    listinoDescrizione = json.toStr(QStringLiteral("listinoDescrizione"));
    data = OVDateUtils::decode(json.value(QStringLiteral("data")), forApi, forClone);
    prezzo = json.toDouble(QStringLiteral("prezzo"));
    sconto1 = json.toDouble(QStringLiteral("sconto1"));
    sconto2 = json.toDouble(QStringLiteral("sconto2"));
    sconto3 = json.toDouble(QStringLiteral("sconto3"));
    clienteFornitoreKey = json.toStr(QStringLiteral("clienteFornitoreKey"));
    prezzoRif = json.toDouble(QStringLiteral("prezzoRif"));
    scontoPiede = json.toDouble(QStringLiteral("scontoPiede"));
    omaggioImponibile =
        BoolUtils::decode(json.value(QStringLiteral("omaggioImponibile")), 0, forApi, forClone);
    // A clone map has no rate columns to compute from, so the gross price is taken over as it is.
    if (forClone) {
        prezzoLordo = json.toDouble(QStringLiteral("prezzoLordo"));
        return;
    }
    // The list's flag is a column of the joined row, never of the API or clone maps.
    const bool useIVAAcquisto = BoolUtils::decode(json.value(QStringLiteral("useIVAAcquisto")));
    // Example: a net price of 100 with a sale rate of 22 and a purchase rate of 10 becomes 110
    // gross when the list uses the purchase rate, else 122.
    const double aliquota = json.toDouble(useIVAAcquisto ? QStringLiteral("percentualeIVAAcquisto")
                                                         : QStringLiteral("percentualeIVA"));
    prezzoLordo = NumUtils::incorporaIVA(aliquota, prezzo, DecimalsManager::v_DL());
}

QCoro::Task<bool> ListiniPrezzi::checkIsNew(DbExecutor& db) {
    std::optional<ClientiFornitori> party;
    // The party has to be resolved first, because findPrezzo takes the customer key from it;
    // without a party a UPZ row would be sought under an empty key. Both reads use the save's
    // executor and so see its uncommitted changes.
    if (StringUtils::isNotEmpty(clienteFornitoreKey)) {
        auto lookup = ClientiFornitori::findByFullKey(clienteFornitoreKey, &db);
        party = co_await std::move(lookup);
    }
    auto lookup = findPrezzo(codiceArticolo, listino, &db, std::move(party));
    const auto existing = co_await std::move(lookup);
    co_return !existing.has_value();
}

QCoro::Task<bool> ListiniPrezzi::beforeSave(bool isNew, DbExecutor& db) {
    const bool proceed = co_await BaseModel::beforeSave(isNew, db);
    // toMap drops the time as well; doing it here keeps the object in memory equal to the row that
    // is stored.
    data = OVDateUtils::removeTime(data);
    co_return proceed;
}

QCoro::Task<std::optional<qint64>> ListiniPrezzi::dbInsert(DbExecutor& db) {
    co_return db.insertRow(listiniPrezziTable, toMap());
}

QCoro::Task<std::optional<qint64>> ListiniPrezzi::dbUpdate(DbExecutor& db) {
    // The row is addressed by the object's current article, list and customer key, so changing one
    // of them before an update points it at another row. The date is not part of the condition, so
    // a newer price overwrites the older one.
    co_return db.updateRows(listiniPrezziTable, toMap(),
                            QStringLiteral("codiceArticolo = ? AND listino = ? AND clienteFornitoreKey = ?"),
                            {codiceArticolo, listino, clienteFornitoreKey});
}

// The single place that decides which discounts enter the four discounted prices, with the foot
// discount last.
QList<std::optional<double>> ListiniPrezzi::sconti() const {
    return {sconto1, sconto2, sconto3, scontoPiede};
}

double ListiniPrezzi::prezzoNettoSc() const {
    return NumUtils::scontaEx(sconti(), prezzo, DecimalsManager::v_DU());
}

double ListiniPrezzi::prezzoLordoSc() const {
    return NumUtils::scontaEx(sconti(), prezzoLordo, DecimalsManager::v_DL());
}

// For omaggioImponibile the taxable amount is given away and only the VAT remains. With 100 net
// and 122 gross, the net here is 0 and prezzoLordoScEx starts from 122 - 100 = 22, before
// discounts.
double ListiniPrezzi::prezzoNettoScEx() const {
    return NumUtils::scontaEx(sconti(), omaggioImponibile ? 0 : prezzo, DecimalsManager::v_DU());
}

double ListiniPrezzi::prezzoLordoScEx() const {
    return NumUtils::scontaEx(sconti(), omaggioImponibile ? prezzoLordo - prezzo : prezzoLordo,
                              DecimalsManager::v_DL());
}

QString ListiniPrezzi::formattedPrezzoScN() const {
    return DecimalsManager::fmtDU(prezzoNettoSc(), true);
}

QString ListiniPrezzi::formattedPrezzoScL() const {
    return DecimalsManager::fmtDL(prezzoLordoSc(), true);
}

QString ListiniPrezzi::formattedPrezzoN() const {
    return DecimalsManager::fmtDU(prezzo, true);
}

QString ListiniPrezzi::formattedPrezzoL() const {
    return DecimalsManager::fmtDL(prezzoLordo, true);
}

QString ListiniPrezzi::formattedSconti() const {
    return DecimalsManager::fmtSconti(sconto1, sconto2, sconto3);
}

QString ListiniPrezzi::formattedScontoPiede() const {
    return DecimalsManager::fmtScontoPiede(scontoPiede);
}

bool ListiniPrezzi::haveSconti() const {
    return NumUtils::isNotEmpty(sconto1);
}

bool ListiniPrezzi::haveScontoPiede() const {
    return NumUtils::isNotEmpty(scontoPiede);
}

SqlFragment ListiniPrezzi::_baseSQL(const QString& codiceIVA) {
    return SqlFragment(QStringLiteral("SELECT ") + baseColumns + QStringLiteral("FROM ")) +
           baseFrom(codiceIVA);
}

// The article comes as a fragment so that findPrezzo can pass a bound value and findPrezzi the
// column PG.codice of its page.
SqlFragment ListiniPrezzi::buildWhere(const SqlFragment& articolo, const QString& listino,
                                      const QString& clienteFornitoreKey) {
    const QString lista = StringUtils::isEmpty(listino) ? StringUtils::ifEmpty(defaultListino()) : listino;
    SqlFragment where = SqlFragment("P.codiceArticolo = ") + articolo;
    // UPZ prices belong to a customer, so the key is always part of the condition, whatever the
    // rights say.
    if (lista == upz)
        return where +
               SqlFragment(" AND P.listino = 'UPZ' AND P.clienteFornitoreKey = ?", {clienteFornitoreKey});
    // Lets the customer's UPZ row compete with the row of the list; latestFirst then puts the UPZ
    // one first. If the customer has none, the list price is found as usual.
    if (StringUtils::isNotEmpty(clienteFornitoreKey) && upzForced())
        return where +
               SqlFragment(" AND (P.listino = ? OR (P.listino = 'UPZ' AND P.clienteFornitoreKey = ?))",
                           {lista, clienteFornitoreKey});
    return where + SqlFragment(" AND P.listino = ?", {lista});
}

QCoro::Task<std::optional<ListiniPrezzi>>
ListiniPrezzi::findPrezzo(QString codiceArticolo, QString listino, DbExecutor* executor,
                          std::optional<ClientiFornitori> clienteFornitore, std::optional<DocRif> docT) {
    if (StringUtils::isEmpty(codiceArticolo))
        co_return std::nullopt;
    DbExecutor& db = LookupQueries::executor(executor);
    const PriceLookup lookup(listino, clienteFornitore, docT);
    const SqlFragment sql = _baseSQL(lookup.joinedCodiceIVA()) + SqlFragment(" WHERE ") +
                            buildWhere(SqlFragment::param(codiceArticolo), lookup.listino, lookup.partyKey) +
                            SqlFragment(latestFirst);
    const auto row = db.selectFirst(sql.text(), sql.values());
    // Wrapped in a list of one so that the single lookup goes through the same netFromGross as the
    // page.
    QList<std::optional<ListiniPrezzi>> found = {row ? fromJson(*row) : std::nullopt};
    auto netting = netFromGross(std::move(found), lookup, db);
    const QList<std::optional<ListiniPrezzi>> rows = co_await std::move(netting);
    co_return rows.first();
}

QCoro::Task<QList<std::optional<ListiniPrezzi>>>
ListiniPrezzi::findPrezzi(QStringList codiciArticolo, QString listino, DbExecutor& executor,
                          std::optional<ClientiFornitori> clienteFornitore, std::optional<DocRif> docT) {
    // One slot for each code, in the order given. An article without a price keeps an empty slot,
    // and a code that occurs twice fills both of its slots.
    QList<std::optional<ListiniPrezzi>> found(codiciArticolo.size());
    // Needed before the SQL is built, since VALUES without a row is not valid.
    if (codiciArticolo.isEmpty())
        co_return found;
    const PriceLookup lookup(listino, clienteFornitore, docT);
    // The page becomes a table of position and code. The subquery below reuses the aliases P and
    // L, which there mean its own rows; only PG.codice reaches out to the page.
    QString page = QStringLiteral("WITH PG(i, codice) AS (VALUES ");
    QVariantList values;
    for (qsizetype i = 0; i < codiciArticolo.size(); ++i) {
        // Two codes give (?, ?), (?, ?) bound as 0, first code, 1, second code. The position, not
        // the code, leads a row back to its slot.
        page += i == 0 ? QLatin1String("(?, ?)") : QLatin1String(", (?, ?)");
        values << i << codiciArticolo.at(i);
    }
    // CROSS JOIN keeps the page outside: each article's row is then picked once, by row id. The article
    // and its VAT codes are the same for every row of the article, so they are joined outside only.
    const SqlFragment sql = SqlFragment(page + QStringLiteral(") SELECT PG.i AS _pagina, ") + baseColumns +
                                            QStringLiteral("FROM PG CROSS JOIN "),
                                        values) +
                            baseFrom(lookup.joinedCodiceIVA()) +
                            SqlFragment(QStringLiteral(" WHERE P.rowid = (SELECT P.rowid FROM ") + listRows +
                                        QStringLiteral("WHERE ")) +
                            buildWhere(SqlFragment("PG.codice"), lookup.listino, lookup.partyKey) +
                            SqlFragment(latestFirst + QLatin1Char(')'));
    // Rows read in place: a map per row would only be read once and dropped.
    std::optional<SqliteRowValues> columns;
    executor.selectEach(sql.text(), sql.values(), [&found, &columns](const SqliteStatement& row) {
        // Built at the first row and then reused, as it reads through the statement that
        // selectEach moves from row to row.
        if (!columns)
            columns.emplace(row);
        ListiniPrezzi record;
        record.read(JsonExtension(*columns));
        // Column 0 is _pagina, so it must stay first in the SELECT.
        found[row.value(0).toLongLong()] = std::move(record);
    });
    // Runs once for the whole page, so the document's VAT code is read at most once and not per
    // article.
    auto netting = netFromGross(std::move(found), lookup, executor);
    co_return co_await std::move(netting);
}

QCoro::Task<std::optional<ListiniPrezzi>> ListiniPrezzi::findUPZ(ClientiFornitori clienteFornitore,
                                                                 QString codiceArticolo, DbExecutor* tx) {
    // Naming the list keeps PriceLookup from taking the party's own one and leads buildWhere into
    // its UPZ branch.
    return findPrezzo(std::move(codiceArticolo), upz, tx, std::move(clienteFornitore));
}

QCoro::Task<bool> ListiniPrezzi::existUPZ(ClientiFornitori clienteFornitore, QString codiceArticolo,
                                          DbExecutor* executor) {
    auto lookup = findUPZ(std::move(clienteFornitore), std::move(codiceArticolo), executor);
    const auto found = co_await std::move(lookup);
    co_return found.has_value();
}

QCoro::Task<std::optional<ListiniPrezzi>> ListiniPrezzi::findUCA(QString codiceArticolo) {
    // Neither party nor document is passed, so the VAT rates are those of the article.
    return findPrezzo(std::move(codiceArticolo), QStringLiteral("UCA"), nullptr);
}

QCoro::Task<QList<ListiniPrezzi>> ListiniPrezzi::findForArticolo(QString codiceArticolo) {
    QList<ListiniPrezzi> rows;
    if (StringUtils::isEmpty(codiceArticolo))
        co_return rows;
    const SqlFragment sql =
        _baseSQL() + SqlFragment(" WHERE P.codiceArticolo = ? AND P.listino <> 'UPZ' ORDER BY P.listino",
                                 {codiceArticolo});
    // Codes of the lists that already have a price, so that the loop below adds a row only for the
    // others.
    QSet<QString> listed;
    for (const QVariantMap& row : OVMDatabase::dbEx()->select(sql.text(), sql.values())) {
        rows << *fromJson(row);
        listed.insert(rows.last().listino);
    }
    auto listsTask = Listini::findModels(QString());
    const QList<Listini> lists = co_await std::move(listsTask);
    for (const Listini& list : lists) {
        if (listed.contains(list.codice))
            continue;
        // A placeholder with no price set, dated now and not stored here. These rows follow the
        // stored ones in the order of the lists and are not sorted in among them.
        ListiniPrezzi empty;
        empty.codiceArticolo = codiceArticolo;
        empty.listino = list.codice;
        empty.listinoDescrizione = StringUtils::ifEmpty(list.descrizione);
        empty.data = OVDateTime::now();
        rows << empty;
    }
    co_return rows;
}
