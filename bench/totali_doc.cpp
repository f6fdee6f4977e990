// Times the totals of a document of 1 000 rows over five VAT codes (net and gross prices, a footer
// discount, expenses and returns), read from a company database as a document screen does after each edit.
// Usage: totali_doc [Google Benchmark options].

#include "core/AppPaths.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/DocT.h"
#include "support/CompanyDbFixture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
        benchmark::DoNotOptimize(doc.totaleDoc);
    }
    state.counters["rows"] = double(doc.cnt);
    state.counters["totaleDoc"] = doc.totaleDoc;
}

void BM_TotaliNetto(benchmark::State& state) {
    totals(state, false);
}
void BM_TotaliLordo(benchmark::State& state) {
    totals(state, true);
}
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
