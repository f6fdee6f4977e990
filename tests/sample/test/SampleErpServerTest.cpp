#include "api/MonitorPOS.h"
#include "api/OrvanePlusApi.h"
#include "core/AppErrors.h"
#include "core/AppPaths.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "models/AnalisiPeriodica.h"
#include "models/ArticoliMovimenti.h"
#include "models/ArticoliTaglieColori.h"
#include "models/DocR.h"
#include "models/DocT.h"
#include "models/SchedaContabile.h"
#include "models/TotaliDoc.h"
#include "session/DatabaseUpdater.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// The sample server as the run script starts it: its own process, writing the application's settings.
class SampleErpProcess {
public:
    explicit SampleErpProcess(const QStringList& arguments) {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(QStringLiteral(ORVANE_SAMPLE_ERP), arguments);
        const QRegularExpression ready(QStringLiteral("PIN (\\d{4})"));
        while (!ready.match(m_output).hasMatch() && m_process.waitForReadyRead(60000))
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
    }
    ~SampleErpProcess() {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    const QString& output() const { return m_output; }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QString m_output;
};

class SampleErpServerTest : public ::testing::Test {
protected:
    SampleErpServerTest()
        : sample({"--port", "0", "--seed", "7", "--articoli", "300", "--pin", "2468", "--settings",
                  AppPaths::preferencesFile()}) {
        PrefManager::resetForTests();
        PrefManager::initialize();
    }
    ~SampleErpServerTest() override {
        Params::close();
        OVMDatabase::resetForTests();
        OrvanePlusApi::finalize();
        DatabaseUpdater::resetForTests();
        PrefManager::resetForTests();
    }

    // Opens "Demo" as the company selection does: no parameters yet, so a forced full download.
    void openDemo(const QString& deviceId) {
        PrefManager::_changeDeviceId(deviceId);
        const QList<Company> companies = PrefManager::fetchCompanies();
        ASSERT_EQ(companies.size(), 1);
        ASSERT_TRUE(OVMDatabase::open(companies.first().path()));
        EXPECT_FALSE(waitForTask(Params::open(companies.first())));
        EXPECT_TRUE(waitForTask(DatabaseUpdater::updateDatabaseFromServer(view, true, true)));
        EXPECT_TRUE(view.toasts.empty());
    }
    int count(const QString& sql) { return OVMDatabase::db()->selectValue(sql)->toInt(); }
    QList<QVariantMap> rows(const QString& sql, const QVariantList& values = {}) {
        return OVMDatabase::db()->select(sql, values);
    }

    SampleErpProcess sample;
    ScriptedViewContext view;
};
} // namespace

TEST_F(SampleErpServerTest, WritesTheDemoCompanyIntoTheApplicationSettings) {
    const QRegularExpressionMatch port = QRegularExpression("127\\.0\\.0\\.1:(\\d+)").match(sample.output());
    ASSERT_TRUE(port.hasMatch()) << sample.output().toStdString();

    const QList<Company> companies = PrefManager::fetchCompanies();

    ASSERT_EQ(companies.size(), 1);
    EXPECT_EQ(companies[0].description, "Demo");
    EXPECT_EQ(companies[0].name, "demo");
    EXPECT_EQ(companies[0].host, "@127.0.0.1:" + port.captured(1));
    EXPECT_TRUE(sample.output().contains("PIN 2468"));
}

