// Measures how long the interface thread stops answering while the synchroniser makes one pass, how soon
// the pass's first upload leaves and how long the pass takes, with 1 000 documents of 20 rows, one stock
// count of 5 000 rows and 1 000 cash-ins waiting: once with the server taking every record, once with it
// refusing every document. A 1 ms timer on the main thread keeps the longest gap between its ticks; the
// server answers from a thread of its own, as a real one answers from elsewhere. Each scenario runs in a
// company of its own. First the timer runs 10 s alone, which shows what the machine's other load makes of
// it.
//
// Usage: sync_stall [--baseline BINARY] [--runs N]
// Alone it measures both scenarios once and prints a line for each. With --baseline, BINARY is this
// benchmark built from another commit: it and this build run N times each (default 3), in turn, each run
// in a process of its own, and the median of each figure is printed beside the baseline's.

#include "CatalogueCompany.h"
#include "WorkFolder.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "session/BackgroundSyncronizer.h"
#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ParamsFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {
constexpr int documents = 1000;
constexpr int rowsPerDocument = 20;
constexpr int countRows = 5000;
constexpr int cashIns = 1000;
constexpr int articles = 2000;
constexpr int records = documents + 1 + cashIns;

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The records waiting: confirmed invoices whose rows name the catalogue's articles, one count of the
// warehouse, and cash-ins each settling one open item.
void queueRecords(SqliteConnection& db) {
    auto transaction = db.beginTransaction();
    transaction->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO DocT (guid, tipoDoc, causaleMag, dataDoc, serieDoc, numeroDoc, clienteFornitoreKey, "
        "flagCF, clienteFornitore, flagLordo, totaleDoc, flagConfermato, flagInviato, turno) "
        "SELECT printf('doc-%06d', i), 'FT', 'VEN', '2024-03-05 10:15:00', 'A         ', i, 'C00001', 'C', "
        "'00001', 0, 30.5, -1, -3, 1 FROM n",
        {documents});
    transaction->execute(
        "WITH RECURSIVE r(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM r WHERE j < ? - 1) "
        "INSERT INTO DocR (idDoc, articolo, descrizione, quantita, prezzo, sconto1, codiceIVA, "
        "percentualeIVA, flagReso) "
        "SELECT D.id, printf('A%07d', 1 + (D.id * 20 + r.j) % ?), 'Articolo', 1 + r.j % 3, 9.5, 5, '22', 22, "
        "0 FROM DocT D CROSS JOIN r ORDER BY D.id, r.j",
        {rowsPerDocument, articles});
    const qint64 count = transaction->insert(
        "INSERT INTO InvT (guid, data, descrizione, magazzino, utente, flagInviato) VALUES "
        "('count-1', '2024-03-05 14:07:09', 'Magazzino intero', 'M1', 7, -3)");
    transaction->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO InvR (idInv, codiceArticolo, barcode, descrizione, quantita) "
        "SELECT ?, printf('A%07d', 1 + i % ?), printf('8%012d', i), 'Articolo', i % 9 FROM n",
        {countRows, count, articles});
    transaction->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO IncassiPagamenti (guid, flagCF, clienteFornitore, dataReg, dataDoc, flagExtra, "
        "importoCassa1, flagInviato, flagAnticipo, tipologia, isDDT, turno) "
        "SELECT printf('cash-%06d', i), 'C', '00001', '2024-03-05 10:15:00', '2024-03-05', 0, i * 1.5, "
        "-3, 0, 'N', 0, 1 FROM n",
        {cashIns});
    transaction->execute(
        "INSERT INTO Scadenze (local, serialeScad, numeroScad, tipo, flagCF, clienteFornitore, dataScad, "
        "tipoDoc, importo, dataDoc, serieDoc, numeroDoc) "
        "SELECT -1, printf('%010d', id), 1, 'P', 'C', '00001', '2024-03-05', 'FT', importoCassa1, "
        "'2024-03-01', 'A         ', id FROM IncassiPagamenti");
    transaction->commit();
    db.executeScript("ANALYZE; PRAGMA wal_checkpoint(TRUNCATE)");
}

// The fake ERP server on a thread of its own. Notes when the first upload of a pass reaches it.
class ServerThread {
public:
    ServerThread() {
        m_thread.start();
        m_home.moveToThread(&m_thread);
        onServer([this] {
            m_server = std::make_unique<FakeErpServer>();
            QObject::connect(m_server.get(), &TestHttpPeer::requestReceived, &m_home,
                             [this](const TestHttpPeer::Request& request) {
                                 qint64 none = 0;
                                 if (request.path.endsWith(QLatin1String("/send")))
                                     m_firstUploadNs.compare_exchange_strong(none, steadyNs());
                             });
        });
    }
    ~ServerThread() {
        onServer([this, home = QThread::currentThread()] {
            m_server.reset();
            m_home.moveToThread(home);
        });
        m_thread.quit();
        m_thread.wait();
    }

