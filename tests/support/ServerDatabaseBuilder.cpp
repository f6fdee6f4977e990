/*
 * Creates an SQLite file with the migrated schema, fills it with rows computed by SQL inside
 * SQLite, and compresses the file with zlib. The constructor commits the schema first; generate()
 * then writes lookups, articles and parties in one transaction. Codes are formed by the same
 * printf patterns in different tables, so a pattern changed in one statement must change in those
 * that refer to it. Compression reads the file by its name and not through the open connection,
 * and all its entry points end in the device-to-device gzip().
 */
#include "support/ServerDatabaseBuilder.h"

#include "data/DatabaseMigration.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

#include <QBuffer>
#include <QFile>
#include <memory>
#include <stdexcept>
#include <zlib.h>

namespace {
// Prefix of a statement that selects from the rows "n" holding i = 1..count. The statements keep
// printf patterns such as '%02d', so the count is joined on rather than passed through QString::arg.
QString series(int count) {
    // For a count of 3 the first SELECT gives 1 and the recursive part adds 2 and 3, stopping as 3
    // < 3 fails. For 0 the condition "0 > 0" suppresses the first row, so the INSERT that follows
    // adds nothing.
    const QString n = QString::number(count);
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 WHERE ") + n +
           QStringLiteral(" > 0 UNION ALL SELECT i + 1 FROM n WHERE i < ") + n + QStringLiteral(") ");
}

void generateLookups(DbExecutor& db, const ServerDatabaseBuilder::Size& size) {
    db.execute(series(size.magazzini) + QStringLiteral("INSERT INTO Magazzini (codice, descrizione) "
                                                       "SELECT printf('%02d', i), 'Magazzino ' || i FROM n"));
    db.execute(series(size.listini) + QStringLiteral("INSERT INTO Listini (codice, descrizione) "
                                                     "SELECT printf('L%02d', i), 'Listino ' || i FROM n"));
    db.execute(series(size.marche) + QStringLiteral("INSERT INTO Marche (codice, descrizione) "
                                                    "SELECT printf('M%02d', i), 'Marca ' || i FROM n"));
    // Twenty categories whatever the size, because generateArticles() computes links to codes from
    // 1 to 20.
    db.execute(series(20) + QStringLiteral("INSERT INTO Categorie (codice, descrizione) "
                                           "SELECT printf('CAT%02d', i), 'Categoria ' || i FROM n"));
    db.execute(QStringLiteral("INSERT INTO CodiciIVA (codice, descrizione, percentuale) VALUES "
                              "('22', 'Iva 22%', 22), ('10', 'Iva 10%', 10), ('4', 'Iva 4%', 4)"));
    db.execute(QStringLiteral("INSERT INTO Pagamenti (codice, descrizione, tipo) VALUES "
                              "('RD', 'Rimessa diretta', 'R'), ('B30', 'Bonifico 30 gg', 'B')"));
    db.execute(QStringLiteral("INSERT INTO Banche (codice, descrizione, deleted) VALUES "
                              "('B01', 'Banca uno', 0), ('B02', 'Banca due', 0)"));
    db.execute(
        QStringLiteral("INSERT INTO CausaliMag (codice, descrizione, tipoMov, tipoSaldo, tipoOper) VALUES "
                       "('VEN', 'Vendita', 'S', 'Q', 1), ('CAR', 'Carico', 'C', 'Q', 1)"));
    // Both document types name the causale 'VEN' inserted just above, and the Progressivi keys
    // below end in their codes, FT and DDT.
    db.execute(
        QStringLiteral("INSERT INTO TipiDoc (codice, descrizione, keyProg, causaleMag) VALUES "
                       "('FT', 'Fattura', '01', 'VEN'), ('DDT', 'Documento di trasporto', '02', 'VEN')"));
    db.execute(QStringLiteral("INSERT INTO Progressivi (chiave, prog) VALUES "
                              "('Documenti@2024FT', 100), ('Documenti@2024DDT', 40)"));
}

void generateArticles(DbExecutor& db, const ServerDatabaseBuilder::Size& size) {
    // Article 50 gets the code A0000050, the brand M01 (1 + 50 % 10), the group G20 (50 % 30) and
    // the lot type 'L', as 50 divides by 50; article 7 gets M08, G07 and 'N'. Brand codes run from
    // M01 to M10, so with fewer than ten brands some articles name one that has no row.
    db.execute(
        series(size.articoli) +
        QStringLiteral("INSERT INTO Articoli (codice, descrizione, codStrutturato, unitaMisura, "
                       "marca, codiceIVA, barcodeDef, gruppoMerc, lottoTipo, enabled) "
                       "SELECT printf('A%07d', i), 'Articolo ' || i, printf('S-%07d', i), 'PZ', "
                       "printf('M%02d', 1 + i % 10), '22', printf('800%010d', i), printf('G%02d', i % 30), "
                       "CASE WHEN i % 50 = 0 THEN 'L' ELSE 'N' END, -1 FROM n"));
    db.execute(QStringLiteral(
        "INSERT INTO Barcodes (codiceArticolo, barcode) SELECT codice, barcodeDef FROM Articoli"));
    // Only even rowids are linked: rowid 2 goes to CAT03 and rowid 20 to CAT01. An even remainder
    // plus one is odd, so the even-numbered categories stay without articles.
    db.execute(QStringLiteral("INSERT INTO CategorieLink (codiceArt, codiceCat, defaultCat) "
                              "SELECT codice, printf('CAT%02d', 1 + rowid % 20), -1 FROM Articoli "
                              "WHERE rowid % 2 = 0"));
    // The join has no condition, so each article is paired with each price list: 100 articles and
    // 3 lists make 300 rows. The price for rowid 5 in list 2 is 5 + 2 + 0.5 = 7.5, so it tells
    // both the article and the list apart.
    db.execute(series(size.listini) +
               QStringLiteral("INSERT INTO ListiniPrezzi (codiceArticolo, listino, prezzo, "
                              "clienteFornitoreKey) SELECT A.codice, printf('L%02d', n.i), "
                              "(A.rowid % 1000) + n.i + 0.5, '' FROM Articoli AS A, n"));
    // The figures depend on the article alone, so its balance is the same in each warehouse. They
    // are independent remainders, not a consistent account: rowid 95 has esistenza 95,
    // disponibilita 5, ordinato 4 and impegnato 0.
    db.execute(series(size.magazzini) +
               QStringLiteral("INSERT INTO SaldiMag (articolo, magazzino, esistenza, "
                              "esistenzaFisc, disponibilita, disponibilitaFisc, ordinato, impegnato) "
                              "SELECT A.codice, printf('%02d', n.i), A.rowid % 100, A.rowid % 100, "
                              "A.rowid % 90, A.rowid % 90, A.rowid % 7, A.rowid % 5 FROM Articoli AS A, n"));
    // The first lot is LT001, expiring 2030-01-01 with quantity 10, the second LT002, expiring a
    // day later with 20. The lot number is also the day of the month, so more than 31 lots per
    // article would give dates that do not exist. The quantities are not matched to SaldiMag.
    db.execute(series(size.lottiPerArticolo) +
               QStringLiteral("INSERT INTO Lotti (articolo, codice, scadenza, esistenza, "
                              "esistenzaFisc) SELECT A.codice, printf('LT%03d', n.i), "
                              "printf('2030-01-%02d', n.i), 10 * n.i, 10 * n.i "
                              "FROM Articoli AS A, n WHERE A.lottoTipo = 'L'"));
}

void generateParties(DbExecutor& db, const ServerDatabaseBuilder::Size& size) {
    // All rows are customers (flag 'C') with keys such as C00001. They refer to price list L01,
    // which exists only if size.listini is at least 1, and to the payment RD from the lookups.
    db.execute(series(size.clientiFornitori) +
               QStringLiteral("INSERT INTO ClientiFornitori (fullKey, flagCF, codice, "
                              "ragSociale, indirizzo, comune, provincia, partitaIVA, listino, pagamento) "
                              "SELECT 'C' || printf('%05d', i), 'C', printf('%05d', i), 'Cliente ' || i, "
                              "'Via Roma ' || i, 'Milano', 'MI', printf('%011d', i), 'L01', 'RD' FROM n"));
}
} // namespace

