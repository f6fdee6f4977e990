// Measures how long the main thread stops answering while a full merge of 200 000 articles runs: a
// 1 ms timer reads an article from the company database at every tick, as a list would, and the
// longest gap between ticks is printed beside the merge time and beside the longest gap of the same
// loop without a merge. Usage: merge_stall [work folder] (default: a temporary one).

#include "WorkFolder.h"
#include "data/DatabaseMerge.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "session/DatabaseUpdater.h"
#include "support/ServerDatabaseBuilder.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
const QString companyName = QStringLiteral("bench");
constexpr int articles = 200000;

const ServerDatabaseBuilder::Size size{
    .articoli = articles, .listini = 5, .magazzini = 1, .clientiFornitori = 20000, .marche = 40};

// Reads one article per tick on the main thread and keeps the longest time between two ticks.
class StallMeter {
public:
    StallMeter() {
        m_timer.setInterval(1);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start() {
        m_longestMs = 0;
        m_reads = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return m_longestMs; }
    int reads() const { return m_reads; }

private:
    void tick() {
        const double now = double(m_clock.nsecsElapsed()) / 1e6;
        m_longestMs = std::max(m_longestMs, now - m_last);
        const QString code = QStringLiteral("A%1").arg(1 + QRandomGenerator::global()->bounded(articles), 7,
                                                       10, QLatin1Char('0'));
        OVMDatabase::dbEx()->selectFirst(QStringLiteral("SELECT * FROM Articoli WHERE codice = ?"), {code});
        ++m_reads;
        m_last = double(m_clock.nsecsElapsed()) / 1e6;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = 0;
    double m_longestMs = 0;
    int m_reads = 0;
};

void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const WorkFolder folder(argc, argv);
    const QString work = folder.path();
    try {
        const QString serverFile = QDir(work).filePath(QStringLiteral("server.sqlite"));
        const QString localFile = OVMDatabase::initDb(companyName);
        for (const QString& file : {serverFile, localFile})
            QFile::remove(file);
        say(QStringLiteral("Building the server and the local database (%1 articles each)...").arg(articles));
        ServerDatabaseBuilder(serverFile).generate(size);
        ServerDatabaseBuilder(localFile).generate(size);
        OVMDatabase::open(companyName);

        StallMeter meter;
        meter.start();
        runEventLoopFor(3000);
        meter.stop();
        const double idleStall = meter.longestMs();

        QElapsedTimer clock;
        clock.start();
        meter.start();
        QCoro::waitFor(DatabaseUpdater::mergeDownloadedFile(serverFile, DatabaseMerge::Mode::Full));
        meter.stop();
        const double mergeSeconds = double(clock.nsecsElapsed()) / 1e9;
        OVMDatabase::close();

        say(QStringLiteral("Full merge of %1 articles: %2 s; longest main-thread stall during it %3 ms "
                           "(%4 reads; goal < 50 ms); baseline without a merge %5 ms")
                .arg(articles)
                .arg(mergeSeconds, 0, 'f', 2)
                .arg(meter.longestMs(), 0, 'f', 1)
                .arg(meter.reads())
                .arg(idleStall, 0, 'f', 1));
    } catch (const std::exception& error) {
        say(QStringLiteral("Failed: %1").arg(QString::fromUtf8(error.what())));
        return 1;
    }
    return 0;
}