    const FakeErpServer& server() const { return *m_server; }
    void refuseDocuments() {
        onServer([this] {
            m_server->failWithStatus("/documento/send", 500, R"({"error_msg": "Documento rifiutato"})");
        });
    }
    // When the first upload since the last call arrived, in steadyNs time; 0 when none did.
    qint64 takeFirstUploadNs() { return m_firstUploadNs.exchange(0); }

private:
    template <typename Work> void onServer(Work work) {
        QMetaObject::invokeMethod(&m_home, std::move(work), Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    QObject m_home;
    std::unique_ptr<FakeErpServer> m_server;
    std::atomic<qint64> m_firstUploadNs = 0;
};

// Keeps the longest time between two ticks of a 1 ms timer on the main thread.
class StallMeter {
public:
    StallMeter() {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double now = double(m_clock.nsecsElapsed()) / 1e6;
            m_longestMs = std::max(m_longestMs, now - m_lastMs);
            m_lastMs = now;
        });
    }
    void start() {
        m_longestMs = 0;
        m_lastMs = 0;
        m_clock.start();
        m_timer.start();
    }
    double stop() {
        m_timer.stop();
        return std::max(m_longestMs, double(m_clock.nsecsElapsed()) / 1e6 - m_lastMs);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_lastMs = 0;
    double m_longestMs = 0;
};

struct Figures {
    double stallMs = 0;
    double firstUploadMs = 0;
    double passS = 0;
    int uploaded = 0;
};

int waitingRecords(SqliteConnection& db) {
    int waiting = 0;
    for (const char* table : {"DocT", "InvT", "IncassiPagamenti"})
        waiting +=
            db.selectValue(
                  QStringLiteral("SELECT COUNT(*) FROM %1 WHERE flagInviato <> -1").arg(QLatin1String(table)))
                ->toInt();
    return waiting;
}

std::optional<Figures> measure(bool refuse) {
    CompanyDbFixture company(refuse ? QStringLiteral("refused") : QStringLiteral("taken"));
    ParamsFixture params(company);
    params.insertRow(ParamsFixture::rights({{"articoli_hide_saldimag", true}}),
                     {{"magazzinoDef", "M1"}, {"listinoDef", "L1"}});
    if (!waitForTask(Params::openParams()))
        return std::nullopt;
    fillCatalogue(company.db(), articles, {1, 1, 100, 0});
    queueRecords(company.db());
    ServerThread server;
    ErpTestCompany erp(server.server());
    if (refuse)
        server.refuseDocuments();
    BackgroundSyncronizer::start();
    if (!processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); })) {
        BackgroundSyncronizer::stop();
        return std::nullopt;
    }
    // A plain event loop, as the application runs.
    QEventLoop loop;
    QObject::connect(&BackgroundSyncronizer::instance(), &BackgroundSyncronizer::passFinished, &loop,
                     &QEventLoop::quit);
    QTimer::singleShot(std::chrono::minutes(10), &loop, &QEventLoop::quit);
    StallMeter meter;
    server.takeFirstUploadNs();
    meter.start();
    const qint64 startNs = steadyNs();
    eventbus().fire(ForceSync{});
    loop.exec();
    Figures figures;
    figures.passS = double(steadyNs() - startNs) / 1e9;
    figures.stallMs = meter.stop();
    const qint64 firstNs = server.takeFirstUploadNs();
    figures.firstUploadMs = firstNs > 0 ? double(firstNs - startNs) / 1e6 : -1;
    figures.uploaded = records - waitingRecords(company.db());
    BackgroundSyncronizer::stop();
    return figures;
}

const char* scenarioName(bool refuse) {
    return refuse ? "server refusing every document" : "server taking every record";
}

QString line(bool refuse, const Figures& figures) {
    return QStringLiteral("%1: longest stall %2 ms, first upload after %3 ms, pass %4 s, uploaded %5 of %6")
        .arg(QLatin1String(scenarioName(refuse)))
        .arg(figures.stallMs, 0, 'f', 1)
        .arg(figures.firstUploadMs, 0, 'f', 1)
        .arg(figures.passS, 0, 'f', 2)
        .arg(figures.uploaded)
        .arg(records);
}

// The timer alone, before the passes: what the machine's other load makes of it.
constexpr int idleSeconds = 10;

double idleStallMs() {
    StallMeter meter;
    meter.start();
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(idleSeconds), &loop, &QEventLoop::quit);
    loop.exec();
    return meter.stop();
}

QString idleLine(double stallMs) {
    return QStringLiteral("no pass, the timer alone for %1 s: longest stall %2 ms")
        .arg(idleSeconds)
        .arg(stallMs, 0, 'f', 1);
}

// What one run of a build printed.
struct Run {
    double idleStallMs = 0;
    std::map<bool, Figures> passes;
};

