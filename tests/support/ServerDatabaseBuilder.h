#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <memory>

class QIODevice;
class SqliteConnection;

// Makes a company database as the ERP server sends it: the project's own schema (every migration
// script) in a file of its own, filled with generated master data of a chosen size and with the rows
// a test adds. Also used for a full local database, by building it at a company's database path.
class ServerDatabaseBuilder {
public:
    // How much master data generate() writes. Codes are stable: article i is printf("A%07d", i),
    // warehouse j printf("%02d", j), price list j printf("L%02d", j), brand j printf("M%02d", j).
    struct Size {
        int articoli = 100;
        int listini = 3;   // price lists; each article has a row in each
        int magazzini = 2; // warehouses; each article has a balance in each
        int clientiFornitori = 20;
        int marche = 12;          // articles use the first ten brands only
        int lottiPerArticolo = 2; // for the lot-managed articles (every fiftieth)
    };

    // Creates the file (which must not exist) with the whole schema.
    explicit ServerDatabaseBuilder(QString fileName);
    ~ServerDatabaseBuilder();
    ServerDatabaseBuilder(const ServerDatabaseBuilder&) = delete;
    ServerDatabaseBuilder& operator=(const ServerDatabaseBuilder&) = delete;

    const QString& fileName() const { return m_fileName; }
    SqliteConnection& db();

    ServerDatabaseBuilder& generate(const Size& size);
    qint64 insert(const QString& table, const QVariantMap& row);
    // A download that lacks the table.
    ServerDatabaseBuilder& dropTable(const QString& table);
    // Runs SQL text of the test's own (a table of another shape, say).
    ServerDatabaseBuilder& execute(const QString& sql);

    // The file, GZip-compressed as the server sends it.
    QByteArray gzipped() const;
    void writeGzipped(const QString& fileName) const;
    static void gzip(QIODevice& source, QIODevice& target);
    static QByteArray gzip(const QByteArray& data);

private:
    QString m_fileName;
    std::shared_ptr<SqliteConnection> m_db;
};