TEST_F(SampleErpServerTest, OpeningDemoDownloadsTheGeneratedCompanyWithThisDevicesPin) {
    openDemo("DEVICE-SAMPLE");

    const auto params = Params::current();
    ASSERT_TRUE(params);
    EXPECT_EQ(params->pin, "2468");
    EXPECT_EQ(params->aziendaName, "Demo S.r.l.");
    EXPECT_TRUE(params->rights.articoli);
    EXPECT_TRUE(params->rights.documenti);
    EXPECT_GT(params->rights.clienti, 0);
    EXPECT_TRUE(params->gestioneLotti);
    // Customers' and suppliers' balances, with their ledger pages.
    EXPECT_EQ(params->showSaldiCF, "X");

    const std::vector<std::pair<const char*, int>> exact = {
        {"SELECT COUNT(*) FROM Articoli", 300},
        {"SELECT COUNT(*) FROM ClientiFornitori WHERE flagCF = 'C'", 160},
        {"SELECT COUNT(*) FROM ClientiFornitori WHERE flagCF = 'F'", 40},
        {"SELECT COUNT(*) FROM SaldiMag", 600},
        {"SELECT COUNT(DISTINCT magazzino) FROM SaldiMag", 2},
        {"SELECT COUNT(*) FROM ListiniPrezzi", 900},
        {"SELECT COUNT(*) FROM Offerte", 30},
        {"SELECT COUNT(*) FROM Contatti", 40},
        {"SELECT COUNT(*) FROM TipiDoc", 6},
        // Balances are the sums of the open items.
        {"SELECT COUNT(*) FROM ClientiFornitori C WHERE ABS(C.saldo - (SELECT TOTAL(residuo) FROM Scadenze S "
         "WHERE S.flagCF = C.flagCF AND S.clienteFornitore = C.codice)) > 0.005",
         0},
        // Lots and serial numbers account for the whole stock of their articles.
        {"SELECT COUNT(*) FROM Articoli A WHERE A.lottoTipo <> 'N' AND (SELECT TOTAL(esistenza) FROM Lotti L "
         "WHERE L.articolo = A.codice) <> (SELECT TOTAL(esistenza) FROM SaldiMag S WHERE S.articolo = "
         "A.codice)",
         0},
        // Every article's VAT code exists, or the catalogue would not show it.
        {"SELECT COUNT(*) FROM Articoli WHERE codiceIVA NOT IN (SELECT codice FROM CodiciIVA)", 0},
    };
    for (const auto& [sql, expected] : exact)
        EXPECT_EQ(count(sql), expected) << sql;

    for (const char* present :
         {"SELECT COUNT(*) FROM Articoli WHERE lottoTipo = 'L'",
          "SELECT COUNT(*) FROM Articoli WHERE lottoTipo = 'S'",
          "SELECT COUNT(*) FROM Articoli WHERE flagConf = -1 AND pzXConf > 1",
          "SELECT COUNT(*) FROM Articoli WHERE taglia <> '' AND colore <> ''",
          "SELECT COUNT(*) FROM Images WHERE classe = 'ART'", "SELECT COUNT(*) FROM DestDiverse",
          "SELECT COUNT(*) FROM Scadenze WHERE residuo > 0", "SELECT COUNT(*) FROM ContrattiCF",
          "SELECT COUNT(*) FROM Progressivi WHERE chiave LIKE 'Documenti%'"})
        EXPECT_GT(count(present), 0) << present;
}

TEST_F(SampleErpServerTest, EveryDeviceThatDownloadsGetsItsOwnParameters) {
    openDemo("DEVICE-ONE");
    Params::close();
    PrefManager::resetForTests();
    PrefManager::initialize();

    openDemo("DEVICE-TWO");

    ASSERT_TRUE(Params::current());
    EXPECT_EQ(Params::current()->uniqueId, "DEVICE-TWO");
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM Params WHERE uniqueId IN ('DEVICE-ONE', 'DEVICE-TWO') AND pin = '2468'"),
        2);
}

TEST_F(SampleErpServerTest, AnswersTheCallsOfAnOpenCompany) {
    openDemo("DEVICE-SAMPLE");

    EXPECT_TRUE(waitForTask(OrvanePlusApi::pingAndCheck()));
    const auto verifiche = waitForTask(OrvanePlusApi::listVerificheDoc());
    ASSERT_TRUE(verifiche.result);
    ASSERT_TRUE(verifiche.data);
    EXPECT_EQ(verifiche.data->size(), 4);

    const QString imageId = OVMDatabase::db()->selectValue("SELECT MIN(id) FROM Images")->toString();
    for (const bool small : {false, true}) {
        const QByteArray picture = waitForTask(OrvanePlusApi::immagine(imageId, small));
        EXPECT_TRUE(picture.startsWith("\xFF\xD8\xFF")) << "not a JPEG";
    }
}