ServerDatabaseBuilder::ServerDatabaseBuilder(QString fileName) : m_fileName(std::move(fileName)) {
    // Checked before opening, so the migration from version 0 below cannot run over an existing
    // file.
    if (QFile::exists(m_fileName))
        throw std::runtime_error("The server database file exists already");
    m_db = SqliteConnection::open(m_fileName);
    auto transaction = m_db->beginTransaction(SqliteConnection::TransactionKind::Exclusive);
    DatabaseMigration::upgradeDb(*transaction, 0, OVMDatabase::version);
    // Set before the commit, while the transaction that created the schema is still open.
    m_db->setUserVersion(OVMDatabase::version);
    transaction->commit();
}

ServerDatabaseBuilder::~ServerDatabaseBuilder() = default;

SqliteConnection& ServerDatabaseBuilder::db() {
    return *m_db;
}

ServerDatabaseBuilder& ServerDatabaseBuilder::generate(const Size& size) {
    auto transaction = m_db->beginTransaction();
    generateLookups(*transaction, size);
    // Prices, balances, lots, barcodes and category links are selected from Articoli, so inside
    // this call the articles are inserted first.
    generateArticles(*transaction, size);
    generateParties(*transaction, size);
    transaction->commit();
    return *this;
}

qint64 ServerDatabaseBuilder::insert(const QString& table, const QVariantMap& row) {
    return m_db->insertRow(table, row);
}