// Runs a build of this benchmark alone and reads its lines back.
std::optional<Run> runAlone(const QString& binary) {
    QProcess process;
    // The application's debug lines (each refused upload) would bury the figures.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("default.debug=false"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(binary, {});
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitCode() != 0)
        return std::nullopt;
    static const QRegularExpression pattern(
        QStringLiteral("^(.*): longest stall ([-0-9.]+) ms, first upload after ([-0-9.]+) ms, pass ([0-9.]+) "
                       "s, uploaded ([0-9]+) of"));
    static const QRegularExpression idle(QStringLiteral("^no pass.*: longest stall ([0-9.]+) ms"));
    Run run;
    for (const QString& text : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (const QRegularExpressionMatch match = idle.match(text); match.hasMatch())
            run.idleStallMs = match.captured(1).toDouble();
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            continue;
        const bool refuse = match.captured(1) == QLatin1String(scenarioName(true));
        run.passes[refuse] = {match.captured(2).toDouble(), match.captured(3).toDouble(),
                              match.captured(4).toDouble(), match.captured(5).toInt()};
    }
    if (run.passes.size() != 2)
        return std::nullopt;
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int compare(const QString& self, const QString& baseline, int runs) {
    // Figures by build (0 the baseline, 1 this one) and scenario, one a run.
    std::map<int, std::map<bool, std::vector<Figures>>> all;
    std::vector<double> idle[2];
    for (int run = 0; run < runs; ++run)
        for (const int build : {0, 1}) {
            const std::optional<Run> measured = runAlone(build == 0 ? baseline : self);
            if (!measured) {
                say(QStringLiteral("Failed: a run of %1 did not end well").arg(build == 0 ? baseline : self));
                return 1;
            }
            idle[build].push_back(measured->idleStallMs);
            for (const auto& [refuse, figures] : measured->passes)
                all[build][refuse].push_back(figures);
        }
    say(QStringLiteral("Medians of %1 runs each, in turn; the baseline is the same benchmark built from "
                       "another commit")
            .arg(runs));
    say(QStringLiteral("| scenario | figure | baseline | this build | goal |"));
    say(QStringLiteral("|---|---|---|---|---|"));
    say(QStringLiteral(
            "| no pass, the timer alone for %1 s | longest stall of the interface thread | %2 ms | "
            "%3 ms | |")
            .arg(idleSeconds)
            .arg(median(idle[0]), 0, 'f', 1)
            .arg(median(idle[1]), 0, 'f', 1));
    for (const bool refuse : {false, true}) {
        const auto figure = [&](const QString& name, double Figures::*field, const QString& unit,
                                const QString& goal) {
            std::vector<double> values[2];
            for (const int build : {0, 1})
                for (const Figures& measured : all[build][refuse])
                    values[build].push_back(measured.*field);
            say(QStringLiteral("| %1 | %2 | %3 %4 | %5 %4 | %6 |")
                    .arg(QLatin1String(scenarioName(refuse)), name)
                    .arg(median(values[0]), 0, 'f', unit == QLatin1String("s") ? 2 : 1)
                    .arg(unit)
                    .arg(median(values[1]), 0, 'f', unit == QLatin1String("s") ? 2 : 1)
                    .arg(goal));
        };
        figure(QStringLiteral("longest stall of the interface thread"), &Figures::stallMs,
               QStringLiteral("ms"), QStringLiteral("≤ 30 ms"));
        figure(QStringLiteral("first upload after the pass began"), &Figures::firstUploadMs,
               QStringLiteral("ms"), QStringLiteral("≤ 100 ms"));
        figure(QStringLiteral("whole pass"), &Figures::passS, QStringLiteral("s"),
               QStringLiteral("no longer than the baseline"));
        const auto uploaded = [&](int build) {
            return all[build][refuse].front().uploaded;
        };
        say(QStringLiteral("| %1 | records uploaded | %2 of %3 | %4 of %3 | |")
                .arg(QLatin1String(scenarioName(refuse)))
                .arg(uploaded(0))
                .arg(records)
                .arg(uploaded(1)));
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype baseline = arguments.indexOf(QStringLiteral("--baseline"));
    if (baseline > 0 && baseline + 1 < arguments.size()) {
        const qsizetype runs = arguments.indexOf(QStringLiteral("--runs"));
        return compare(app.applicationFilePath(), arguments[baseline + 1],
                       runs > 0 && runs + 1 < arguments.size() ? arguments[runs + 1].toInt() : 3);
    }
    const QTemporaryDir folder;
    AppPaths::setRootForTests(folder.path());
    say(idleLine(idleStallMs()));
    for (const bool refuse : {false, true}) {
        const std::optional<Figures> figures = measure(refuse);
        if (!figures) {
            say(QStringLiteral("Failed: the synchroniser did not start"));
            return 1;
        }
        say(line(refuse, *figures));
    }
    return 0;
}
