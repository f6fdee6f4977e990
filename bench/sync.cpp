// Times the upload of 1 000 queued cash-ins by the background synchroniser to the fake ERP server on the
// loopback, in one pass; prints the records per second. Usage: sync [records] (default 1000).

#include "api/BackgroundSyncronizer.h"
#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/EventBus.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {
void say(const QString& text) {
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

void queueCashIns(int count) {
    OVMDatabase::dbEx()->execute(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                       "INSERT INTO IncassiPagamenti (guid, flagCF, clienteFornitore, dataReg, dataDoc, "
                       "flagExtra, importoCassa1, flagInviato, flagAnticipo, tipologia, isDDT, turno) "
                       "SELECT printf('guid-%06d', i), 'C', '00001', '2024-03-05 10:15:00', "
                       "'2024-03-05', 0, i * 1.5, -3, 0, 'N', 0, 1 FROM n"),
        {count});
}

int waiting() {
    return OVMDatabase::dbEx()
        ->selectValue(QStringLiteral("SELECT COUNT(*) FROM IncassiPagamenti WHERE flagInviato <> -1"))
        ->toInt();
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    QTemporaryDir temporary;
    AppPaths::setRootForTests(temporary.path());
    OVMDatabase::initDb(QStringLiteral("bench"));
    OVMDatabase::open(QStringLiteral("bench"));
    queueCashIns(count);

    FakeErpServer server;
    ErpTestCompany company(server);
    auto& synchroniser = BackgroundSyncronizer::instance();
    bool finished = false;
    QObject::connect(&synchroniser, &BackgroundSyncronizer::passFinished, [&finished] { finished = true; });
    BackgroundSyncronizer::start();
    if (!processEventsUntil([&] { return synchroniser.isReady(); })) {
        say(QStringLiteral("Failed: the synchroniser did not start"));
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    eventbus().fire(ForceSync{});
    processEventsUntil([&] { return finished; }, std::chrono::minutes(10));
    const double elapsed = double(timer.nsecsElapsed()) / 1e9;
    BackgroundSyncronizer::stop();

    const int left = waiting();
    say(QStringLiteral("Uploaded %1 of %2 cash-ins in %3 s: %4 records per second")
            .arg(count - left)
            .arg(count)
            .arg(elapsed, 0, 'f', 3)
            .arg(double(count - left) / elapsed, 0, 'f', 1));
    OVMDatabase::close();
    return left == 0 ? 0 : 1;
}