TEST_F(SampleErpServerTest, AnswersTheMovementsAndTheSizesAndColoursOfAnArticle) {
    openDemo("DEVICE-SAMPLE");
    const QString codice =
        OVMDatabase::db()->selectValue("SELECT MIN(codice) FROM Articoli WHERE taglia <> ''")->toString();

    const auto tutti = waitForTask(ArticoliMovimenti::fetch(codice, true, true));
    ASSERT_TRUE(tutti.result);
    EXPECT_FALSE(tutti.items.isEmpty());
    const auto fiscali = waitForTask(ArticoliMovimenti::fetch(codice, false, true));
    ASSERT_TRUE(fiscali.result);
    EXPECT_TRUE(
        std::none_of(fiscali.items.begin(), fiscali.items.end(), [](const auto& m) { return m.flagExtra; }));
    EXPECT_EQ(waitForTask(ArticoliMovimenti::fetch(codice, true, true)).items.size(), tutti.items.size());

    const auto matrice =
        waitForTask(ArticoliTaglieColori::fetch(codice, ArticoloTaglieColoriTipo::esistenza));
    ASSERT_TRUE(matrice.result);
    ASSERT_TRUE(matrice.record);
    EXPECT_FALSE(matrice.record->cleanedMatrice().isEmpty());
    int own = 0;
    for (const auto& [taglia, row] : matrice.record->matrice)
        for (const auto& [colore, cell] : row)
            own += cell.articolo == codice;
    EXPECT_EQ(own, 1);
}

TEST_F(SampleErpServerTest, TheTillsShowOpenAndClosedShifts) {
    openDemo("DEVICE-SAMPLE");

    const auto answer = waitForTask(OrvanePlusApi::listMonitorPOS());
    ASSERT_TRUE(answer.result);
    ASSERT_TRUE(answer.data);
    QList<MonitorPOS> stations;
    for (const QVariant& station : *answer.data)
        stations << MonitorPOS::fromJson(station.toMap());

    ASSERT_GE(stations.size(), 3);
    const auto any = [&stations](auto condition) {
        return std::any_of(stations.begin(), stations.end(), condition);
    };
    EXPECT_TRUE(any([](const MonitorPOS& s) { return s.connected && s.turnoOpened(); }));
    EXPECT_TRUE(any([](const MonitorPOS& s) { return !s.turnoOpened(); }));
    EXPECT_TRUE(any([](const MonitorPOS& s) { return !s.connected; }));
    for (const MonitorPOS& station : stations) {
        SCOPED_TRACE(station.descrizione.toStdString());
        EXPECT_FALSE(station.descrizione.isEmpty());
        ASSERT_TRUE(station.turno_start);
        // Net of VAT, the takings are less than gross but not by more than the highest rate.
        EXPECT_GT(station.totale_n, 0);
        EXPECT_LT(station.totale_n, station.totale_l);
        EXPECT_GE(station.totale_n * 1.22, station.totale_l - 0.01);
        if (!station.turnoOpened()) {
            EXPECT_LT(station.turno_start->toQDateTime(), station.turno_end->toQDateTime());
        }
    }
}

