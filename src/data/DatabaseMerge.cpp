/*
 * Builds and runs the SQL that merges a downloaded database, attached as tempDb, into the local
 * main one. The planner reads table columns from both schemas and turns the mode into an ordered
 * list of statements; run() executes that list only once it is complete. The order matters: old
 * movements go first, downloaded rows come next, and the balance corrections and derived tables
 * last, because they read what the earlier statements wrote. Drafts still on the device are added
 * on top of the server's balances.
 */
#include "data/DatabaseMerge.h"

#include "data/DbExecutor.h"

#include <QDebug>
#include <stdexcept>

// The download must be attached under this name before planning. It is distinct from temp,
// SQLite's own schema, where the working tables of the balance steps are created.
const QString DatabaseMerge::downloadSchema = QStringLiteral("tempDb");

namespace {
using Mode = DatabaseMerge::Mode;
using Statement = DatabaseMerge::Statement;

// Master data copied whole (deleted, then filled from the download) in full and incremental updates.
const QStringList copiedTables = {
    QStringLiteral("ListiniPrezzi"), QStringLiteral("ClientiFornitori"), QStringLiteral("DestDiverse"),
    QStringLiteral("Contatti"),      QStringLiteral("Articoli"),         QStringLiteral("AspEsteriori"),
    QStringLiteral("Vettori"),       QStringLiteral("Pagamenti"),        QStringLiteral("PagamentiRate"),
    QStringLiteral("TipiDoc"),       QStringLiteral("TipiDocSerie"),     QStringLiteral("CausaliMag"),
    QStringLiteral("CodiciIVA"),     QStringLiteral("Categorie"),        QStringLiteral("CategorieLink"),
    QStringLiteral("Marche"),        QStringLiteral("Stagioni"),         QStringLiteral("Listini"),
    QStringLiteral("PosizioniArt"),  QStringLiteral("Categorie_CF"),     QStringLiteral("Zone_CF"),
    QStringLiteral("FasceSc_Art"),   QStringLiteral("FasceSc_CF"),       QStringLiteral("Scadenze"),
    QStringLiteral("Lotti"),         QStringLiteral("Images"),           QStringLiteral("Reports")};

// Movements of drafts (documents not yet queued for sending) that are still in the local database:
// the server's balances do not know them yet, so the merge adds them to the downloaded balances.
const QString draftMovements =
    QStringLiteral("FROM main.MovArt AS M JOIN main.DocT AS D ON D.id = M.idDoc WHERE D.flagInviato = 0");

// Gives the SQL for a movement's signed effect on a balance. With 'S' among the minus kinds, a
// quantity of 5 and a tipoOper of 1 give -5; a tipoOper of -1 turns that into +5. A kind in
// neither list counts as 0.
QString signedQuantity(const QString& minusKinds, const QString& plusKinds) {
    return QStringLiteral("M.quantita * M.tipoOper * (CASE WHEN M.tipoMov IN (%1) THEN -1 "
                          "WHEN M.tipoMov IN (%2) THEN 1 ELSE 0 END)")
        .arg(minusKinds, plusKinds);
}

// Sum of the stock (tipoSaldo Q or E) movements, optionally the fiscal ones only.
QString balanceSum(const QString& quantity, bool fiscalOnly, const QString& name) {
    // Rows outside the CASE give NULL, which TOTAL skips. TOTAL also yields 0.0 where SUM would
    // yield NULL, so a group without matching rows adds nothing instead of wiping the balance it
    // is added to.
    return QStringLiteral("TOTAL(CASE WHEN M.tipoSaldo IN ('Q','E')%1 THEN %2 END) AS %3")
        .arg(fiscalOnly ? QStringLiteral(" AND M.flagExtra = 0") : QString(), quantity, name);
}

QString existenceSums() {
    const QString quantity = signedQuantity(QStringLiteral("'S','Y'"), QStringLiteral("'C','X'"));
    return balanceSum(quantity, false, QStringLiteral("esistenza")) + QStringLiteral(", ") +
           balanceSum(quantity, true, QStringLiteral("esistenzaFisc"));
}

// Differs from existence by the kinds 'I' and 'O': an 'I' movement of 4 with a tipoOper of 1
// leaves existence alone and lowers availability by 4, and an 'O' movement raises it by 4.
QString availabilitySums() {
    const QString quantity = signedQuantity(QStringLiteral("'S','Y','I'"), QStringLiteral("'C','X','O'"));
    return balanceSum(quantity, false, QStringLiteral("disponibilita")) + QStringLiteral(", ") +
           balanceSum(quantity, true, QStringLiteral("disponibilitaFisc"));
}

QString quoted(const QString& identifier) {
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

// For the figure esistenza and the target T this gives "esistenza = IFNULL(T.esistenza, 0) +
// S.esistenza", so a balance downloaded as NULL starts from 0. The alias S must name the table of
// sums, whose columns carry the same names as the figures.
QString increments(const QStringList& figures, const QString& target) {
    QStringList assignments;
    for (const QString& figure : figures)
        assignments << QStringLiteral("%1 = IFNULL(%2.%1, 0) + S.%1").arg(figure, target);
    return assignments.join(QStringLiteral(", "));
}

// Collects the statements without executing them. Column lookups therefore see both databases as
// they were before the merge, and a later step cannot look up columns of a table that an earlier
// statement will create.
class MergePlanner {
public:
    MergePlanner(DbExecutor& db, Mode mode) : m_db(db), m_mode(mode) {}

    QList<Statement> plan() {
        cleanMovements();
        if (m_mode != Mode::Background) {
            add(QStringLiteral("Comuni"));
            // A full merge first marks the local banks as deleted, and those in the download then
            // replace their marked rows, so banks missing from the download stay in the table with
            // the mark. Otherwise local rows are left as they are and only overwritten or added
            // to.
            bulkCopy(QStringLiteral("Banche"), m_mode == Mode::Full ? Keep::MarkDeleted : Keep::Rows);
            for (const QString& table : {QStringLiteral("Magazzini"), QStringLiteral("Params"),
                                         QStringLiteral("Barcodes"), QStringLiteral("ContrattiCF")})
                copy(table);
            offers();
            for (const QString& table : copiedTables)
                copy(table);
        }
        // Added in every mode without clearing, so balances missing from the download survive;
        // articleBalances() relies on this difference to tell new rows from old.
        add(QStringLiteral("SaldiMag"));
        preOrders();
        if (m_mode == Mode::Full)
            copy(QStringLiteral("Turni"));
        if (m_mode != Mode::Background)
            counters();
        // Must come after SaldiMag has been filled, since the drafts are added to the figures just
        // written.
        articleBalances();
        // The background download writes no lot, so there is no lot balance to correct.
        if (m_mode != Mode::Background) {
            // These three read Lotti, Articoli, CategorieLink and Marche as left by the copies
            // above, so they cannot move ahead of them.
            lotBalances();
            articlesWithoutCategory();
            brandsWithoutArticles();
        }
        return m_statements;
    }

private:
    // What happens to the local rows before the downloaded ones are written: removed, flagged with
    // deleted = -1, or left untouched.
    enum class Keep { Nothing, MarkDeleted, Rows };

    void push(QString sql, QString log = {}) { m_statements.append({std::move(sql), std::move(log)}); }

    // A table that is not in the download has no columns, so an empty list serves as the test for
    // its absence.
    bool downloaded(const QString& table) { return !downloadColumns(table).isEmpty(); }

    QStringList downloadColumns(const QString& table) {
        return DatabaseMerge::columns(m_db, DatabaseMerge::downloadSchema, table);
    }

    // The downloaded table's columns that the local table has too, in the download's order and
    // spelled as locally (the downloaded file's own names never reach the SQL text).
    QStringList sharedColumns(const QString& table, const QStringList& downloadedColumns) {
        const QStringList local = DatabaseMerge::columns(m_db, QStringLiteral("main"), table);
        QStringList shared;
        for (const QString& column : downloadedColumns) {
            for (const QString& localColumn : local) {
                // A downloaded "CODICE" matches a local "codice" and is listed as "codice"; SQLite
                // ignores case in column names, so the same spelling works on both sides of the
                // copy.
                if (localColumn.compare(column, Qt::CaseInsensitive) == 0)
                    shared << localColumn;
            }
        }
        // Raised while planning, so run() stops before its first statement and the local data is
        // unchanged.
        if (shared.isEmpty())
            throw std::runtime_error(
                QStringLiteral("The downloaded table %1 shares no column with the local one")
                    .arg(table)
                    .toStdString());
        return shared;
    }

    void copy(const QString& table) { bulkCopy(table, Keep::Nothing); }
    void add(const QString& table) { bulkCopy(table, Keep::Rows); }

    void bulkCopy(const QString& table, Keep keep) {
        // Queued before looking at the download: with Keep::Nothing, a table that the download
        // lacks ends up empty.
        if (keep == Keep::Nothing)
            push(QStringLiteral("DELETE FROM main.%1").arg(table));
        else if (keep == Keep::MarkDeleted)
            push(QStringLiteral("UPDATE main.%1 SET deleted = -1").arg(table));
        const QStringList downloadedColumns = downloadColumns(table);
        if (downloadedColumns.isEmpty())
            return;
        insertOrReplace(table, sharedColumns(table, downloadedColumns), {});
    }

    // Columns and sources are matched by position and must have equal length; empty sources mean
    // the same columns on both sides. REPLACE removes a local row with the same unique key and
    // inserts a new one, so local columns outside the list fall back to their defaults instead of
    // keeping their values.
    void insertOrReplace(const QString& table, QStringList columns, QStringList sources) {
        QStringList targets;
        for (const QString& column : columns)
            targets << quoted(column);
        if (sources.isEmpty())
            sources = targets;
        push(QStringLiteral("INSERT OR REPLACE INTO main.%1 (%2) SELECT %3 FROM %4.%1")
                 .arg(table, targets.join(QLatin1Char(',')), sources.join(QLatin1Char(',')),
                      DatabaseMerge::downloadSchema),
             QStringLiteral("Importing ") + table);
    }

    void cleanMovements() {
        // Keeps the movements of drafts and those tied to no document (idDoc NULL or 0). Movements
        // of documents already queued or sent go, as do those whose document no longer exists.
        push(QStringLiteral("DELETE FROM main.MovArt WHERE IFNULL(idDoc, 0) <> 0 "
                            "AND idDoc NOT IN (SELECT id FROM main.DocT WHERE flagInviato = 0)"),
             QStringLiteral("Cleaning Movimenti Articoli"));
    }

    void offers() {
        const QString table = QStringLiteral("Offerte");
        push(QStringLiteral("DELETE FROM main.Offerte"), QStringLiteral("Cleaning Offerte"));
        const QStringList downloadedColumns = downloadColumns(table);
        if (downloadedColumns.isEmpty())
            return;
        QStringList columns = sharedColumns(table, downloadedColumns);
        // A download without rowNum gets it from its own rowid, which keeps the offers numbered in
        // the order of the downloaded table. The extra column and its source are both appended
        // last, so the two lists stay aligned.
        if (downloadedColumns.contains(QStringLiteral("rowNum"), Qt::CaseInsensitive)) {
            insertOrReplace(table, columns, {});
            return;
        }
        QStringList sources;
        for (const QString& column : columns)
            sources << quoted(column);
        insertOrReplace(table, columns << QStringLiteral("rowNum"), sources << QStringLiteral("rowid"));
    }

    void preOrders() {
        const QString table = QStringLiteral("PreOrdini");
        // Outside the background mode the table is replaced whole. A background download leaves in
        // place the local rows it does not mention.
        if (m_mode != Mode::Background) {
            copy(table);
            return;
        }
        if (downloaded(table))
            push(QStringLiteral("DELETE FROM main.PreOrdini WHERE id IN "
                                "(SELECT id FROM %1.PreOrdini WHERE deleted = -1)")
                     .arg(DatabaseMerge::downloadSchema));
        add(table);
    }

    // Counters never go down: each key ends with the higher of the device's and the server's number.
    void counters() {
        if (!downloaded(QStringLiteral("Progressivi")))
            return;
        // UNION ALL puts both sides in one list and MAX picks per key: 120 on the device and 118
        // on the server stay 120. A key known to one side only keeps its number.
        push(QStringLiteral("INSERT OR REPLACE INTO main.Progressivi (chiave, prog) "
                            "SELECT chiave, MAX(prog) FROM (SELECT chiave, prog FROM main.Progressivi "
                            "UNION ALL SELECT chiave, prog FROM %1.Progressivi WHERE chiave IS NOT NULL) "
                            "GROUP BY chiave")
                 .arg(DatabaseMerge::downloadSchema));
    }

    void articleBalances() {
        // Sums the drafts once per article and warehouse, leaving out movements with a blank
        // warehouse. For example, a downloaded esistenza of 10 and a draft 'S' movement of 3, with
        // tipoSaldo 'Q' and tipoOper 1, end as 7. The later UPDATE creates no rows, so a draft on
        // a pair without a balance row changes nothing.
        push(QStringLiteral("CREATE TEMP TABLE _SaldiArt AS SELECT M.articolo AS _articolo, "
                            "M.magazzino AS _magazzino, %1, %2, "
                            "TOTAL(CASE WHEN M.tipoMov = 'O' THEN M.quantita * M.tipoOper END) AS ordinato, "
                            "TOTAL(CASE WHEN M.tipoMov = 'I' THEN M.quantita * M.tipoOper END) AS impegnato "
                            "%3 AND TRIM(IFNULL(M.magazzino, '')) <> '' GROUP BY M.articolo, M.magazzino")
                 .arg(existenceSums(), availabilitySums(), draftMovements));
        push(QStringLiteral("CREATE INDEX temp._SaldiArt_Idx ON _SaldiArt (_articolo, _magazzino)"));
        // Only the rows this merge has just written from the download: the others already hold the sums.
        if (downloaded(QStringLiteral("SaldiMag")))
            push(QStringLiteral("UPDATE main.SaldiMag AS T SET %1 FROM temp._SaldiArt AS S "
                                "WHERE S._articolo = T.articolo AND S._magazzino = T.magazzino AND EXISTS "
                                "(SELECT 1 FROM %2.SaldiMag AS D WHERE D.articolo = T.articolo "
                                "AND D.magazzino = T.magazzino)")
                     .arg(increments({QStringLiteral("esistenza"), QStringLiteral("esistenzaFisc"),
                                      QStringLiteral("disponibilita"), QStringLiteral("disponibilitaFisc"),
                                      QStringLiteral("ordinato"), QStringLiteral("impegnato")},
                                     QStringLiteral("T")),
                          DatabaseMerge::downloadSchema));
        // Temporary tables last as long as the connection, so without this the CREATE of a second
        // merge on it would fail.
        push(QStringLiteral("DROP TABLE temp._SaldiArt"));
    }

    // Lots were just copied whole, so every local lot row comes from the download. A lot without expiry
    // matches the movements without expiry.
    void lotBalances() {
        // Takes only articles whose lottoTipo is neither blank nor 'N', judged on the newly copied
        // Articoli. GROUP BY puts NULL expiries in one group, so movements without expiry of the
        // same lot form a single sum.
        push(QStringLiteral(
                 "CREATE TEMP TABLE _SaldiLotti AS SELECT M.articolo AS _codice, M.lotto AS _lotto, "
                 "M.lottoScadenza AS _scadenza, %1 "
                 "FROM main.MovArt AS M JOIN main.DocT AS D ON D.id = M.idDoc "
                 "JOIN main.Articoli AS A ON A.codice = M.articolo WHERE D.flagInviato = 0 "
                 "AND TRIM(IFNULL(A.lottoTipo, '')) NOT IN ('', 'N') "
                 "GROUP BY M.articolo, M.lotto, M.lottoScadenza")
                 .arg(existenceSums()));
        push(QStringLiteral("CREATE INDEX temp._SaldiLotti_Idx ON _SaldiLotti (_codice, _lotto, _scadenza)"));
        push(QStringLiteral(
                 "UPDATE main.Lotti AS L SET %1 FROM temp._SaldiLotti AS S "
                 "WHERE S._codice = L.articolo AND S._lotto = L.codice AND S._scadenza IS L.scadenza")
                 .arg(increments({QStringLiteral("esistenza"), QStringLiteral("esistenzaFisc")},
                                 QStringLiteral("L"))));
        push(QStringLiteral("DROP TABLE temp._SaldiLotti"));
    }

    void articlesWithoutCategory() {
        // Rebuilt from scratch each time, so an article that has gained a category link drops out
        // of the list.
        push(QStringLiteral("DELETE FROM main.CategorieLinkEmpty"));
        push(QStringLiteral(
            "INSERT INTO main.CategorieLinkEmpty (codiceArt) SELECT A.codice FROM main.Articoli "
            "AS A WHERE NOT EXISTS (SELECT 1 FROM main.CategorieLink AS L "
            "WHERE L.codiceArt = A.codice)"));
    }

    void brandsWithoutArticles() {
        // The NULL filter is essential: with a single NULL in the list, NOT IN is never true and
        // no brand would be deleted.
        push(QStringLiteral("DELETE FROM main.Marche WHERE codice NOT IN "
                            "(SELECT marca FROM main.Articoli WHERE marca IS NOT NULL)"));
    }

    DbExecutor& m_db;
    Mode m_mode;
    QList<Statement> m_statements;
};
} // namespace

QList<Statement> DatabaseMerge::plan(DbExecutor& db, Mode mode) {
    return MergePlanner(db, mode).plan();
}

// Opens no transaction of its own: if a statement throws, the earlier ones stay executed unless
// the caller's transaction undoes them.
void DatabaseMerge::run(DbExecutor& db, Mode mode) {
    for (const Statement& statement : plan(db, mode)) {
        if (!statement.log.isEmpty())
            qDebug().noquote() << statement.log;
        db.execute(statement.sql);
    }
}

QStringList DatabaseMerge::columns(DbExecutor& db, const QString& schema, const QString& table) {
    QStringList names;
    for (const QVariantMap& row :
         db.select(QStringLiteral("SELECT name FROM pragma_table_info(?, ?)"), {table, schema}))
        names << row.value(QStringLiteral("name")).toString();
    return names;
}
