/*
 * Turns the catalogue's filter map into SQL. A caller first gets the pricing context from the
 * filters, then hands both to makeQuery, which joins columns, tables, conditions and order into
 * the article statement and, while a category or the articles without one are browsed, builds a
 * second statement for the navigation rows. Conditions are fragments that carry their bound values
 * with them: a blank fragment means no restriction, "1=0" means no article at all. A lookup by
 * code skips the filter conditions, and a search text ends the browsing.
 */
#include "models/ArticoliHelper.h"

#include "core/Globals.h"
#include "core/StringUtils.h"
#include "data/DbExecutor.h"
#include "data/Params.h"
#include "models/ArticoliSelect.h"
#include "models/Categorie.h"
#include "models/ClientiFornitori.h"
#include "models/Colori.h"
#include "models/Marche.h"
#include "models/PosizioniArt.h"
#include "models/Stagioni.h"
#include "models/Taglie.h"

#include <QMetaType>
#include <array>
#include <cmath>
#include <utility>

namespace {
// Stands for a missing description both in the headings made here and, as a bound value, in the
// sub-category rows.
const QString nessunaCategoria = QStringLiteral("<Nessuna categoria>");

// The lookup filters and the article column each one compares.
const std::array<std::pair<const char*, const char*>, 6> lookupFilters = {{
    {"marca", "A.marca"},
    {"posizione_art", "A.posizione"},
    {"stagione", "A.stagione"},
    {"fornitore", "A.fornitore"},
    {"taglie", "A.taglia"},
    {"colori", "A.colore"},
}};

// The letter ending the key is not the stored value: inventario_S selects "T" (services), while
// goods, stored as "S", are selected by inventario_M.
const std::array<std::pair<const char*, const char*>, 3> inventoryClasses = {{
    {"inventario_M", "S"},
    {"inventario_C", "N"},
    {"inventario_S", "T"},
}};

// The type must match exactly, with no conversion: value<T>() alone would give a default-made T
// for a missing or foreign value, and callers could not tell it from a real one.
template <typename T> std::optional<T> valueOf(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return value.value<T>();
}

// Leaves the code untouched unless the type matches; the result lets lookupCodice stop at the
// first match.
template <typename T> bool takeCodice(const QVariant& value, QString& codice) {
    if (value.metaType() != QMetaType::fromType<T>())
        return false;
    codice = value.value<T>().codice;
    return true;
}

// The fold tries the record types in the order given and ends at the first that fits; a value of
// none of them gives a null code.
template <typename... Lookups> QString lookupCodice(const QVariant& value) {
    QString codice;
    (void)(takeCodice<Lookups>(value, codice) || ...);
    return codice;
}

// The code of a lookup record of a filter, or the filter's text.
QString codiceOf(const QVariant& value) {
    // The party is handled apart from the other records because its code comes from a method,
    // while takeCodice reads a field.
    if (const auto party = valueOf<ClientiFornitori>(value))
        return party->codice();
    if (value.metaType() == QMetaType::fromType<QString>())
        return value.toString();
    return lookupCodice<Marche, PosizioniArt, Stagioni, Taglie, Colori, BaseModelSimple>(value);
}

// Presence alone counts, whatever the value: a key such as "esistenti" holding false still applies
// its filter. Keys whose value matters are read through flag instead.
bool has(const QVariantMap& filters, const char* key) {
    return filters.contains(QString::fromLatin1(key));
}

bool flag(const QVariantMap& filters, const char* key) {
    return filters.value(QString::fromLatin1(key)).toBool();
}

// Keeps an OR group whole once it is joined to other conditions, since AND binds tighter than OR
// in SQL.
SqlFragment inParens(const SqlFragment& condition) {
    return SqlFragment("(") + condition + SqlFragment(")");
}

// A 16- or 24-digit code may stand for its first four digits (a prefix barcode).
bool isLongCode(const QString& text) {
    return (text.size() == 16 || text.size() == 24) && StringUtils::isNumeric(text);
}

// The expression of the barcode column. With a search it is NULL for an article without a matching
// barcode, which is what searchGroup tests; without one, or in a lookup by code, the constant
// spares a subquery for each article.
SqlFragment findBarcodes(const QString& search, const QString& codice) {
    if (StringUtils::isNotEmpty(codice) || StringUtils::isEmpty(search))
        return SqlFragment("''");
    const QString trimmed = StringUtils::trim(search);
    SqlFragment match("B.barcode = ?", {trimmed});
    // "1234567890123456" thus also finds the barcode "1234", but only on a row with isGeV set; the
    // same "1234" on an ordinary row does not match.
    if (isLongCode(trimmed))
        match += SqlFragment(" OR (B.barcode = ? AND B.isGeV <> 0)", {trimmed.left(4)});
    return SqlFragment("(SELECT B.codiceArticolo FROM Barcodes B WHERE B.codiceArticolo = A.codice AND (") +
           match + SqlFragment(") LIMIT 1)");
}

// An article matches by code, description, structured code or barcode. The code is compared only
// for a trimmed text of at most five characters, padded as stored codes are; a longer text goes to
// the other three.
SqlFragment searchGroup(const QString& search) {
    SqlFragment group;
    if (StringUtils::trim(search).size() <= 5)
        group = SqlFragment("A.codice = ?", {ArticoliSelect::paddedCodice(search)});
    group = StringUtils::conOR(group, StringUtils::toSqlWhere(QStringLiteral("A.descrizione"), search));
    group = StringUtils::conOR(group, StringUtils::toSqlWhere(QStringLiteral("A.codStrutturato"), search));
    return inParens(StringUtils::conOR(group, SqlFragment("findBarcodes IS NOT NULL")));
}

// For a user who may not see the stock these filters are dropped rather than applied, as the
// selection itself would tell which articles are in stock. The show-extra switch chooses between
// total and fiscal balances, in step with the shown stock.
SqlFragment stockConditions(const QVariantMap& filters, const Params& params) {
    if (params.rights.articoli_hide_saldimag)
        return SqlFragment();
    const bool extra = globals().showExtra;
    SqlFragment conditions;
    if (has(filters, "esistenti"))
        conditions = SqlFragment(extra ? "S.esistenza > 0" : "S.esistenzaFisc > 0");
    if (has(filters, "disponibili"))
        conditions = StringUtils::conAND(
            conditions, SqlFragment(extra ? "S.disponibilita > 0" : "S.disponibilitaFisc > 0"));
    return conditions;
}

// At least one class must be chosen: with none the list is empty, not complete. With inventario_M
// and inventario_C on, the group is "S" or "N". The emptyList flag holds the list empty until a
// search text is given.
SqlFragment inventoryGroup(const QVariantMap& filters, const QString& search) {
    SqlFragment group;
    for (const auto& [key, inventario] : inventoryClasses)
        if (flag(filters, key))
            group =
                StringUtils::conOR(group, SqlFragment("A.inventario = ?", {QString::fromLatin1(inventario)}));
    if (group.isBlank() || (StringUtils::isEmpty(search) && flag(filters, "emptyList")))
        return SqlFragment("1=0");
    return inParens(group);
}

// Two sources answer the filter. With the last-price right, a customer's purchases are its "UPZ"
// price rows; otherwise they are rows of the party's other documents, the current one left out so
// that its own rows don't count. Without a party, or without a document in the second case, the
// filter has no effect.
SqlFragment purchasedBefore(const QVariantMap& filters, const ClientiFornitori* party, const Params& params) {
    if (!has(filters, "purchasedBefore") || !party)
        return SqlFragment();
    if (params.rights.upz && party->isCliente())
        return SqlFragment("EXISTS (SELECT 1 FROM ListiniPrezzi UP WHERE UP.codiceArticolo = A.codice AND "
                           "UP.listino = 'UPZ' AND UP.clienteFornitoreKey = ?)",
                           {party->fullKey});
    const auto docT = ArticoliHelper::docOf(filters);
    if (!docT)
        return SqlFragment();
    return SqlFragment("EXISTS (SELECT 1 FROM DocR PR INNER JOIN DocT PT ON PT.id = PR.idDoc WHERE "
                       "PR.articolo = A.codice AND PT.id <> ? AND PT.clienteFornitoreKey = ?)",
                       {docT->id, party->fullKey});
}

// The conditions of the filters other than the search and the price list.
SqlFragment filterConditions(const QString& search, const QVariantMap& filters, const ClientiFornitori* party,
                             const Params& params) {
    SqlFragment where;
    // Blank fragments pass through here too, so the helpers can return one for a filter that is
    // off.
    const auto add = [&where](const SqlFragment& condition) {
        where = StringUtils::conAND(where, condition);
    };
    if (StringUtils::isNotEmpty(search))
        add(searchGroup(search));
    for (const auto& [key, column] : lookupFilters)
        if (has(filters, key))
            add(SqlFragment(QString::fromLatin1(column) + QStringLiteral(" = ?"),
                            {codiceOf(filters.value(QString::fromLatin1(key)))}));
    add(stockConditions(filters, params));
    // While pre-orders are not allowed the key is ignored, and the condition doesn't name the PO
    // table.
    if (has(filters, "preordine") && Params::canPreOrdini())
        add(SqlFragment("PO.id IS NOT NULL"));
    if (has(filters, "haveImages"))
        add(SqlFragment("A.haveImages <> 0"));
    // A missing or unreadable year converts to 0, and the text "nan" to NaN; both mean no
    // restriction on the year.
    const double anno = filters.value(QStringLiteral("anno")).toDouble();
    if (anno != 0 && !std::isnan(anno))
        add(SqlFragment("A.anno = ?", {anno}));
    add(inventoryGroup(filters, search));
    add(purchasedBefore(filters, party, params));
    // makeQuery passes the same isOfferta answer to ArticoliSelect, so this condition and the
    // selected columns must go on depending on the one test.
    if (ArticoliHelper::isOfferta(filters, party))
        add(SqlFragment("(_Offerta_ROWID IS NOT NULL OR _ContrattoCF_ROWID IS NOT NULL)"));
    // True is stored as -1. A lookup by code doesn't come through here, so it also finds disabled
    // articles.
    add(SqlFragment("A.enabled = -1"));
    return where;
}

// With the switch on, only articles with a row in the document's list, else in the default one.
std::optional<SqlFragment> priceCondition(const QVariantMap& filters, const Params& params) {
    // Three outcomes: a blank fragment restricts nothing, a condition asks for a price row, and no
    // value means there is no list to look in, for which buildWhere selects no article. A document
    // with an empty list gives the last one, without turning to the default list.
    if (!params.hideArtNoPrezzo)
        return SqlFragment();
    const auto docT = ArticoliHelper::docOf(filters);
    const QString listino = docT ? docT->listino : params.listinoDef;
    if (StringUtils::isEmpty(listino))
        return std::nullopt;
    return SqlFragment("EXISTS (SELECT 1 FROM ListiniPrezzi LP WHERE LP.codiceArticolo = A.codice AND "
                       "LP.listino = ?)",
                       {listino});
}

// What is browsed: a category, the articles without one, or nothing.
struct Browsing {
    // At most one of the two is set: browsingOf looks up a category only when this is false.
    bool senzaCategoria = false;
    std::optional<Categorie> categoria;

