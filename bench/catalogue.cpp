// Times the first and the last 50-row page of the article catalogue at 20 000 and 200 000 articles, each
// page priced as the list shows it, beside two figures from the SQLite C API on the same database: the
// statements the page ran, each prepared once and stepped bare with every column read (what the page
// costs without this program around it), and a bare keyset SELECT of the same 50 codes, checked to give
// the same codes. Usage: catalogue [work folder].

#include "WorkFolder.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/Articoli.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/WaitForTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {
constexpr int pageSize = 50;
constexpr int rounds = 15;

// Articles over 500 descriptions, so that many share one, each from one of 10 000 suppliers; a price in
// the default list for each. The file is checkpointed as a company file mostly is: reads through a long
// log are slower and would be measured instead of the page.
void fill(SqliteConnection& db, int articles) {
    auto transaction = db.beginTransaction();
    transaction->execute(
        "INSERT INTO CodiciIVA (codice, descrizione, percentuale) VALUES ('22', 'IVA 22', 22)");
    transaction->execute("INSERT INTO Listini (codice, descrizione) VALUES ('L1', 'Listino')");
    transaction->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO ClientiFornitori (fullKey, flagCF, codice, ragSociale) "
        "SELECT printf('F%05d', i), 'F', printf('%05d', i), printf('Fornitore %d', i) FROM n");
    transaction->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO Articoli (codice, descrizione, codiceIVA, enabled, inventario, fornitore) "
        "SELECT printf('A%07d', i), printf('Articolo %03d', (i * 7919) % 500), '22', -1, 'S', "
        "printf('%05d', 1 + i % 10000) FROM n",
        {articles});
    transaction->execute("INSERT INTO ListiniPrezzi (codiceArticolo, listino, prezzo) "
                         "SELECT codice, 'L1', 9.5 FROM Articoli");
    transaction->commit();
    db.executeScript("ANALYZE; PRAGMA wal_checkpoint(TRUNCATE)");
}

// The codes of a page the way the index gives them, after the given keys.
QStringList bareKeyset(sqlite3* handle, const QString& descrizione, const QString& codice) {
    const char* sql = "SELECT codice FROM Articoli WHERE enabled = -1 AND inventario = 'S' "
                      "AND (descrizione, codice) > (?, ?) ORDER BY descrizione, codice LIMIT 50";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
    const QByteArray d = descrizione.toUtf8(), c = codice.toUtf8();
    sqlite3_bind_text(statement, 1, d.constData(), int(d.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, c.constData(), int(c.size()), SQLITE_TRANSIENT);
    QStringList codes;
    while (sqlite3_step(statement) == SQLITE_ROW)
        codes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return codes;
}

// The statements a piece of work runs on the handle, with their values written in.
class StatementLog {
public:
    explicit StatementLog(sqlite3* handle) : m_handle(handle) {
        sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &StatementLog::record, this);
    }
    ~StatementLog() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    const std::vector<std::string>& statements() const { return m_statements; }

private:
    static int record(unsigned, void* self, void* statement, void*) {
        if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
            static_cast<StatementLog*>(self)->m_statements.emplace_back(sql);
            sqlite3_free(sql);
        }
        return 0;
    }

    sqlite3* m_handle;
    std::vector<std::string> m_statements;
};

// Each statement prepared once; the work steps them all and reads every column of every row.
class BareStatements {
public:
    BareStatements(sqlite3* handle, const std::vector<std::string>& statements) {
        for (const std::string& sql : statements) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr);
            m_statements.push_back(statement);
        }
    }
    ~BareStatements() {
        for (sqlite3_stmt* statement : m_statements)
            sqlite3_finalize(statement);
    }
    BareStatements(const BareStatements&) = delete;
    BareStatements& operator=(const BareStatements&) = delete;

    void run() const {
        for (sqlite3_stmt* statement : m_statements) {
            sqlite3_reset(statement);
            while (sqlite3_step(statement) == SQLITE_ROW)
                for (int column = 0; column < sqlite3_column_count(statement); ++column)
                    read(statement, column);
        }
    }
    size_t size() const { return m_statements.size(); }

private:
    static void read(sqlite3_stmt* statement, int column) {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, column));
            break;
        case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(statement, column));
            break;
        case SQLITE_TEXT:
            benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
            break;
        default:
            break;
        }
    }

    std::vector<sqlite3_stmt*> m_statements;
};

QStringList codes(const QList<Articoli>& articoli) {
    QStringList list;
    for (const Articoli& articolo : articoli)
        list << articolo.codice;
    return list;
}

template <typename F> double bestMs(F&& work) {
    double best = 1e18;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

struct Page {
    std::shared_ptr<const Articoli> after; // none for the first page
    QString descrizione, codice;           // the bare query's keys: below every description for the first
};

bool measure(int articles) {
    CompanyDbFixture company(QStringLiteral("catalogue %1").arg(articles));
    ParamsFixture params(company);
    params.insertRow(QString(), {{"magazzinoDef", "M1"}, {"listinoDef", "L1"}});
    if (!waitForTask(Params::openParams()))
        return false;
    fill(company.db(), articles);
    const QVariantMap filters = {{"inventario_M", true}, {"listinoRif", "L1"}};
    sqlite3* handle = company.db().statementHandle();

    // The last page begins after the row just before it, taken from the bare query's order.
    const auto last = company.db().selectFirst(
        "SELECT descrizione, codice FROM Articoli ORDER BY descrizione DESC, codice DESC LIMIT 1 OFFSET ?",
        {pageSize});
    const QList<Articoli> before =
        waitForTask(Articoli::findModels("", {}, last->value("codice").toString(), -1, -1));
    const Page pages[] = {{nullptr, "", ""},
                          {std::make_shared<const Articoli>(before.first()),
                           last->value("descrizione").toString(), last->value("codice").toString()}};
    bool same = true;
    for (const Page& page : pages) {
        const auto load = [&] {
            return codes(
                waitForTask(Articoli::findModels("", filters, {}, pageSize, -1, nullptr, page.after)));
        };
        QStringList catalogue;
        const double pageMs = bestMs([&] { catalogue = load(); });
        std::vector<std::string> ran;
        {
            const StatementLog log(handle);
            load();
            ran = log.statements();
        }
        const BareStatements statements(handle, ran);
        const double statementsMs = bestMs([&] { statements.run(); });
        QStringList bare;
        const double bareMs = bestMs([&] { bare = bareKeyset(handle, page.descrizione, page.codice); });
        same = same && catalogue == bare && catalogue.size() == pageSize;
        say(QStringLiteral("%1 articles, %2 page: catalogue %3 ms; its %4 statements bare %5 ms (%6x); "
                           "bare keyset SELECT of the codes %7 ms (%8x)%9")
                .arg(articles)
                .arg(page.after ? "last" : "first")
                .arg(pageMs, 0, 'f', 2)
                .arg(statements.size())
                .arg(statementsMs, 0, 'f', 3)
                .arg(pageMs / statementsMs, 0, 'f', 1)
                .arg(bareMs, 0, 'f', 3)
                .arg(pageMs / bareMs, 0, 'f', 1)
                .arg(catalogue == bare ? "" : " -- DIFFERENT CODES"));
    }
    return same;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const WorkFolder folder(argc, argv);
    bool same = true;
    for (const int articles : {20000, 200000})
        same = measure(articles) && same;
    return same ? 0 : 1;
}
