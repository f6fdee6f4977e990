// Times the merge of a large downloaded company database and its decompression, next to the sqlite3
// command-line tool running the same statements on copies of the same two files and to `gzip -dc`. Both
// merges start from one file, the local database as the application leaves it once opened (its own indexes
// and WAL mode); each round runs both, in turns, and the lowest and highest of the rounds are printed.
// Usage: merge [work folder (default: a temporary one)] [rounds (default 3)].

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
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// The name ties three steps together: initDb gives the path that buildLocal fills, and the later
// open calls must use the same name to work on that file.
const QString companyName = QStringLiteral("bench");

// Both databases are generated with these counts, so the local one overlaps the download fully.
// The 200000 articles appear again as a plain number in the movement rows of buildLocal; change
// the two together.
const ServerDatabaseBuilder::Size size{
    .articoli = 200000, .listini = 5, .magazzini = 1, .clientiFornitori = 20000, .marche = 40};

// Uses a steady timer rather than the time of day. Work that throws passes its exception on and
// gives no time.
double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// CPU seconds of this process (its threads together) or of its ended children.
double cpuSeconds(int who) {
    // The figures are running totals since the start, so callers subtract a reading taken before
    // the work. For children only those already waited for are counted, which is why the second
    // reading comes after the process has ended.
    rusage usage{};
    getrusage(who, &usage);
    const auto of = [](const timeval& t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    // User and kernel time are added, so the cost of file reads and writes inside the system
    // counts too.
    return of(usage.ru_utime) + of(usage.ru_stime);
}

// The wall and CPU time of a run.
struct Times {
    double wall = 0, cpu = 0;
};

// The local database after an earlier full download, with documents made on the device since.
void buildLocal(const QString& fileName) {
    ServerDatabaseBuilder local(fileName);
    local.generate(size);
    // Every fourth document has flagInviato -1, so 500 of 2000, and the rest 0. The 10000
    // movements give each document five rows: document 1 gets i = 2000, 4000 up to 10000. The step
    // of 37 shares no factor with 200000, so each movement has a different article: i = 1 gives
    // A0000038 and i = 10000 gives A0170001.
    local.execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO DocT (id, flagInviato) SELECT i, CASE WHEN i % 4 = 0 THEN -1 ELSE 0 END FROM n; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO MovArt (idDoc, articolo, magazzino, tipoSaldo, tipoMov, tipoOper, quantita, lotto) "
        "SELECT 1 + i % 2000, printf('A%07d', 1 + (i * 37) % 200000), '01', 'Q', "
        "CASE i % 3 WHEN 0 THEN 'S' WHEN 1 THEN 'C' ELSE 'I' END, 1, 1 + i % 5, 'LT001' FROM n;"));
}

void copyFile(const QString& from, const QString& to) {
    // QFile::copy refuses to overwrite, so an existing target has to go first; a target that does
    // not exist is no error here.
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
        // The plan is asked of a real connection with the server copy attached under the schema
        // name that the script also uses. The inner block ends the connection's use before the
        // tool opens the same file.
        const auto connection = SqliteConnection::open(localCopy);
        connection->execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(DatabaseMerge::downloadSchema),
                            {serverCopy});
        for (const DatabaseMerge::Statement& statement :
             DatabaseMerge::plan(*connection, DatabaseMerge::Mode::Full))
            statements << statement.sql;
        connection->execute(QStringLiteral("DETACH DATABASE %1").arg(DatabaseMerge::downloadSchema));
    }
    // COMMIT has to precede DETACH, as SQLite does not detach a database while a transaction is
    // using it.
    statements << QStringLiteral("COMMIT")
               << QStringLiteral("DETACH DATABASE %1").arg(DatabaseMerge::downloadSchema);
    QFile script(scriptFile);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Cannot write the script");
    // The separator goes between statements only, so the last one gets its own semicolon. The
    // temporary stream flushes when this line ends, before the file is closed.
    QTextStream(&script) << statements.join(QStringLiteral(";\n")) << ";\n";
}

// Copies the file over the database file, leaving no log of an earlier run beside it.
void restore(const QString& from, const QString& database) {
    // SQLite would pair a leftover log with the new file, although it belongs to the old contents.
    // No connection to the database may be open when this runs.
    for (const char* suffix : {"-wal", "-shm"})
        QFile::remove(database + QLatin1String(suffix));
    copyFile(from, database);
}