    bool active() const { return senzaCategoria || categoria.has_value(); }
};

QCoro::Task<Browsing> browsingOf(QString search, QVariantMap filters, QString codice, DbExecutor& executor) {
    Browsing browsing;
    browsing.senzaCategoria = StringUtils::isEmpty(search) && flag(filters, "categoria_NULL");
    const QString key = QStringLiteral("categoria");
    // A category is browsed only without a search text and without a code. A category code that is
    // not found leaves the browsing inactive, so the articles are not narrowed by category.
    if (!browsing.senzaCategoria && StringUtils::isEmpty(codice) && StringUtils::isEmpty(search) &&
        filters.contains(key)) {
        auto lookup = Categorie::findByCodice(filters.value(key).toString(), &executor);
        browsing.categoria = co_await std::move(lookup);
    }
    co_return browsing;
}

// The articles of what is browsed. A condition on the article alone rather than a join, so that SQLite
// tests it on each article as the description index gives them: joined, it would read every article of a
// large category with all its columns and sort them for each page.
SqlFragment browsingCondition(const Browsing& browsing) {
    // Each condition opens with AND because it is appended to the result of buildWhere, which
    // holds at least one condition in every case.
    if (browsing.senzaCategoria)
        return SqlFragment(
            " AND EXISTS (SELECT 1 FROM CategorieLinkEmpty CLE WHERE CLE.codiceArt = A.codice)");
    if (browsing.categoria)
        return SqlFragment(" AND EXISTS (SELECT 1 FROM CategorieLink CLB WHERE CLB.codiceArt = A.codice AND "
                           "CLB.codiceCat = ?)",
                           {browsing.categoria->codice});
    return SqlFragment();
}

QString descrizioneOf(const Categorie& categoria) {
    return StringUtils::isEmpty(categoria.descrizione) ? nessunaCategoria : categoria.descrizione;
}

// A browsing row: the given columns, the fixed values of every such row, NULL elsewhere.
class SyntheticRow {
public:
    // Takes the column list of the article statement, so that a browsing row has the same columns
    // under the same names.
    explicit SyntheticRow(QList<ArticoliSelect::Column> columns) : m_columns(std::move(columns)) {}

