// Times the upload by the background synchroniser to the fake ERP server on the loopback: 1 000 queued
// documents of two rows each in one pass, then 1 000 queued cash-ins in another; prints the records per
// second of each, with the company database on disk and then in memory (a tmpfs folder). Each is run in
// pairs, first with TZ unset, as the process started before the application pinned its zone, then with
// the zone pinned (SystemTimeZone), and each figure is printed beside that baseline from the same run;
// then disk beside memory, with the zone pinned. Usage: sync [records] (default 1000).

#include "WorkFolder.h"
#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/EventBus.h"
#include "core/SystemTimeZone.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "session/BackgroundSyncronizer.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>
#include <optional>

namespace {
void execute(const char* sql, const QVariantList& values = {}) {
    OVMDatabase::dbEx()->execute(QString::fromLatin1(sql), values);
}

void queueDocuments(int count) {
    execute("INSERT INTO CodiciIVA (codice, descrizione, percentuale) VALUES ('22', 'IVA 22', 22)");
    execute("INSERT INTO Articoli (codice, descrizione, codiceIVA, enabled) VALUES "
            "('00001', 'Viti', '22', -1), ('00002', 'Bulloni', '22', -1)");
    execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO DocT (guid, tipoDoc, causaleMag, dataDoc, serieDoc, numeroDoc, clienteFornitoreKey, "
            "flagCF, clienteFornitore, flagLordo, totaleDoc, flagConfermato, flagInviato, turno) "
            "SELECT printf('guid-%06d', i), 'FT', 'VEN', '2024-03-05 10:15:00', 'A         ', i, 'C00001', "
            "'C', '00001', 0, 30.5, -1, -3, 1 FROM n",
            {count});
    execute("INSERT INTO DocR (idDoc, articolo, descrizione, quantita, prezzo, codiceIVA, percentualeIVA, "
            "flagReso) SELECT id, '00001', 'Viti', 2, 10, '22', 22, 0 FROM DocT "
            "UNION ALL SELECT id, '00002', 'Bulloni', 1, 10.5, '22', 22, -1 FROM DocT");
}

void queueCashIns(int count) {
    execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO IncassiPagamenti (guid, flagCF, clienteFornitore, dataReg, dataDoc, "
            "flagExtra, importoCassa1, flagInviato, flagAnticipo, tipologia, isDDT, turno) "
            "SELECT printf('guid-%06d', i), 'C', '00001', '2024-03-05 10:15:00', "
            "'2024-03-05', 0, i * 1.5, -3, 0, 'N', 0, 1 FROM n",
            {count});
}

int waiting(const QString& table) {
    return OVMDatabase::dbEx()
        ->selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE flagInviato <> -1").arg(table))
        ->toInt();
}

// Queues the records, runs one pass and reports; the records per second, 0 unless every record was sent.
double timePass(const QString& where, const QString& what, const QString& table, void (*queue)(int),
                int count) {
    queue(count);
    // A plain event loop, as the application runs: polling with sleeps would slow the upload it measures.
    QEventLoop loop;
    QObject::connect(&BackgroundSyncronizer::instance(), &BackgroundSyncronizer::passFinished, &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(std::chrono::minutes(10), &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    eventbus().fire(ForceSync{});
    loop.exec();
    const double elapsed = double(timer.nsecsElapsed()) / 1e9;
    const int sent = count - waiting(table);
    const double rate = double(sent) / elapsed;
    say(QStringLiteral("%1: uploaded %2 of %3 %4 in %5 s: %6 records per second")
            .arg(where)
            .arg(sent)
            .arg(count)
            .arg(what)
            .arg(elapsed, 0, 'f', 3)
            .arg(rate, 0, 'f', 1));
    return sent == count ? rate : 0;
}

struct Rates {
    double documents = 0;
    double cashIns = 0;
};

// Both passes with the company database in the folder; none when the synchroniser did not start.
std::optional<Rates> upload(const QString& where, const QString& folder, int count) {
    AppPaths::setRootForTests(folder);
    OVMDatabase::initDb(QStringLiteral("bench"));
    OVMDatabase::open(QStringLiteral("bench"));
    FakeErpServer server;
    ErpTestCompany company(server);
    BackgroundSyncronizer::start();
    std::optional<Rates> rates;
    if (processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); })) {
        rates =
            Rates{timePass(where, QStringLiteral("documents"), QStringLiteral("DocT"), queueDocuments, count),
                  timePass(where, QStringLiteral("cash-ins"), QStringLiteral("IncassiPagamenti"),
                           queueCashIns, count)};
    }
    BackgroundSyncronizer::stop();
    OVMDatabase::close();
    return rates;
}

// The zone as the process found it, TZ unset, or pinned to the system's zone file.
void setZonePinned(bool pinned) {
    qunsetenv("TZ");
    tzset();
    if (pinned)
        SystemTimeZone::pin();
}

// Today's figures (TZ unset) and those with the zone pinned, each pass in a company of its own.
std::optional<std::pair<Rates, Rates>> uploadPair(const QString& where, const QString& folder, int count) {
    std::optional<Rates> rates[2];
    for (const bool pinned : {false, true}) {
        setZonePinned(pinned);
        const QString run =
            QDir(folder).filePath(pinned ? QStringLiteral("pinned") : QStringLiteral("unset"));
        QDir().mkpath(run);
        rates[pinned] = upload(
            where + (pinned ? QStringLiteral(", zone pinned") : QStringLiteral(", TZ unset")), run, count);
        if (!rates[pinned])
            return std::nullopt;
    }
    const auto compare = [&where](const QString& what, double today, double pinned) {
        say(QStringLiteral("%1 %2: %3 records per second with the zone pinned, %4 with TZ unset (%5 times)")
                .arg(what, where)
                .arg(pinned, 0, 'f', 1)
                .arg(today, 0, 'f', 1)
                .arg(today > 0 ? pinned / today : 0, 0, 'f', 2));
    };
    compare(QStringLiteral("Documents"), rates[0]->documents, rates[1]->documents);
    compare(QStringLiteral("Cash-ins"), rates[0]->cashIns, rates[1]->cashIns);
    return std::pair{*rates[0], *rates[1]};
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    QTemporaryDir disk;
    QTemporaryDir memory(QStringLiteral("/dev/shm/orvane-sync-XXXXXX"));
    if (!disk.isValid() || !memory.isValid()) {
        say(QStringLiteral("Failed: no folder on disk or in memory"));
        return 1;
    }
    const auto onDisk = uploadPair(QStringLiteral("on disk"), disk.path(), count);
    const auto inMemory = uploadPair(QStringLiteral("in memory"), memory.path(), count);
    if (!onDisk || !inMemory) {
        say(QStringLiteral("Failed: the synchroniser did not start"));
        return 1;
    }
    const auto compare = [](const QString& what, double disk, double memory) {
        say(QStringLiteral(
                "%1, zone pinned: %2 records per second on disk, %3 in memory (disk at %4 of memory)")
                .arg(what)
                .arg(disk, 0, 'f', 1)
                .arg(memory, 0, 'f', 1)
                .arg(memory > 0 ? disk / memory : 0, 0, 'f', 2));
    };
    compare(QStringLiteral("Documents"), onDisk->second.documents, inMemory->second.documents);
    compare(QStringLiteral("Cash-ins"), onDisk->second.cashIns, inMemory->second.cashIns);
    bool allSent = true;
    for (const Rates& rates : {onDisk->first, onDisk->second, inMemory->first, inMemory->second})
        allSent = allSent && rates.documents > 0 && rates.cashIns > 0;
    return allSent ? 0 : 1;
}
