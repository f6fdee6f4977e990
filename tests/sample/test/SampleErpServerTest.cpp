#include "api/OrvanePlusApi.h"
#include "core/AppPaths.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "models/ArticoliMovimenti.h"
#include "models/ArticoliTaglieColori.h"
#include "session/DatabaseUpdater.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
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

TEST(SampleErpServerOptionsTest, RefusesAPinThatIsNotFourDigits) {
    QProcess process;
    process.start(QStringLiteral(ORVANE_SAMPLE_ERP), {"--pin", "12a4", "--articoli", "10"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("quattro cifre"));
}