    SqlFragment select(QString order, SqlFragment codice, SqlFragment descrizione,
                       QList<ArticoliSelect::Column> more = {}) const {
        // The caller's values stand before the fixed ones, and valueFor takes the first match, so
        // a value in `more` overrides a fixed one of the same name.
        more << ArticoliSelect::Column{QStringLiteral("_order"), SqlFragment::param(order)}
             << ArticoliSelect::Column{QStringLiteral("codice"), codice}
             << ArticoliSelect::Column{QStringLiteral("descrizione"), descrizione}
             << ArticoliSelect::Column{QStringLiteral("enabled"), SqlFragment("-1")}
             << ArticoliSelect::Column{QStringLiteral("inventario"), SqlFragment("'T'")}
             << ArticoliSelect::Column{QStringLiteral("lottoTipo"), SqlFragment("'N'")}
             << ArticoliSelect::Column{QStringLiteral("tipoArt"), SqlFragment("'N'")};
        SqlFragment sql("SELECT ");
        // Going through the column list rather than the values gives every SELECT the same number
        // and order of columns, as UNION ALL requires. A value whose name is not in the list is
        // left out without notice.
        for (int i = 0; i < m_columns.size(); ++i)
            sql += SqlFragment(i == 0 ? "" : ", ") + valueFor(m_columns.at(i).name, more) +
                   SqlFragment(QStringLiteral(" AS ") + m_columns.at(i).name);
        return sql;
    }

private:
    static SqlFragment valueFor(const QString& name, const QList<ArticoliSelect::Column>& values) {
        for (const auto& value : values)
            if (value.name == name)
                return value.expression;
        return SqlFragment("NULL");
    }

