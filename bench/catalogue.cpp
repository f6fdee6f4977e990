// Times catalogue pages at 20 000 and 200 000 articles, and at 200 000 in a heavier company (three price
// lists, two warehouses, 20 000 parties), each priced as the list shows it, on every road
// the list takes: the whole list (scrolling forward; after a local change or a refresh the list goes on
// after the same last row fetched), a category browsed and a search, each at its first, middle and last
// page. Beside each page, from the SQLite C API on the same database: the statements the page ran, each
// prepared once and stepped bare with every column read (what the page costs without this program around
// it), and for the whole list a bare keyset SELECT of the same 50 codes, prepared once. Each page is checked
// to give the codes of the same page asked by offset. The timings are interleaved, the best of 15 printed.
// Usage: catalogue [work folder].

#include "CatalogueCompany.h"
#include "WorkFolder.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "models/Articoli.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/WaitForTask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <functional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {
constexpr int pageSize = 50;
constexpr int rounds = 15;
constexpr double target = 3;

// A prepared statement, finalized at the end.
class Prepared {
public:
    Prepared(sqlite3* handle, const char* sql) { sqlite3_prepare_v2(handle, sql, -1, &m_statement, nullptr); }
    ~Prepared() { sqlite3_finalize(m_statement); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// The codes of a page of the whole list the way the index gives them, after the given keys, through a
// statement prepared once.
QStringList bareKeyset(const Prepared& statement, const QByteArray& descrizione, const QByteArray& codice) {
    sqlite3_stmt* handle = statement.get();
    sqlite3_reset(handle);
    sqlite3_bind_text(handle, 1, descrizione.constData(), int(descrizione.size()), SQLITE_STATIC);
    sqlite3_bind_text(handle, 2, codice.constData(), int(codice.size()), SQLITE_STATIC);
    QStringList codes;
    while (sqlite3_step(handle) == SQLITE_ROW)
        codes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(handle, 0)));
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

// Times each piece of work in turn, `rounds` times; the best time of each, in milliseconds.
template <size_t N> std::array<double, N> bestMs(const std::array<std::function<void()>, N>& works) {
    std::array<double, N> best;
    best.fill(1e18);
    for (int i = 0; i < rounds; ++i)
        for (size_t w = 0; w < N; ++w) {
            QElapsedTimer timer;
            timer.start();
            works[w]();
            best[w] = std::min(best[w], double(timer.nsecsElapsed()) / 1e6);
        }
    return best;
}

// A way through the catalogue: its search and filters, and the keys of its articles in its order.
struct Road {
    const char* name;
    QString search;
    QVariantMap filters;
    const char* keys;
};

struct Key {
    QString descrizione, codice;
};

QList<Key> keysOf(SqliteConnection& db, const char* sql) {
    QList<Key> keys;
    for (const QVariantMap& row : db.select(QString::fromLatin1(sql)))
        keys << Key{row.value("descrizione").toString(), row.value("codice").toString()};
    return keys;
}

// The company's articles, and what else it holds when more than the plain company.
struct MeasuredCompany {
    int articles;
    CatalogueExtent extent;
    QString name;
};

bool measure(const MeasuredCompany& measured) {
    const int articles = measured.articles;
    const CatalogueExtent& extent = measured.extent;
    CompanyDbFixture company(QStringLiteral("catalogue %1 %2 %3 %4")
                                 .arg(articles)
                                 .arg(extent.listini)
                                 .arg(extent.magazzini)
                                 .arg(extent.fornitori + extent.clienti));
    ParamsFixture params(company);
    params.insertRow(QString(), {{"magazzinoDef", "M1"}, {"listinoDef", "L1"}});
    if (!waitForTask(Params::openParams()))
        return false;
    fillCatalogue(company.db(), articles, extent);
    const QVariantMap list = {{"inventario_M", true}, {"listinoRif", "L1"}};
    QVariantMap category = list;
    category.insert("categoria", "C1");
    const Road roads[] = {
        {"whole list", "", list,
         "SELECT descrizione, codice FROM Articoli WHERE enabled = -1 AND inventario = 'S' "
         "ORDER BY descrizione, codice"},
        {"category", "", category,
         "SELECT A.descrizione, A.codice FROM Articoli A INNER JOIN CategorieLink L ON L.codiceArt = "
         "A.codice "
         "AND L.codiceCat = 'C1' WHERE A.enabled = -1 AND A.inventario = 'S' ORDER BY A.descrizione, "
         "A.codice"},
        {"search", "Articolo 1", list,
         "SELECT descrizione, codice FROM Articoli WHERE enabled = -1 AND inventario = 'S' AND "
         "descrizione LIKE '%Articolo%' AND descrizione LIKE '%1%' ORDER BY descrizione, codice"},
    };
    sqlite3* handle = company.db().statementHandle();
    const Prepared keyset(handle, "SELECT codice FROM Articoli WHERE enabled = -1 AND inventario = 'S' "
                                  "AND (descrizione, codice) > (?, ?) ORDER BY descrizione, codice LIMIT 50");
    bool met = true;
    for (const Road& road : roads) {
        const QList<Key> keys = keysOf(company.db(), road.keys);
        const auto find = [&road](int limit, int offset, std::shared_ptr<const Articoli> after) {
            return waitForTask(Articoli::findModels(road.search, road.filters, {}, limit, offset, nullptr,
                                                    std::move(after)));
        };
        // The browsing rows come before the articles.
        const QList<Articoli> first = find(pageSize, -1, nullptr);
        const auto browsing = std::count_if(first.cbegin(), first.cend(), [](const Articoli& row) {
            return row.elementTypeForList() != QLatin1String("A");
        });
        const struct {
            const char* name;
            int before; // the article the page begins after, -1 for none
        } pages[] = {
            {"first", -1}, {"middle", int(keys.size()) / 2 - 1}, {"last", int(keys.size()) - pageSize - 1}};
        for (const auto& page : pages) {
            std::shared_ptr<const Articoli> after;
            if (page.before >= 0) {
                auto row = std::make_shared<Articoli>(keys.at(page.before).codice);
                row->descrizione = keys.at(page.before).descrizione;
                after = std::move(row);
            }
            const QStringList byOffset =
                codes(find(pageSize, page.before < 0 ? 0 : int(browsing) + page.before + 1, nullptr));
            std::vector<std::string> ran;
            QStringList catalogue;
            {
                const StatementLog log(handle);
                catalogue = codes(find(pageSize, -1, after));
                ran = log.statements();
            }
            const BareStatements statements(handle, ran);
            const QByteArray descrizione = page.before < 0 ? QByteArray() : after->descrizione.toUtf8();
            const QByteArray codice = page.before < 0 ? QByteArray() : after->codice.toUtf8();
            const bool wholeList = road.filters.size() == list.size() && road.search.isEmpty();
            QStringList bare;
            const auto best = bestMs<3>({[&] { find(pageSize, -1, after); }, [&] { statements.run(); },
                                         [&] {
                                             if (wholeList)
                                                 bare = bareKeyset(keyset, descrizione, codice);
                                         }});
            const bool same =
                catalogue == byOffset && catalogue.size() == pageSize && (!wholeList || catalogue == bare);
            const double ratio = best[0] / best[1];
            met = met && same && (articles < 200000 || ratio <= target);
            say(QStringLiteral("%1 articles%12, %2, %3 page: catalogue %4 ms; its %5 statements bare %6 ms "
                               "(%7x, target <= %8%9)%10%11")
                    .arg(articles)
                    .arg(road.name, page.name)
                    .arg(best[0], 0, 'f', 2)
                    .arg(statements.size())
                    .arg(best[1], 0, 'f', 3)
                    .arg(ratio, 0, 'f', 1)
                    .arg(target, 0, 'f', 0)
                    .arg(ratio <= target ? QStringLiteral(": met") : QString())
                    .arg(wholeList ? QStringLiteral("; bare keyset SELECT of the codes %1 ms (%2x)")
                                         .arg(best[2], 0, 'f', 3)
                                         .arg(best[0] / best[2], 0, 'f', 1)
                                   : QString())
                    .arg(same ? QString() : QStringLiteral(" -- NOT THE CODES OF THE PAGE BY OFFSET"))
                    .arg(measured.name.isEmpty() ? QString() : QStringLiteral(" (") + measured.name + ')'));
        }
    }
    return met;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const WorkFolder folder(argc, argv);
    bool met = true;
    const MeasuredCompany companies[] = {
        {20000, {}, {}},
        {200000, {}, {}},
        {200000, heavierCompany, QStringLiteral("3 price lists, 2 warehouses, 20000 parties")},
    };
    for (const MeasuredCompany& company : companies)
        met = measure(company) && met;
    return met ? 0 : 1;
}
