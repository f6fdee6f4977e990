#include "data/OVMDatabase.h"

#include "core/AppErrors.h"
#include "core/AppPaths.h"
#include "data/DatabaseMigration.h"
#include "data/DatabaseWriteAccess.h"
#include "data/SqliteConnection.h"
#include "data/SqliteError.h"
#include "data/SqliteTransaction.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {
std::shared_ptr<SqliteConnection>& currentConnection() {
    static std::shared_ptr<SqliteConnection> connection;
    return connection;
}

std::optional<QString>& currentRefusal() {
    static std::optional<QString> refusal;
    return refusal;
}

const QString sqliteSuffix = QStringLiteral(".sqlite");
const QString dbFolder = QStringLiteral("db");

// A system-wide install cannot write beside its program; a portable one can.
bool canWriteIn(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("write-probe-XXXXXX")));
    return probe.open();
}
} // namespace

QString OVMDatabase::dbPath() {
    const QString programDir = AppPaths::executableDir();
    return QDir(canWriteIn(programDir) ? programDir : AppPaths::appDataDir()).filePath(dbFolder);
}

QString OVMDatabase::databaseFilename(const QString& name) {
    return QDir(dbPath()).filePath(name + sqliteSuffix);
}

QString OVMDatabase::initDb(const QString& name) {
    if (!QDir().mkpath(dbPath()))
        qDebug().noquote() << "Cannot create the folder" << dbPath();
    return databaseFilename(name);
}

bool OVMDatabase::open(const QString& name) {
    close();
    currentConnection().reset();
    currentRefusal().reset();
    return openFile(initDb(name));
}

bool OVMDatabase::openFile(const QString& fileName) {
    DatabaseWriteAccess::repairCompanions(fileName);
    std::shared_ptr<SqliteConnection> connection;
    try {
        connection = SqliteConnection::open(fileName);
    } catch (const SqliteError& error) {
        qDebug().noquote() << error.what();
        throw DatabaseInvalidError();
    }
    try {
        // SQLite takes a page size only before the first table is made: a new file gets it here.
        connection->executePragma(QStringLiteral("pragma page_size = 32768"));
        migrate(*connection);
        ensureIndexes(*connection);
    } catch (...) {
        connection->close();
        throw;
    }
    setPragmas(*connection);
    currentRefusal() = DatabaseWriteAccess::refusal(*connection);
    currentConnection() = connection;
    return connection->isOpen();
}

std::optional<QString> OVMDatabase::writeRefusal() {
    return currentRefusal();
}

bool OVMDatabase::retryWriting() {
    const std::shared_ptr<SqliteConnection> connection = currentConnection();
    if (!connection || !connection->isOpen())
        return false;
    if (!currentRefusal())
        return true;
    const QString fileName = connection->fileName();
    DatabaseWriteAccess::repairCompanions(fileName);
    if (!DatabaseWriteAccess::filesWritable(fileName))
        return false;
    // Closed first: SQLite shares a file's index ("-shm") between the connections of a process, and the new
    // one would take it read-only as the old one has it. A connection that could not write holds no
    // transaction, so nothing is cut short.
    close();
    return openFile(fileName) && !currentRefusal();
}

void OVMDatabase::migrate(SqliteConnection& connection) {
    const int fileVersion = connection.userVersion();
    if (fileVersion == version)
        return;
    auto transaction = connection.beginTransaction(SqliteConnection::TransactionKind::Exclusive);
    if (fileVersion < version)
        DatabaseMigration::upgradeDb(*transaction, fileVersion, version);
    connection.setUserVersion(version);
    transaction->commit();
}

void OVMDatabase::setPragmas(SqliteConnection& connection) {
    connection.executePragma(QStringLiteral("PRAGMA foreign_keys = ON"));
    connection.executePragma(QStringLiteral("pragma mmap_size = 30000000000"));
    connection.executePragma(QStringLiteral("pragma temp_store = memory"));
    // Reads outside a transaction then see the last commit and never wait for a long write (a merge).
    connection.executePragma(QStringLiteral("PRAGMA journal_mode = WAL"));
    // Each commit is on disk before it returns: a power cut loses no confirmed document.
    connection.executePragma(QStringLiteral("PRAGMA synchronous = FULL"));
}

// Indexes the queries need beyond those of the migration scripts; files made before them get them here,
// the schema version unchanged.
void OVMDatabase::ensureIndexes(SqliteConnection& connection) {
    // The catalogue pages in description and code order.
    connection.executeScript(
        QStringLiteral("CREATE INDEX IF NOT EXISTS Articoli_Descrizione ON Articoli (descrizione, codice)"));
    // Each catalogue row names its supplier by kind and code; without this SQLite builds a throwaway index
    // over every party for each page.
    connection.executeScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ClientiFornitori_FlagCFCodice ON ClientiFornitori (flagCF, codice)"));
}

void OVMDatabase::close() {
    if (currentConnection())
        currentConnection()->close();
}

void OVMDatabase::deleteDatabase(const QString& name) {
    close();
    const QDir folder(dbPath());
    if (!folder.exists())
        return;
    const QString prefix = name + sqliteSuffix;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.fileName().startsWith(prefix) && !QFile::remove(entry.absoluteFilePath()))
            qDebug().noquote() << "Cannot delete" << entry.absoluteFilePath();
    }
}

std::shared_ptr<SqliteConnection> OVMDatabase::db() {
    return currentConnection();
}

std::shared_ptr<SqliteConnection> OVMDatabase::dbEx() {
    if (!currentConnection())
        throw DatabaseInvalidError();
    return currentConnection();
}

void OVMDatabase::resetForTests() {
    close();
    currentConnection().reset();
    currentRefusal().reset();
}