    QList<ArticoliSelect::Column> m_columns;
};

// The browsing rows in their order: the back row, the headings and the sub-categories.
QCoro::Task<SqlFragment> categoryRows(Browsing browsing, SyntheticRow row, DbExecutor& executor) {
    // The letters A, B, C and W in the order column put the back row first, then the heading and
    // the sub-categories, and last the heading of the articles that follow.
    QList<SqlFragment> selects;
    if (browsing.categoria) {
        const Categorie& categoria = *browsing.categoria;
        QString back = QStringLiteral("Elenco categorie");
        // The back row is named after the parent category, with an empty text when the parent is
        // not found; from a category without a parent it leads to the full list.
        if (StringUtils::isNotEmpty(categoria.parent)) {
            auto lookup = Categorie::findByCodice(categoria.parent, &executor);
            const auto parent = co_await std::move(lookup);
            back = parent ? StringUtils::ifEmpty(parent->descrizione) : QStringLiteral("");
        }
        selects << row.select(QStringLiteral("A"), SqlFragment("'@BACK'"), SqlFragment::param(back));
        auto children = categoria.haveChild();
        if (co_await std::move(children))
            selects << row.select(
                QStringLiteral("B"), SqlFragment("'@HEAD'"),
                SqlFragment::param(QStringLiteral("Categorie di: ") + descrizioneOf(categoria)));
    }
    // Without a current category, the top-level categories are listed.
    const SqlFragment parent = browsing.categoria ? SqlFragment("C.parent = ?", {browsing.categoria->codice})
                                                  : SqlFragment("C.parent IS NULL");
    // The "@" prefix marks the code of a browsing row: category "12" becomes "@C12". The image id
    // is 0 for a category without an image.
    selects << row.select(QStringLiteral("C"), SqlFragment("'@C' || C.codice"),
                          SqlFragment("IFNULL(C.descrizione, ?)", {nessunaCategoria}),
                          {{QStringLiteral("haveImages"), SqlFragment("C.haveImages")},
                           {QStringLiteral("imageId"),
                            SqlFragment("IFNULL((SELECT IM.id FROM Images IM WHERE IM.classe = 'CAT' AND "
                                        "IM.chiave = C.codice LIMIT 1), 0)")}}) +
                   SqlFragment(" FROM Categorie C WHERE ") + parent;
    const QString heading = browsing.categoria
                                ? QStringLiteral("Articoli di: ") + descrizioneOf(*browsing.categoria)
                                : QStringLiteral("Articoli Senza Categoria");
    selects << row.select(QStringLiteral("W"), SqlFragment("'@HEAD'"), SqlFragment::param(heading));
    SqlFragment sql;
    for (const SqlFragment& select : selects)
        sql += (sql.isBlank() ? SqlFragment() : SqlFragment(" UNION ALL ")) + select;
    // The sort is by column position, so it relies on the first three columns of
    // ArticoliSelect::columnList; moving them would mix up the rows.
    co_return sql + SqlFragment(" ORDER BY 1, 3, 2");
}

// Rows come by description, NULL first, then code; the row values let the index seek straight there.
SqlFragment following(const ArticoliHelper::After& after) {
    // A comparison with NULL is never true in SQL, so a page ending on a NULL description needs
    // its own condition: the NULL rows with a higher code, then every described article. An empty
    // description is not NULL and takes the other branch.
    if (after.descrizione.isNull())
        return SqlFragment("(A.descrizione IS NOT NULL OR A.codice > ?)", {after.codice});
    // After ("Vite", "00012") comes ("Vite", "00013"), then any greater description. Both fields
    // are needed, since articles sharing a description would otherwise be skipped or repeated at a
    // page break.
    return SqlFragment("(A.descrizione, A.codice) > (?, ?)", {after.descrizione, after.codice});
}

// The pointer leads into the context and is valid only as long as that is.
const ClientiFornitori* partyOf(const ContestoPrezzo& contesto) {
    return contesto.clienteFornitore ? &*contesto.clienteFornitore : nullptr;
}
} // namespace