// Runs a program to its end and gives its wall time, process start included. A crash or a nonzero
// exit code throws with the program's error output, so a failed run never enters the ranges.
double runProcess(const QString& program, const QStringList& arguments, const QString& input,
                  const QString& output) {
    QProcess process;
    process.setStandardInputFile(input);
    // Without an output file the output stays in the QProcess buffer. A given file is truncated,
    // so the result of an earlier round needs no removal.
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

struct Range {
    // The starting values lie so that the first time added replaces both; this holds for values
    // that are not negative.
    double low = 1e300, high = 0;
    void add(double value) {
        low = std::min(low, value);
        high = std::max(high, value);
    }
    QString text(int decimals) const {
        return QStringLiteral("%1-%2").arg(low, 0, 'f', decimals).arg(high, 0, 'f', decimals);
    }
};

// The times of each round, ours and the baseline's, and their ratios.
struct Rounds {
    // The ratio is taken within each round, not from the two ranges. Rounds of 2 s against 4 s and
    // 3 s against 3 s give 0.500-1.000.
    Range ours, theirs, ratio;
    void add(double our, double their) {
        ours.add(our);
        theirs.add(their);
        ratio.add(our / their);
    }
};

// The target is judged by the worst round: ratios of 0.950-1.050 against 1.00 print no "met". The
// outcome is only printed and does not change the exit code.
void report(const QString& what, const Rounds& rounds, const QString& baseline, double target) {
    say(QStringLiteral("%1: ours %2 s, %3 %4 s, ratio %5 (target <= %6)%7")
            .arg(what, rounds.ours.text(3), baseline, rounds.theirs.text(3), rounds.ratio.text(3))
            .arg(target, 0, 'f', 2)
            .arg(rounds.ratio.high <= target ? QStringLiteral(": met") : QString()));
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Must come before initDb, since it sets the root that application paths are built from.
    const WorkFolder folder(argc, argv);
    // Text that is not a number converts to 0, so "abc" and "0" both give one round. The count is
    // the second argument, so it can only be given together with a folder.
    const int roundCount = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    const QString work = folder.path();
    const QDir dir(work);
    try {
        const QString serverFile = dir.filePath(QStringLiteral("server.sqlite"));
        const QString gzFile = dir.filePath(QStringLiteral("server.sqlite.gz"));
        const QString localFile = OVMDatabase::initDb(companyName);
        // A named work folder may still hold the files of an earlier run.
        for (const QString& file : {serverFile, gzFile, localFile})
            QFile::remove(file);
        say(QStringLiteral("Building the server database (%1 articles, %2 price rows, %3 balances)...")
                .arg(size.articoli)
                .arg(size.articoli * size.listini)
                .arg(size.articoli * size.magazzini));
        ServerDatabaseBuilder(serverFile).generate(size).writeGzipped(gzFile);
        say(QStringLiteral("Building the local database..."));
        buildLocal(localFile);
        // The file both merges start from: the application adds its indexes and WAL mode on opening.
        OVMDatabase::open(companyName);
        // Closing comes before the copy because copyFile takes the main file alone; SQLite moves
        // the log into it when the last connection closes.
        OVMDatabase::close();
        const QString startFile = dir.filePath(QStringLiteral("start.sqlite"));
        copyFile(localFile, startFile);

        QFile gz(gzFile);
        if (!gz.open(QIODevice::ReadOnly))
            throw std::runtime_error("Cannot read the compressed database");
        // Read once, outside the timing. Our decompression is timed from these bytes, while gzip
        // gets the file as its standard input.
        const QByteArray compressed = gz.readAll();
        const QString ourDecompressed = dir.filePath(QStringLiteral("ours.sqlite"));
        const QString gzipDecompressed = dir.filePath(QStringLiteral("gzip.sqlite"));
        const QString download = dir.filePath(QStringLiteral("download.sqlite"));
        const QString localCopy = dir.filePath(QStringLiteral("cli-local.sqlite"));
        const QString serverCopy = dir.filePath(QStringLiteral("cli-server.sqlite"));
        const QString script = dir.filePath(QStringLiteral("merge.sql"));
        // One script serves all rounds: it is planned on the same starting state that each round
        // restores.
        restore(startFile, localCopy);
        copyFile(serverFile, serverCopy);
        writeCliScript(localCopy, serverCopy, script);

        Rounds inflate, merge, mergeCpu;
        for (int round = 0; round < roundCount; ++round) {
            QFile::remove(ourDecompressed);
            const double ourInflate =
                seconds([&] { GzipDecoder::decompressToFile(compressed, ourDecompressed); });
            // Our time is already stored in a variable because C++ leaves the order of evaluating
            // arguments open, and the two runs must not depend on it.
            inflate.add(ourInflate, runProcess(QStringLiteral("gzip"), {QStringLiteral("-dc")}, gzFile,
                                               gzipDecompressed));

            // Both sides' files in place and written out before either runs.
            restore(startFile, localFile);
            // Each merge gets the output of its own side's decompression, as a new copy in every
            // round, so that nothing an earlier merge did to its input carries over.
            copyFile(ourDecompressed, download);
            restore(startFile, localCopy);
            copyFile(gzipDecompressed, serverCopy);
            ::sync();
            // Opening and closing the database stay outside both the wall and the CPU time. The
            // close also frees the local file, which the next round replaces.
            const auto ours = [&] {
                OVMDatabase::open(companyName);
                Times times;
                const double cpu = cpuSeconds(RUSAGE_SELF);
                times.wall = seconds([&] {
                    // The merge is a coroutine; waitFor keeps the event loop running until it has
                    // finished, so the time covers all of it.
                    QCoro::waitFor(DatabaseUpdater::mergeDownloadedFile(download, DatabaseMerge::Mode::Full));
                });
                times.cpu = cpuSeconds(RUSAGE_SELF) - cpu;
                OVMDatabase::close();
                return times;
            };
            const auto cli = [&] {
                Times times;
                // This total already holds the gzip runs and the merges of earlier rounds, hence
                // the difference.
                const double cpu = cpuSeconds(RUSAGE_CHILDREN);
                // With -bail the tool stops at the first failing statement and exits with an
                // error, which runProcess turns into an exception. Otherwise it would go on, and a
                // partly failed merge would be timed.
                times.wall = runProcess(QStringLiteral("sqlite3"),
                                        {QStringLiteral("-batch"), QStringLiteral("-bail"), localCopy},
                                        script, QString());
                times.cpu = cpuSeconds(RUSAGE_CHILDREN) - cpu;
                return times;
            };
            // In turns, so that neither side always runs on a warmer machine.
            const Times first = round % 2 == 0 ? ours() : cli();
            const Times second = round % 2 == 0 ? cli() : ours();
            // Puts the results back under their side: in round 0 ours ran first, in round 1 the
            // tool did. With the default three rounds ours goes first twice.
            const Times ourMerge = round % 2 == 0 ? first : second;
            const Times cliMerge = round % 2 == 0 ? second : first;
            say(QStringLiteral("Round %1: merge ours %2 s (CPU %3 s), sqlite3 %4 s (CPU %5 s)")
                    .arg(round + 1)
                    .arg(ourMerge.wall, 0, 'f', 3)
                    .arg(ourMerge.cpu, 0, 'f', 3)
                    .arg(cliMerge.wall, 0, 'f', 3)
                    .arg(cliMerge.cpu, 0, 'f', 3));
            merge.add(ourMerge.wall, cliMerge.wall);
            mergeCpu.add(ourMerge.cpu, cliMerge.cpu);
        }

        report(QStringLiteral("Merge"), merge, QStringLiteral("sqlite3"), 1.0);
        report(QStringLiteral("Merge, CPU time"), mergeCpu, QStringLiteral("sqlite3"), 1.0);
        report(QStringLiteral("Decompression"), inflate, QStringLiteral("gzip -dc"), 1.2);
        say(QStringLiteral("Compressed %1 MB, decompressed %2 MB")
                .arg(double(compressed.size()) / 1e6, 0, 'f', 1)
                .arg(double(QFileInfo(ourDecompressed).size()) / 1e6, 0, 'f', 1));
    } catch (const std::exception& error) {
        say(QStringLiteral("Failed: %1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
    return 0;
}