TEST_F(SampleErpServerTest, ThePeriodicAnalysisGrowsWithThePeriodAndNamesTheCompanysData) {
    openDemo("DEVICE-SAMPLE");
    const QDate today = QDate::currentDate();
    const auto day = [](const QDate& date) {
        return OVDateTime::local(date.year(), date.month(), date.day());
    };
    const auto fetch = [&day](const char* kind, const QDate& from, const QDate& to, bool extra) {
        const auto answer = waitForTask(AnalisiPeriodica::fetch(kind, day(from), day(to), extra));
        EXPECT_TRUE(answer.result) << kind;
        return answer.items;
    };
    const auto sold = [](const QList<AnalisiPeriodica>& lines) {
        double total = 0;
        for (const auto& line : lines)
            total += line.venduto;
        return total;
    };
    // Where the company's data has the names, the lines take theirs.
    const std::vector<std::pair<const char*, const char*>> kinds = {
        {"sedi", "SELECT descrizione FROM Magazzini"},
        {"gruppi_merc", "SELECT descrizione FROM Categorie WHERE parent IS NULL"},
        {"articoli", "SELECT descrizione FROM Articoli"},
        {"clienti", "SELECT ragSociale FROM ClientiFornitori WHERE flagCF = 'C'"},
        {"agenti", nullptr},
        {"postazioni", nullptr},
        {"utenti", nullptr}};
    for (const auto& [kind, namesSql] : kinds) {
        SCOPED_TRACE(kind);
        const auto oneDay = fetch(kind, today, today, false);
        const auto week = fetch(kind, today.addDays(-6), today, false);
        const auto weekWithExtra = fetch(kind, today.addDays(-6), today, true);
        ASSERT_FALSE(oneDay.isEmpty());
        EXPECT_GT(sold(week), sold(oneDay) * 3);
        EXPECT_GT(sold(weekWithExtra), sold(week));
        EXPECT_TRUE(fetch(kind, today, today.addDays(-1), false).isEmpty());

        QSet<QString> known;
        if (namesSql)
            for (const auto& row : rows(namesSql))
                known << row.first().toString();
        for (const auto& line : oneDay + week + weekWithExtra) {
            SCOPED_TRACE(line.description.toStdString());
            EXPECT_FALSE(line.description.isEmpty());
            if (namesSql) {
                EXPECT_TRUE(known.contains(line.description));
            }
            ASSERT_GT(line.count, 0);
            EXPECT_GT(line.venduto, line.costo);
            EXPECT_NEAR(line.ricavo, line.venduto - line.costo, 0.005);
            EXPECT_NEAR(line.media, line.venduto / double(line.count), 1e-6);
        }
    }
}

TEST_F(SampleErpServerTest, APartysLedgerCardIsBuiltFromItsOpenItems) {
    openDemo("DEVICE-SAMPLE");
    // A customer and a supplier with more than one open item, partly paid ones first.
    for (const char* flagCF : {"C", "F"}) {
        SCOPED_TRACE(flagCF);
        const auto parties =
            rows("SELECT clienteFornitore, TOTAL(importo - residuo) AS pagato, (SELECT saldo FROM "
                 "ClientiFornitori C WHERE C.flagCF = S.flagCF AND C.codice = S.clienteFornitore) AS saldo "
                 "FROM Scadenze S WHERE flagCF = ? GROUP BY clienteFornitore "
                 "HAVING COUNT(DISTINCT serialeScad) > 1 ORDER BY pagato = 0, clienteFornitore "
                 "LIMIT 1",
                 {flagCF});
        ASSERT_EQ(parties.size(), 1);
        const QString codice = parties.first().value("clienteFornitore").toString();
        const double pagato = parties.first().value("pagato").toDouble();
        QHash<QString, double> totals; // document total by open-item serial
        for (const auto& item : rows("SELECT DISTINCT serialeScad, totaleDoc FROM Scadenze "
                                     "WHERE flagCF = ? AND clienteFornitore = ?",
                                     {flagCF, codice}))
            totals.insert(item.value("serialeScad").toString(), item.value("totaleDoc").toDouble());

        const auto ledger = waitForTask(SchedaContabile::fetch(flagCF, codice, {}));
        ASSERT_TRUE(ledger.result);
        ASSERT_GT(ledger.items.size(), totals.size());
        EXPECT_TRUE(ledger.items.first().recordType.isSaldoIniziale());
        // Customers owe their invoices (debits) and pay them (credits); suppliers the other way round.
        const double sign = QLatin1String(flagCF) == QLatin1String("C") ? 1 : -1;
        QSet<QString> invoices;
        double payments = 0;
        for (qsizetype i = 1; i < ledger.items.size(); ++i) {
            const SchedaContabile& line = ledger.items.at(i);
            SCOPED_TRACE(line.serialeDoc.toStdString());
            ASSERT_TRUE(line.dataReg && ledger.items.at(i - 1).dataReg);
            EXPECT_LE(ledger.items.at(i - 1).dataReg->toQDateTime(), line.dataReg->toQDateTime());
            EXPECT_FALSE(line.recordType.isSaldoIniziale());
            if (line.serialeDoc.isEmpty()) {
                payments += -sign * (line.dare + line.avere);
                continue;
            }
            invoices << line.serialeDoc;
            ASSERT_TRUE(totals.contains(line.serialeDoc));
            EXPECT_NEAR(sign * (line.dare + line.avere), totals.value(line.serialeDoc), 0.005);
            EXPECT_EQ(sign > 0 ? line.avere : line.dare, 0);
        }
        EXPECT_EQ(invoices, QSet<QString>(totals.keyBegin(), totals.keyEnd()));
        // The card adds up to the party's balance, what is still open of its items.
        double total = 0;
        for (const SchedaContabile& line : ledger.items)
            total += line.dare + line.avere;
        EXPECT_NEAR(total, sign * parties.first().value("saldo").toDouble(), 0.005);
        EXPECT_NEAR(payments, pagato, 0.005 * totals.size());
        if (sign > 0) {
            EXPECT_GT(pagato, 0) << "no partly paid customer: no payment line was checked";
        }
    }

    const auto unknown = waitForTask(SchedaContabile::fetch("C", "99999", {}));
    EXPECT_TRUE(unknown.result);
    EXPECT_TRUE(unknown.items.isEmpty());
}