ServerDatabaseBuilder& ServerDatabaseBuilder::dropTable(const QString& table) {
    return execute(QStringLiteral("DROP TABLE %1").arg(table));
}

ServerDatabaseBuilder& ServerDatabaseBuilder::execute(const QString& sql) {
    m_db->executeScript(sql);
    return *this;
}

QByteArray ServerDatabaseBuilder::gzipped() const {
    QFile source(m_fileName);
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read the server database");
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    gzip(source, target);
    return target.data();
}

void ServerDatabaseBuilder::writeGzipped(const QString& fileName) const {
    QFile source(m_fileName);
    QFile target(fileName);
    // The source is opened first: if that fails, the target is never opened and an existing file
    // there is not truncated.
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        throw std::runtime_error("Cannot write the compressed server database");
    gzip(source, target);
}

QByteArray ServerDatabaseBuilder::gzip(const QByteArray& data) {
    QBuffer source;
    source.setData(data);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    gzip(source, target);
    return target.data();
}

void ServerDatabaseBuilder::gzip(QIODevice& source, QIODevice& target) {
    // Zeroed because zlib reads the allocator fields on initialisation; null there selects its
    // default allocator.
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a GZip header and trailer instead of its own
    // format.
    if (deflateInit2(&stream, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("Cannot start the GZip encoder");
    // Used as a scope guard: deflateEnd() frees the encoder's state on every way out, exceptions
    // included. The stream itself is a local and is not deleted.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, deflateEnd);
    constexpr qsizetype chunk = 1 << 20;
    QByteArray output(chunk, Qt::Uninitialized);
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        QByteArray input = source.read(chunk);
        // Tested after the read, so the last block itself carries Z_FINISH. A source of 2.5 MiB
        // takes three passes, the third with 0.5 MiB; an empty one still takes one pass, which
        // writes a valid empty GZip stream.
        flush = source.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        // The encoder reads straight from this block, so it must stay alive and unchanged until
        // the inner loop ends.
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = uInt(input.size());
        // A completely filled output buffer means that more may be pending, so deflate() is called
        // again with the same input state. Space left over means this block is done: with 1000000
        // of 1048576 bytes unused, 48576 are written and the loop ends.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = uInt(chunk);
            deflate(&stream, flush);
            target.write(output.constData(), chunk - stream.avail_out);
        } while (stream.avail_out == 0);
    }
}