bool ArticoliHelper::isOfferta(const QVariantMap& filters, const ClientiFornitori* clienteFornitore) {
    return has(filters, "offerta") || (clienteFornitore && clienteFornitore->isClientePellavo());
}

std::optional<DocRif> ArticoliHelper::docOf(const QVariantMap& filters) {
    return valueOf<DocRif>(filters.value(QStringLiteral("docT")));
}

QCoro::Task<ContestoPrezzo> ArticoliHelper::contesto(QVariantMap filters, DbExecutor& executor) {
    ContestoPrezzo contesto;
    contesto.docT = docOf(filters);
    const auto& docT = contesto.docT;
    // A document without a date falls back to the filter's reference date, then to now.
    contesto.data = docT && docT->dataDoc ? docT->dataDoc : valueOf<OVDateTime>(filters.value("dataRif"));
    if (!contesto.data)
        contesto.data = OVDateTime::now();
    // With a document its list is taken even when empty; the filter's list counts only without a
    // document.
    contesto.listino = docT ? docT->listino : filters.value(QStringLiteral("listinoRif")).toString();
    if (docT) {
        auto lookup = ClientiFornitori::findByFullKey(docT->clienteFornitoreKey, &executor);
        contesto.clienteFornitore = co_await std::move(lookup);
    }
    // Also reached when the document's party is not found, so the filter's party stands in for it.
    if (!contesto.clienteFornitore)
        contesto.clienteFornitore = valueOf<ClientiFornitori>(filters.value("clienteFornitoreRif"));
    contesto.qta = filters.value(QStringLiteral("qta")).toDouble();
    co_return contesto;
}

