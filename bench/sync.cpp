// Times the upload by the background synchroniser to the fake ERP server on the loopback: 1 000 queued
// documents of two rows each in one pass, then 1 000 queued cash-ins in another; prints the records per
// second of each. Usage: sync [records] (default 1000).

#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/EventBus.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "session/BackgroundSyncronizer.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
void say(const QString& text) {
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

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

// Queues the records, runs one pass and reports; whether every record was sent.
bool timePass(const QString& what, const QString& table, void (*queue)(int), int count) {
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
    say(QStringLiteral("Uploaded %1 of %2 %3 in %4 s: %5 records per second")
            .arg(sent)
            .arg(count)
            .arg(what)
            .arg(elapsed, 0, 'f', 3)
            .arg(double(sent) / elapsed, 0, 'f', 1));
    return sent == count;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    QTemporaryDir temporary;
    AppPaths::setRootForTests(temporary.path());
    OVMDatabase::initDb(QStringLiteral("bench"));
    OVMDatabase::open(QStringLiteral("bench"));

    FakeErpServer server;
    ErpTestCompany company(server);
    BackgroundSyncronizer::start();
    if (!processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); })) {
        say(QStringLiteral("Failed: the synchroniser did not start"));
        return 1;
    }

    const bool documents =
        timePass(QStringLiteral("documents"), QStringLiteral("DocT"), queueDocuments, count);
    const bool cashIns =
        timePass(QStringLiteral("cash-ins"), QStringLiteral("IncassiPagamenti"), queueCashIns, count);
    BackgroundSyncronizer::stop();
    OVMDatabase::close();
    return documents && cashIns ? 0 : 1;
}
