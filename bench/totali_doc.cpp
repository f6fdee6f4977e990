// Times the totals of a document of 1 000 rows over five VAT codes (net and gross prices, a footer
// discount, expenses and returns), read from a company database as a document screen does after each edit,
// beside a bare read of the same rows.
// Usage: totali_doc [Google Benchmark options].

#include "core/AppPaths.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/DocT.h"
#include "support/CompanyDbFixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {
constexpr int rowCount = 1000;

// The stored document: rows spread over five VAT codes, one in ten a return.
DocT buildDocument(CompanyDbFixture& company, bool lordo) {
    const QStringList codes = {"22", "10", "04", "00", "NI"};
    const double rates[] = {22, 10, 4, 0, 22};
    for (int i = 0; i < codes.size(); ++i)
        company.insert("CodiciIVA", {{"codice", codes[i]},
                                     {"descrizione", codes[i]},
                                     {"percentuale", rates[i]},
                                     {"noImponibile", codes[i] == "NI" ? -1 : 0}});
    DocT doc;
    doc.tipoDoc = "FT";
    doc.flagLordo = lordo;
    doc.scontoPiede = 3.5;
    doc.speseIncasso = 2;
    doc.ivaSpeseI = "22";
    doc.speseTrasporto = 15;
    doc.ivaSpeseT = "10";
    QCoro::waitFor(doc.save());
    for (int i = 0; i < rowCount; ++i) {
        DocR row(doc.id);
        row.articolo = QStringLiteral("A%1").arg(i % 97, 5, 10, QLatin1Char('0'));
        row.codiceIVA = codes[i % codes.size()];
        row.prezzo = 1.5 + (i % 37) * 0.73;
        row.quantita = 1 + i % 7;
        row.sconto1 = i % 4 == 0 ? 10 : 0;
        row.sconto2 = i % 8 == 0 ? 5 : 0;
        row.flagReso = i % 10 == 9;
        row.recalc();
        QCoro::waitFor(row.save());
    }
    return doc;
}

void totals(benchmark::State& state, bool lordo) {
    // The library calls this more than once: each call works on a database of its own.
    static int run = 0;
    CompanyDbFixture company(QStringLiteral("bench %1").arg(++run));
    DocT doc = buildDocument(company, lordo);
    auto db = OVMDatabase::dbEx();
    for (auto _ : state) {
        doc.recalcAll(*db);
        // DoNotOptimize on the double member printed garbage with this compiler; a clobber keeps the store.
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = double(doc.cnt);
    state.counters["totaleDoc"] = doc.totaleDoc;
}

// The baseline: the same rows read through the SQLite C API, each column fetched once.
void BM_LetturaRighe(benchmark::State& state) {
    static int run = 0;
    CompanyDbFixture company(QStringLiteral("bare %1").arg(++run));
    const DocT doc = buildDocument(company, false);
    sqlite3* handle = OVMDatabase::dbEx()->statementHandle();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(
        handle,
        "SELECT id, codiceIVA, quantita, prezzo, sconto1, sconto2, sconto3, flagConf, qtaConf, "
        "pzXConf, flagReso FROM DocR WHERE idDoc = ? ORDER BY id DESC",
        -1, &statement, nullptr);
    double sum = 0;
    for (auto _ : state) {
        sqlite3_bind_int64(statement, 1, doc.id);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            sum += double(sqlite3_column_int64(statement, 0)) + sqlite3_column_bytes(statement, 1);
            for (int column = 2; column < 11; ++column)
                sum += sqlite3_column_double(statement, column);
        }
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(statement);
    state.counters["rows"] = rowCount;
}

void BM_TotaliNetto(benchmark::State& state) {
    totals(state, false);
}
void BM_TotaliLordo(benchmark::State& state) {
    totals(state, true);
}
BENCHMARK(BM_LetturaRighe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotaliNetto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotaliLordo)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    AppPaths::setRootForTests(root.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