TEST_F(SampleErpServerTest, AnOpenItemsDocumentAddsUpToItsTotal) {
    openDemo("DEVICE-SAMPLE");
    const auto items =
        rows("SELECT serialeScad, tipoDoc, numeroDoc, giornoDoc, flagCF || clienteFornitore AS party, "
             "pagamento, totaleDoc FROM Scadenze GROUP BY serialeScad ORDER BY serialeScad");
    ASSERT_FALSE(items.isEmpty());
    for (const auto& item : items) {
        const QString seriale = item.value("serialeScad").toString();
        SCOPED_TRACE(seriale.toStdString());
        const ApiDocResult answer = waitForTask(OrvanePlusApi::documentoFetch(seriale, true));
        ASSERT_TRUE(answer.result);
        ASSERT_TRUE(answer.doc);
        DocT doc = DocT::fromFetched(*answer.doc);
        EXPECT_TRUE(doc.isRemoteFetched());
        EXPECT_FALSE(doc.canEdit());
        EXPECT_EQ(doc.tipoDoc, item.value("tipoDoc").toString());
        EXPECT_EQ(doc.numeroDoc, item.value("numeroDoc").toDouble());
        ASSERT_TRUE(doc.dataDoc);
        EXPECT_EQ(doc.dataDoc->toQDateTime().date(),
                  QDate::fromString(item.value("giornoDoc").toString(), Qt::ISODate));
        EXPECT_EQ(doc.clienteFornitoreKey, item.value("party").toString());
        EXPECT_EQ(doc.pagamento, item.value("pagamento").toString());
        ASSERT_TRUE(doc.fetchedRows);
        EXPECT_FALSE(doc.fetchedRows->isEmpty());
        for (const DocR& row : *doc.fetchedRows)
            EXPECT_GT(row.quantita * row.prezzo, 0) << row.articolo.toStdString();

        // The totals worked out from the rows with their VAT, as the document's page shows them.
        TotaliDoc(*OVMDatabase::db()).recalc(doc);
        EXPECT_NEAR(doc.totaleDoc, item.value("totaleDoc").toDouble(), 0.005);
        EXPECT_GT(doc.imposta, 0);
    }

    // The ledger card asks by document serial: the same document.
    const QString first = items.first().value("serialeScad").toString();
    const ApiDocResult bySerial = waitForTask(OrvanePlusApi::documentoFetch(first, false));
    ASSERT_TRUE(bySerial.doc);
    EXPECT_EQ(DocT::fromFetched(*bySerial.doc).numeroDoc, items.first().value("numeroDoc").toDouble());

    EXPECT_THROW(waitForTask(OrvanePlusApi::documentoFetch("SC99999999", true)), ApiError);
}

TEST(SampleErpServerOptionsTest, RefusesAPinThatIsNotFourDigits) {
    QProcess process;
    process.start(QStringLiteral(ORVANE_SAMPLE_ERP), {"--pin", "12a4", "--articoli", "10"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("quattro cifre"));
}