SqlFragment ArticoliHelper::buildWhere(const QString& search, const QVariantMap& filters,
                                       const ClientiFornitori* clienteFornitore, const QString& codice) {
    const auto params = Params::current();
    // The order of the checks matters: without valid parameters nothing is selected, not even by
    // code, and a code then sets all filters aside, the price one included.
    if (!params || !Params::isValid())
        return SqlFragment(" WHERE 1=0");
    if (StringUtils::isNotEmpty(codice))
        return SqlFragment(" WHERE A.codice = ?", {ArticoliSelect::paddedCodice(codice)});
    const auto price = priceCondition(filters, *params);
    if (!price)
        return SqlFragment(" WHERE 1=0");
    return SqlFragment(" WHERE ") +
           StringUtils::conAND(filterConditions(search, filters, clienteFornitore, *params), *price);
}

QCoro::Task<ArticoliHelper::Query> ArticoliHelper::makeQuery(QString search, ContestoPrezzo contesto,
                                                             QVariantMap filters, QString codice,
                                                             DbExecutor& executor,
                                                             std::optional<After> after) {
    // Points into this coroutine's own copy of the context, which lives across the awaits below.
    const ClientiFornitori* party = partyOf(contesto);
    const bool offerta = isOfferta(filters, party);
    auto browsingTask = browsingOf(search, filters, codice, executor);
    const Browsing browsing = co_await std::move(browsingTask);
    Query query;
    // Values are bound by position, so the parts must be joined in the order their placeholders
    // stand in the text, the barcode column's first.
    query.articoli = ArticoliSelect::columns(contesto, offerta, findBarcodes(search, codice)) +
                     ArticoliSelect::from(contesto, offerta) + buildWhere(search, filters, party, codice) +
                     browsingCondition(browsing);
    if (after)
        query.articoli += SqlFragment(" AND ") + following(*after);
    // Must stay the order that `following` assumes, or pages continued from a row would lose or
    // repeat articles.
    query.articoli += SqlFragment(" ORDER BY A.descrizione, A.codice");
    if (browsing.active()) {
        // Built from the same context and offer flag as the article columns, so both statements
        // give rows of one shape.
        SyntheticRow row(ArticoliSelect::columnList(contesto, offerta));
        auto rows = categoryRows(browsing, std::move(row), executor);
        query.browsing = co_await std::move(rows);
    }
    co_return query;
}
