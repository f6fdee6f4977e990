// Times the merge of a large downloaded company database and its decompression, next to the sqlite3
// command-line tool running the same statements on copies of the same two files and to `gzip -dc`.
// One run; prints the times and their ratios. Usage: merge [work folder] (default: a temporary one).

#include "WorkFolder.h"
#include "data/DatabaseMerge.h"
#include "data/GzipDecoder.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "session/DatabaseUpdater.h"
#include "support/ServerDatabaseBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {
const QString companyName = QStringLiteral("bench");

const ServerDatabaseBuilder::Size size{
    .articoli = 200000, .listini = 5, .magazzini = 1, .clientiFornitori = 20000, .marche = 40};

double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The local database after an earlier full download, with documents made on the device since.
void buildLocal(const QString& fileName) {
    ServerDatabaseBuilder local(fileName);
    local.generate(size);
    local.execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO DocT (id, flagInviato) SELECT i, CASE WHEN i % 4 = 0 THEN -1 ELSE 0 END FROM n; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO MovArt (idDoc, articolo, magazzino, tipoSaldo, tipoMov, tipoOper, quantita, lotto) "
        "SELECT 1 + i % 2000, printf('A%07d', 1 + (i * 37) % 200000), '01', 'Q', "
        "CASE i % 3 WHEN 0 THEN 'S' WHEN 1 THEN 'C' ELSE 'I' END, 1, 1 + i % 5, 'LT001' FROM n;"));
}

void copyFile(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error(qPrintable(QStringLiteral("Cannot copy %1").arg(from)));
}

// The statements our merge runs, as a script for the command-line tool.
void writeCliScript(const QString& localCopy, const QString& serverCopy, const QString& scriptFile) {
    QStringList statements = {QStringLiteral("PRAGMA foreign_keys = ON"),
                              QStringLiteral("pragma mmap_size = 30000000000"),
                              QStringLiteral("pragma page_size = 32768"),
                              QStringLiteral("pragma temp_store = memory"),
                              QStringLiteral("ATTACH DATABASE '%1' AS %2")
                                  .arg(QString(serverCopy).replace(QLatin1Char('\''), QStringLiteral("''")),
                                       DatabaseMerge::downloadSchema),
                              QStringLiteral("BEGIN IMMEDIATE")};
    {
        const auto connection = SqliteConnection::open(localCopy);
        connection->execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(DatabaseMerge::downloadSchema),
                            {serverCopy});
        for (const DatabaseMerge::Statement& statement :
             DatabaseMerge::plan(*connection, DatabaseMerge::Mode::Full))
            statements << statement.sql;
        connection->execute(QStringLiteral("DETACH DATABASE %1").arg(DatabaseMerge::downloadSchema));
    }
    statements << QStringLiteral("COMMIT")
               << QStringLiteral("DETACH DATABASE %1").arg(DatabaseMerge::downloadSchema);
    QFile script(scriptFile);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Cannot write the script");
    QTextStream(&script) << statements.join(QStringLiteral(";\n")) << ";\n";
}

double runProcess(const QString& program, const QStringList& arguments, const QString& input,
                  const QString& output) {
    QProcess process;
    process.setStandardInputFile(input);
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    const double elapsed = seconds([&] {
        process.start(program, arguments);
        process.waitForFinished(-1);
    });
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(qPrintable(
            QStringLiteral("%1 failed: %2").arg(program, QString::fromUtf8(process.readAllStandardError()))));
    return elapsed;
}

void report(const QString& what, double ours, const QString& baseline, double theirs, double target) {
    say(QStringLiteral("%1: ours %2 s, %3 %4 s, ratio %5 (target <= %6)")
            .arg(what)
            .arg(ours, 0, 'f', 3)
            .arg(baseline)
            .arg(theirs, 0, 'f', 3)
            .arg(ours / theirs, 0, 'f', 3)
            .arg(target, 0, 'f', 2));
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const WorkFolder folder(argc, argv);
    const QString work = folder.path();
    const QDir dir(work);
    try {
        const QString serverFile = dir.filePath(QStringLiteral("server.sqlite"));
        const QString gzFile = dir.filePath(QStringLiteral("server.sqlite.gz"));
        const QString localFile = OVMDatabase::initDb(companyName);
        for (const QString& file : {serverFile, gzFile, localFile})
            QFile::remove(file);
        say(QStringLiteral("Building the server database (%1 articles, %2 price rows, %3 balances)...")
                .arg(size.articoli)
                .arg(size.articoli * size.listini)
                .arg(size.articoli * size.magazzini));
        ServerDatabaseBuilder(serverFile).generate(size).writeGzipped(gzFile);
        say(QStringLiteral("Building the local database..."));
        buildLocal(localFile);

        QFile gz(gzFile);
        if (!gz.open(QIODevice::ReadOnly))
            throw std::runtime_error("Cannot read the compressed database");
        const QByteArray compressed = gz.readAll();
        const QString ourDecompressed = dir.filePath(QStringLiteral("ours.sqlite"));
        QFile::remove(ourDecompressed);
        const double ourInflate =
            seconds([&] { GzipDecoder::decompressToFile(compressed, ourDecompressed); });
        const QString gzipDecompressed = dir.filePath(QStringLiteral("gzip.sqlite"));
        const double gzipInflate =
            runProcess(QStringLiteral("gzip"), {QStringLiteral("-dc")}, gzFile, gzipDecompressed);

        const QString localCopy = dir.filePath(QStringLiteral("cli-local.sqlite"));
        const QString serverCopy = dir.filePath(QStringLiteral("cli-server.sqlite"));
        const QString script = dir.filePath(QStringLiteral("merge.sql"));
        copyFile(localFile, localCopy);
        copyFile(gzipDecompressed, serverCopy);
        writeCliScript(localCopy, serverCopy, script);

        OVMDatabase::open(companyName);
        const double ourMerge = seconds([&] {
            QCoro::waitFor(DatabaseUpdater::mergeDownloadedFile(ourDecompressed, DatabaseMerge::Mode::Full));
        });
        OVMDatabase::close();
        const double cliMerge =
            runProcess(QStringLiteral("sqlite3"),
                       {QStringLiteral("-batch"), QStringLiteral("-bail"), localCopy}, script, QString());

        report(QStringLiteral("Merge"), ourMerge, QStringLiteral("sqlite3"), cliMerge, 1.15);
        report(QStringLiteral("Decompression"), ourInflate, QStringLiteral("gzip -dc"), gzipInflate, 1.2);
        say(QStringLiteral("Compressed %1 MB, decompressed %2 MB")
                .arg(double(compressed.size()) / 1e6, 0, 'f', 1)
                .arg(double(QFileInfo(ourDecompressed).size()) / 1e6, 0, 'f', 1));
    } catch (const std::exception& error) {
        say(QStringLiteral("Failed: %1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
    return 0;
}
