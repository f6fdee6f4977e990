/*
 * Runs the sample server as a separate process and drives it with the application's own classes,
 * so that both sides of the protocol are checked together. Most tests open the "Demo" company
 * first, which downloads the generated database, and then compare the server's answers with rows
 * read from that local copy. Uploads are checked the other way round, through the state the server
 * reports about what it received. The last tests use no fixture: they start the process with
 * options of their own and look at its log, its exit code and its error output.
 */
#include "api/MonitorPOS.h"
#include "api/OrvanePlusApi.h"
#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/DeploymentSettings.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "models/AnalisiPeriodica.h"
#include "models/Articoli.h"
#include "models/ArticoliMovimenti.h"
#include "models/ArticoliTaglieColori.h"
#include "models/DocR.h"
#include "models/DocT.h"
#include "models/SchedaContabile.h"
#include "models/TotaliDoc.h"
#include "session/BackgroundSyncronizer.h"
#include "session/DatabaseUpdater.h"
#include "session/ImagesCacheManager.h"
#include "support/SampleErpProcess.h"
#include "support/ScriptedViewContext.h"
#include "support/TaskOutcome.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// One server process and one clean set of application singletons for each test. The seed, the
// number of articles and the PIN are fixed, and the counts and the PIN expected below depend on
// them.
class SampleErpServerTest : public ::testing::Test {
protected:
    // The process starts in the initializer list and writes the application's preferences file.
    // Only then are the preferences initialized again in the body, so that they are read from that
    // file and not kept from an earlier test.
    SampleErpServerTest()
        : sample(ORVANE_SAMPLE_ERP, {"--port", "0", "--seed", "7", "--articoli", "300", "--pin", "2468",
                                     "--settings", AppPaths::preferencesFile()}) {
        PrefManager::resetForTests();
        PrefManager::initialize();
    }
    // The body runs before the members are destroyed, so the application's side is shut down while
    // the server process still exists. The singletons outlive a test, and what is left in them
    // would reach the next one.
    ~SampleErpServerTest() override {
        Params::close();
        OVMDatabase::resetForTests();
        OrvanePlusApi::finalize();
        DatabaseUpdater::resetForTests();
        PrefManager::resetForTests();
    }

    // Opens "Demo" as the company selection does: no parameters yet, so a forced full download.
    void openDemo(const QString& deviceId) {
        // The device identifier is set before anything is asked of the server, because the
        // parameters that come down belong to it.
        PrefManager::_changeDeviceId(deviceId);
        const QList<Company> companies = PrefManager::fetchCompanies();
        ASSERT_EQ(companies.size(), 1);
        // The database has to be open before the parameters are, since these are looked up for the
        // company and found missing on a first opening. An `ASSERT` that fails leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(OVMDatabase::open(companies.first().path()));
        EXPECT_FALSE(waitForTask(Params::open(companies.first())));
        EXPECT_TRUE(waitForTask(DatabaseUpdater::updateDatabaseFromServer(view, true, true)));
        // A download that succeeds tells the user nothing, so a toast here means that something
        // was reported on the way.
        EXPECT_TRUE(view.toasts.empty());
    }
    // Reads the local database, not the server. The value is dereferenced without a check, so the
    // query must give a row, as `COUNT(*)` does even on an empty table.
    int count(const QString& sql) { return OVMDatabase::db()->selectValue(sql)->toInt(); }
    QList<QVariantMap> rows(const QString& sql, const QVariantList& values = {}) {
        return OVMDatabase::db()->select(sql, values);
    }

    // Declared before `view`, hence started first and destroyed last.
    SampleErpProcess sample;
    ScriptedViewContext view;
};
} // namespace

TEST_F(SampleErpServerTest, WritesTheDemoCompanyIntoTheApplicationSettings) {
    // The server was started on port 0, so the port it really got is known only from its output.
    // It is compared below with the one in the settings.
    const QRegularExpressionMatch port = QRegularExpression("127\\.0\\.0\\.1:(\\d+)").match(sample.output());
    ASSERT_TRUE(port.hasMatch()) << sample.output().toStdString();

    const QList<Company> companies = PrefManager::fetchCompanies();

    ASSERT_EQ(companies.size(), 1);
    EXPECT_EQ(companies[0].description, "Demo");
    // The name is the description in lower case, here derived by the application's own company
    // class.
    EXPECT_EQ(companies[0].name, "demo");
    EXPECT_EQ(companies[0].host, "@127.0.0.1:" + port.captured(1));
    EXPECT_TRUE(sample.output().contains("PIN 2468"));
    // The settings page's "Informazioni su" row: the maker's name, web address and e-mail address.
    EXPECT_FALSE(DeploymentSettings::makerName().isEmpty());
    EXPECT_TRUE(DeploymentSettings::makerWebAddress().startsWith("https://"));
    EXPECT_TRUE(DeploymentSettings::makerEmail().contains('@'));
}

TEST_F(SampleErpServerTest, OpeningDemoDownloadsTheGeneratedCompanyWithThisDevicesPin) {
    // The checks that follow read only what this download left in the parameters and in the local
    // database.
    openDemo("DEVICE-SAMPLE");

    const auto params = Params::current();
    ASSERT_TRUE(params);
    EXPECT_EQ(params->pin, "2468");
    EXPECT_EQ(params->aziendaName, "Demo S.r.l.");
    EXPECT_TRUE(params->rights.articoli);
    EXPECT_TRUE(params->rights.documenti);
    EXPECT_GT(params->rights.clienti, 0);
    EXPECT_TRUE(params->gestioneLotti);
    // The pages of sizes and colours.
    EXPECT_TRUE(params->gestioneTaglieColori);
    EXPECT_TRUE(params->gestioneTaglieColoriAdv);
    // Customers' and suppliers' balances, with their ledger pages.
    EXPECT_EQ(params->showSaldiCF, "X");

    // Each query is paired with the count it must give. The totals follow from the fixture's 300
    // articles: 600 stock rows are 300 for each of two warehouses, 900 prices are three times the
    // articles, and 30 offers a tenth of them. The queries that expect 0 look for rows breaking a
    // rule, so a failure tells how many there are.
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
        // Article codes are five digits, and whatever names an article names one of them.
        {"SELECT COUNT(*) FROM Articoli WHERE LENGTH(codice) <> 5 OR codice GLOB '*[^0-9]*'", 0},
        {"SELECT COUNT(*) FROM Barcodes WHERE codiceArticolo NOT IN (SELECT codice FROM Articoli) "
         "OR barcode NOT LIKE '%' || codiceArticolo || '_'",
         0},
        {"SELECT COUNT(*) FROM Lotti WHERE articolo NOT IN (SELECT codice FROM Articoli)", 0},
        {"SELECT COUNT(*) FROM ListiniPrezzi WHERE codiceArticolo NOT IN (SELECT codice FROM Articoli)", 0},
        {"SELECT COUNT(*) FROM SaldiMag WHERE articolo NOT IN (SELECT codice FROM Articoli)", 0},
        {"SELECT COUNT(*) FROM CategorieLink WHERE codiceArt NOT IN (SELECT codice FROM Articoli)", 0},
        {"SELECT COUNT(*) FROM Images WHERE chiave NOT IN (SELECT codice FROM Articoli)", 0},
        {"SELECT COUNT(*) FROM ContrattiCF WHERE codiceArticolo NOT IN (SELECT codice FROM Articoli)", 0},
        {"SELECT COUNT(*) FROM Offerte WHERE codiceArticolo NOT IN (SELECT codice FROM Articoli)", 0},
        // A model's sizes and colours are articles of their own, one per size and colour.
        {"SELECT COUNT(*) FROM (SELECT 1 FROM Articoli WHERE taglia <> '' GROUP BY codStrutturato, taglia, "
         "colore HAVING COUNT(*) > 1)",
         0},
        // What a customer owes is positive, what a supplier is owed negative, and no item is open for more
        // than its amount.
        {"SELECT COUNT(*) FROM Scadenze WHERE (flagCF = 'C') <> (importo > 0) OR residuo * importo <= 0 "
         "OR ABS(residuo) > ABS(importo)",
         0},
        // A party whose payment needs a bank has one, and the banks have the account transfers post to.
        {"SELECT COUNT(*) FROM ClientiFornitori C JOIN Pagamenti P ON P.codice = C.pagamento "
         "WHERE P.tipo IN ('RB', 'TR', 'RI', 'BO') AND IFNULL(C.banca, '') NOT IN (SELECT codice FROM "
         "Banche)",
         0},
        {"SELECT COUNT(*) FROM Banche WHERE IFNULL(cassa, '') = ''", 0},
        // No party imposes its VAT code on the documents: the articles' own rates apply.
        {"SELECT COUNT(*) FROM ClientiFornitori WHERE IFNULL(codiceIVA, '') <> ''", 0},
    };
    // `EXPECT` lets the loop go on after a failure, so that one run reports all the queries that
    // are off, each with its SQL.
    for (const auto& [sql, expected] : exact)
        EXPECT_EQ(count(sql), expected) << sql;

    // Kinds of data that other tests and the application's pages need, where only their presence
    // matters and not their number. In SQLite a comparison is 1 or 0, so `SUM(residuo <> importo)`
    // counts the partly paid items of a customer.
    for (const char* present :
         {"SELECT COUNT(*) FROM Articoli WHERE lottoTipo = 'L'",
          "SELECT COUNT(*) FROM Articoli WHERE lottoTipo = 'S'",
          "SELECT COUNT(*) FROM Articoli WHERE flagConf = -1 AND pzXConf > 1",
          "SELECT COUNT(*) FROM Articoli WHERE taglia <> '' AND colore <> ''",
          "SELECT COUNT(*) FROM Images WHERE classe = 'ART'", "SELECT COUNT(*) FROM DestDiverse",
          "SELECT COUNT(*) FROM Scadenze WHERE residuo > 0", "SELECT COUNT(*) FROM ContrattiCF",
          // Models of more than one size and colour.
          "SELECT COUNT(*) FROM (SELECT 1 FROM Articoli WHERE taglia <> '' GROUP BY codStrutturato "
          "HAVING COUNT(DISTINCT taglia) > 1 AND COUNT(DISTINCT colore) > 1)",
          // Partly paid open items, and a customer with one of them beside an item still whole.
          "SELECT COUNT(*) FROM Scadenze WHERE flagCF = 'C' AND residuo <> importo",
          "SELECT COUNT(*) FROM Scadenze WHERE flagCF = 'F' AND residuo <> importo",
          "SELECT COUNT(*) FROM (SELECT 1 FROM Scadenze WHERE flagCF = 'C' GROUP BY clienteFornitore "
          "HAVING SUM(residuo <> importo) > 0 AND SUM(residuo = importo) > 0)",
          "SELECT COUNT(*) FROM Progressivi WHERE chiave LIKE 'Documenti%'"})
        EXPECT_GT(count(present), 0) << present;
}

TEST_F(SampleErpServerTest, EveryDeviceThatDownloadsGetsItsOwnParameters) {
    // The first device registers itself by downloading. Closing the parameters and starting the
    // preferences afresh then stands for a second device that opens the same company.
    openDemo("DEVICE-ONE");
    Params::close();
    PrefManager::resetForTests();
    PrefManager::initialize();

    openDemo("DEVICE-TWO");

    ASSERT_TRUE(Params::current());
    EXPECT_EQ(Params::current()->uniqueId, "DEVICE-TWO");
    // The second download carries a row for both devices, with the same PIN: the server added the
    // new device and did not put it in the place of the first.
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
    // The number is that of the server's fixed answer and does not depend on the articles
    // generated.
    EXPECT_EQ(verifiche.data->size(), 4);

    const QString imageId = OVMDatabase::db()->selectValue("SELECT MIN(id) FROM Images")->toString();
    // Both sizes are asked for the same picture. Only the first three bytes are compared, those a
    // JPEG starts with, since the content is the generator's business.
    for (const bool small : {false, true}) {
        const QByteArray picture = waitForTask(OrvanePlusApi::immagine(imageId, small));
        EXPECT_TRUE(picture.startsWith("\xFF\xD8\xFF")) << "not a JPEG";
    }
}

TEST_F(SampleErpServerTest, AnswersTheMovementsAndTheSizesAndColoursOfAnArticle) {
    openDemo("DEVICE-SAMPLE");
    // Articles without sizes have NULL in `taglia`, and a comparison with NULL is not true, so `<>
    // ''` leaves them out as well as empty texts.
    const QString codice =
        OVMDatabase::db()->selectValue("SELECT MIN(codice) FROM Articoli WHERE taglia <> ''")->toString();

    // The same article is asked with and without the extra movements. The first list must not be
    // empty, or the check on the second would say nothing about the data.
    const auto tutti = waitForTask(ArticoliMovimenti::fetch(codice, true, true));
    ASSERT_TRUE(tutti.result);
    EXPECT_FALSE(tutti.items.isEmpty());
    const auto fiscali = waitForTask(ArticoliMovimenti::fetch(codice, false, true));
    ASSERT_TRUE(fiscali.result);
    // `none_of` also holds for an empty list: an article may have nothing but extra movements.
    EXPECT_TRUE(
        std::none_of(fiscali.items.begin(), fiscali.items.end(), [](const auto& m) { return m.flagExtra; }));
    // Asked again, the server must give as many movements as before, so the answer cannot be drawn
    // anew at each request.
    EXPECT_EQ(waitForTask(ArticoliMovimenti::fetch(codice, true, true)).items.size(), tutti.items.size());

    // The matrix holds every size and colour of the article's model, each cell the article of that size
    // and colour with its quantity in the warehouse: on hand, or available.
    const QString model = OVMDatabase::db()
                              ->selectValue("SELECT codStrutturato FROM Articoli WHERE codice = ?", {codice})
                              ->toString();
    // The number of articles that share the model, which is the number of filled cells the matrix
    // must have. `count` takes no bound values, so the code goes into the text of the query.
    const int variants =
        count(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE codStrutturato = '%1'").arg(model));
    // With a single article the loop below would compare one cell and prove little about rows and
    // columns.
    ASSERT_GT(variants, 1);
    // The same matrix is read with two quantities, each compared with its own stock column. The
    // column name is set into the SQL below because names cannot be bound as values.
    for (const auto& [tipo, column] :
         {std::pair{ArticoloTaglieColoriTipo::esistenza, "esistenzaFisc"},
          std::pair{ArticoloTaglieColoriTipo::disponibilitaContabile, "disponibilitaFisc"}}) {
        SCOPED_TRACE(column);
        const auto matrice = waitForTask(ArticoliTaglieColori::fetch(codice, tipo));
        ASSERT_TRUE(matrice.result);
        ASSERT_TRUE(matrice.record);
        // `cells` counts the cells that match an article in the database and `own` those that hold
        // the article asked for.
        int cells = 0, own = 0;
        for (const auto& [taglia, row] : matrice.record->matrice)
            for (const auto& [colore, cell] : row) {
                SCOPED_TRACE((taglia + " " + colore).toStdString());
                // Looks up the one article that this size and colour should stand for, with its
                // stock in warehouse '01', the one the application's fetch gets its quantities
                // from.
                const auto stock =
                    rows(QStringLiteral("SELECT A.codice, S.%1 AS quantita FROM Articoli A JOIN "
                                        "SaldiMag S ON S.articolo = A.codice AND S.magazzino = '01' "
                                        "WHERE A.codStrutturato = ? AND A.taglia = ? AND A.colore = ?")
                             .arg(column),
                         {model, taglia, colore});
                ASSERT_LE(stock.size(), 1);
                // A size and a colour may meet without an article for them. Such a cell is still
                // sent, with an empty code and a quantity of 0, so that the grid stays
                // rectangular.
                EXPECT_EQ(cell.articolo,
                          stock.isEmpty() ? QString() : stock.first().value("codice").toString());
                EXPECT_EQ(cell.esistenza, stock.isEmpty() ? 0 : stock.first().value("quantita").toDouble());
                cells += !stock.isEmpty();
                own += cell.articolo == codice;
            }
        // The loop alone would not notice a variant left out of the matrix, since it visits only
        // the cells that came. The count does.
        EXPECT_EQ(cells, variants);
        // The article asked for has a single place in its own model.
        EXPECT_EQ(own, 1);
    }

    // Another warehouse's stock; an article without sizes and colours has no matrix.
    const auto other = waitForTask(
        OrvanePlusApi::articoloTaglieColori(codice, "02", "F", ArticoloTaglieColoriTipo::esistenza));
    // This call goes straight to the API because the model's `fetch` takes no warehouse.
    ASSERT_TRUE(other.result);
    const auto inOther = ArticoliTaglieColori::fromJson(other.data.value_or(QVariantMap()));
    double total = 0;
    for (const auto& [taglia, row] : inOther.matrice)
        for (const auto& [colore, cell] : row)
            total += cell.esistenza;
    // Compared as one sum over the model: warehouse '02' must give its own stock, not that of
    // '01'. `TOTAL` gives 0.0 where `SUM` would give NULL.
    EXPECT_EQ(total,
              OVMDatabase::db()
                  ->selectValue("SELECT TOTAL(S.esistenzaFisc) FROM SaldiMag S JOIN Articoli A ON "
                                "A.codice = S.articolo WHERE S.magazzino = '02' AND A.codStrutturato = ?",
                                {model})
                  ->toDouble());
    const QString plain =
        OVMDatabase::db()->selectValue("SELECT MIN(codice) FROM Articoli WHERE taglia IS NULL")->toString();
    const auto none = waitForTask(ArticoliTaglieColori::fetch(plain, ArticoloTaglieColoriTipo::esistenza));
    ASSERT_TRUE(none.result);
    // The answer is a success with an empty matrix, not an error and not a missing record, so the
    // page can tell that there is nothing to show.
    ASSERT_TRUE(none.record);
    EXPECT_TRUE(none.record->matrice.isEmpty());
}

TEST_F(SampleErpServerTest, TheTillsShowOpenAndClosedShifts) {
    openDemo("DEVICE-SAMPLE");

    const auto answer = waitForTask(OrvanePlusApi::listMonitorPOS());
    ASSERT_TRUE(answer.result);
    ASSERT_TRUE(answer.data);
    QList<MonitorPOS> stations;
    // The answer is a list of plain maps. They are turned into the application's type first, so
    // its reading of the fields is tested too.
    for (const QVariant& station : *answer.data)
        stations << MonitorPOS::fromJson(station.toMap());

    ASSERT_GE(stations.size(), 3);
    // Tells whether at least one station meets a condition. It captures the list by reference and
    // is used only while the list exists.
    const auto any = [&stations](auto condition) {
        return std::any_of(stations.begin(), stations.end(), condition);
    };
    // The three states the page has to draw must all occur: a connected till with an open shift, a
    // till with its shift closed, and one that is not connected. The last two may be the same
    // station.
    EXPECT_TRUE(any([](const MonitorPOS& s) { return s.connected && s.turnoOpened(); }));
    EXPECT_TRUE(any([](const MonitorPOS& s) { return !s.turnoOpened(); }));
    EXPECT_TRUE(any([](const MonitorPOS& s) { return !s.connected; }));
    for (const MonitorPOS& station : stations) {
        SCOPED_TRACE(station.descrizione.toStdString());
        EXPECT_FALSE(station.descrizione.isEmpty());
        // Fatal, because the start of the shift is dereferenced further down.
        ASSERT_TRUE(station.turno_start);
        // Net of VAT, the takings are less than gross but not by more than the highest rate.
        EXPECT_GT(station.totale_n, 0);
        EXPECT_LT(station.totale_n, station.totale_l);
        // With gross takings of 122.00 the net must be at least 121.99 / 1.22, about 99.99. The
        // cent leaves room for rounding.
        EXPECT_GE(station.totale_n * 1.22, station.totale_l - 0.01);
        // Only a closed shift has an end to compare with its start.
        if (!station.turnoOpened()) {
            EXPECT_LT(station.turno_start->toQDateTime(), station.turno_end->toQDateTime());
        }
    }
}

TEST_F(SampleErpServerTest, ThePeriodicAnalysisGrowsWithThePeriodAndNamesTheCompanysData) {
    openDemo("DEVICE-SAMPLE");
    // Read once, so that the periods below share the same day even if the test runs past midnight.
    const QDate today = QDate::currentDate();
    // A day is sent as its local midnight, at both ends of a period.
    const auto day = [](const QDate& date) {
        return OVDateTime::local(date.year(), date.month(), date.day());
    };
    // `EXPECT` and not `ASSERT`, because a fatal assertion needs a function that returns nothing,
    // and this one returns the lines.
    const auto fetch = [&day](const char* kind, const QDate& from, const QDate& to, bool extra) {
        const auto answer = waitForTask(AnalisiPeriodica::fetch(kind, day(from), day(to), extra));
        EXPECT_TRUE(answer.result) << kind;
        return answer.items;
    };
    // Total sold over the lines. It is the figure by which the periods are compared, as the number
    // of lines need not grow with the period.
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
    // The same checks run for each way of grouping the sales. A null query marks the kinds whose
    // names are not looked up in the database, of which only a description that is not empty is
    // required.
    for (const auto& [kind, namesSql] : kinds) {
        SCOPED_TRACE(kind);
        // From today to today: the last day belongs to the period, or this list would be empty.
        const auto oneDay = fetch(kind, today, today, false);
        // Six days back and today make seven days.
        const auto week = fetch(kind, today.addDays(-6), today, false);
        const auto weekWithExtra = fetch(kind, today.addDays(-6), today, true);
        ASSERT_FALSE(oneDay.isEmpty());
        // Seven days should sell about seven times one day. Asking for more than three times
        // leaves room for days that differ, and still fails if the period is ignored.
        EXPECT_GT(sold(week), sold(oneDay) * 3);
        // Extra sales are added to the others, so the same week must give a larger total with
        // them.
        EXPECT_GT(sold(weekWithExtra), sold(week));
        // A period that ends before it starts has no days and gives no lines, without an error:
        // `fetch` checks the result as well.
        EXPECT_TRUE(fetch(kind, today, today.addDays(-1), false).isEmpty());

        QSet<QString> known;
        // Each query has a single column, so its first value is the name.
        if (namesSql)
            for (const auto& row : rows(namesSql))
                known << row.first().toString();
        for (const auto& line : oneDay + week + weekWithExtra) {
            SCOPED_TRACE(line.description.toStdString());
            EXPECT_FALSE(line.description.isEmpty());
            if (namesSql) {
                EXPECT_TRUE(known.contains(line.description));
            }
            // Fatal, because the average below divides by it.
            ASSERT_GT(line.count, 0);
            EXPECT_GT(line.venduto, line.costo);
            // The figures of a line must agree with each other: 100 sold in 4 sales at a cost of
            // 60 give a `ricavo` of 40 and a `media` of 25.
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
        // One party of each kind, with what was already paid on its items and its balance. `pagato
        // = 0` is 0 for those who paid something, so they sort before the others. The code then
        // settles which one is taken. `HAVING` asks for more than one document, not just for more
        // than one instalment.
        const auto parties =
            rows("SELECT clienteFornitore, TOTAL(ABS(importo - residuo)) AS pagato, (SELECT saldo FROM "
                 "ClientiFornitori C WHERE C.flagCF = S.flagCF AND C.codice = S.clienteFornitore) AS saldo "
                 "FROM Scadenze S WHERE flagCF = ? GROUP BY clienteFornitore "
                 "HAVING COUNT(DISTINCT serialeScad) > 1 ORDER BY pagato = 0, clienteFornitore "
                 "LIMIT 1",
                 {flagCF});
        ASSERT_EQ(parties.size(), 1);
        const QString codice = parties.first().value("clienteFornitore").toString();
        const double pagato = parties.first().value("pagato").toDouble();
        // An item paid in instalments has more rows with one serial and one document total.
        // `DISTINCT` and the map reduce them to an entry for each document.
        QHash<QString, double> totals; // document total by open-item serial
        for (const auto& item : rows("SELECT DISTINCT serialeScad, totaleDoc FROM Scadenze "
                                     "WHERE flagCF = ? AND clienteFornitore = ?",
                                     {flagCF, codice}))
            totals.insert(item.value("serialeScad").toString(), item.value("totaleDoc").toDouble());

        const auto ledger = waitForTask(SchedaContabile::fetch(flagCF, codice, {}));
        ASSERT_TRUE(ledger.result);
        // At least the opening balance comes on top of a line for each document.
        ASSERT_GT(ledger.items.size(), totals.size());
        EXPECT_TRUE(ledger.items.first().recordType.isSaldoIniziale());
        // Customers owe their invoices (debits) and pay them (credits); suppliers the other way round.
        const double sign = QLatin1String(flagCF) == QLatin1String("C") ? 1 : -1;
        // Filled with the serials met on the card and compared at the end with those of the open
        // items.
        QSet<QString> invoices;
        double payments = 0;
        for (qsizetype i = 1; i < ledger.items.size(); ++i) {
            const SchedaContabile& line = ledger.items.at(i);
            SCOPED_TRACE(line.serialeDoc.toStdString());
            // Both dates are dereferenced in the next check, which wants the card in date order.
            // Equal dates are allowed, as an invoice and another line may fall on the same day.
            ASSERT_TRUE(line.dataReg && ledger.items.at(i - 1).dataReg);
            EXPECT_LE(ledger.items.at(i - 1).dataReg->toQDateTime(), line.dataReg->toQDateTime());
            EXPECT_FALSE(line.recordType.isSaldoIniziale());
            // A line without a document serial is a payment. Amounts carry their sign: a
            // customer's invoice of 100 is +100 and a payment of 30 is -30, so `-sign` turns the
            // payment into +30. For a supplier the signs are reversed and the result is again +30.
            if (line.serialeDoc.isEmpty()) {
                payments += -sign * (line.dare + line.avere);
                continue;
            }
            invoices << line.serialeDoc;
            ASSERT_TRUE(totals.contains(line.serialeDoc));
            // The line shows the whole total of its document, even where part of it has been paid.
            // The payments come as lines of their own.
            EXPECT_NEAR(sign * (line.dare + line.avere), totals.value(line.serialeDoc), 0.005);
            // An invoice fills only one of the two columns: `dare` for a customer, `avere` for a
            // supplier.
            EXPECT_EQ(sign > 0 ? line.avere : line.dare, 0);
        }
        // Equal sets mean that no open document is left off the card and that no line refers to
        // another one.
        EXPECT_EQ(invoices, QSet<QString>(totals.keyBegin(), totals.keyEnd()));
        // The card adds up to the party's balance, what is still open of its items (a supplier's negative).
        double total = 0;
        // Here the opening balance is included: it is part of what the party owes.
        for (const SchedaContabile& line : ledger.items)
            total += line.dare + line.avere;
        EXPECT_NEAR(total, parties.first().value("saldo").toDouble(), 0.005);
        // The tolerance grows with the number of documents, as each may bring its own rounding.
        EXPECT_NEAR(payments, pagato, 0.005 * totals.size());
        // Required of the customer only. Without a payment the sums above would agree at 0 and the
        // payment lines would go untested.
        if (sign > 0) {
            EXPECT_GT(pagato, 0) << "no partly paid customer: no payment line was checked";
        }
    }

    // A party the server does not know gives an empty card, without even the opening balance, and
    // not an error.
    const auto unknown = waitForTask(SchedaContabile::fetch("C", "99999", {}));
    EXPECT_TRUE(unknown.result);
    EXPECT_TRUE(unknown.items.isEmpty());
}

TEST_F(SampleErpServerTest, AnOpenItemsDocumentAddsUpToItsTotal) {
    openDemo("DEVICE-SAMPLE");
    // `GROUP BY` leaves one row for each document, however many instalments it has. The columns
    // read are those of the document, the same on its instalments. Flag and code are joined into
    // the party's key, such as "C00002".
    const auto items =
        rows("SELECT serialeScad, tipoDoc, numeroDoc, giornoDoc, flagCF || clienteFornitore AS party, "
             "pagamento, totaleDoc FROM Scadenze GROUP BY serialeScad ORDER BY serialeScad");
    ASSERT_FALSE(items.isEmpty());
    for (const auto& item : items) {
        const QString seriale = item.value("serialeScad").toString();
        SCOPED_TRACE(seriale.toStdString());
        // With `true` the serial is that of an open item.
        const ApiDocResult answer = waitForTask(OrvanePlusApi::documentoFetch(seriale, true));
        ASSERT_TRUE(answer.result);
        ASSERT_TRUE(answer.doc);
        DocT doc = DocT::fromFetched(*answer.doc);
        // A document that came from the server is for reading only. The application must recognise
        // it as such, or it would offer to change it.
        EXPECT_TRUE(doc.isRemoteFetched());
        EXPECT_FALSE(doc.canEdit());
        EXPECT_EQ(doc.tipoDoc, item.value("tipoDoc").toString());
        EXPECT_EQ(doc.numeroDoc, item.value("numeroDoc").toDouble());
        ASSERT_TRUE(doc.dataDoc);
        // Only the day is compared, since the open item keeps no time.
        EXPECT_EQ(doc.dataDoc->toQDateTime().date(),
                  QDate::fromString(item.value("giornoDoc").toString(), Qt::ISODate));
        EXPECT_EQ(doc.clienteFornitoreKey, item.value("party").toString());
        EXPECT_EQ(doc.pagamento, item.value("pagamento").toString());
        // Fatal, because the rows are dereferenced from here on.
        ASSERT_TRUE(doc.fetchedRows);
        EXPECT_FALSE(doc.fetchedRows->isEmpty());
        for (const DocR& row : *doc.fetchedRows)
            EXPECT_GT(row.quantita * row.prezzo, 0) << row.articolo.toStdString();

        // The totals worked out from the rows with their VAT, as the document's page shows them.
        TotaliDoc(*OVMDatabase::db()).recalc(doc);
        // The total comes from the application's own calculation, so the rows, their prices and
        // their VAT codes have to fit the amount stored with the open item to the cent.
        EXPECT_NEAR(doc.totaleDoc, item.value("totaleDoc").toDouble(), 0.005);
        // A document without VAT could reach its total by the rows alone, and the rates would not
        // be tested.
        EXPECT_GT(doc.imposta, 0);
    }

    // The ledger card asks by document serial: the same document.
    const QString first = items.first().value("serialeScad").toString();
    const ApiDocResult bySerial = waitForTask(OrvanePlusApi::documentoFetch(first, false));
    ASSERT_TRUE(bySerial.doc);
    EXPECT_EQ(DocT::fromFetched(*bySerial.doc).numeroDoc, items.first().value("numeroDoc").toDouble());

    // A serial that doesn't exist raises an exception, unlike the ledger of an unknown party,
    // which is an empty success.
    EXPECT_THROW(waitForTask(OrvanePlusApi::documentoFetch("SC99999999", true)), ApiError);
}

TEST_F(SampleErpServerTest, AListedArticlesThumbnailComesThroughTheApplicationsCacheKey) {
    openDemo("DEVICE-SAMPLE");
    // The catalogue's first page of goods.
    const QList<Articoli> listed =
        waitForTask(Articoli::findModels(QString(), {{"inventario_M", true}}, QString(), 80, 0));
    // Any article with pictures will do. The list has at most 80 entries, so one of them must be
    // in the first page.
    const auto pictured =
        std::find_if(listed.begin(), listed.end(), [](const Articoli& a) { return a.haveImages; });
    // Fatal, as `pictured` is dereferenced from here on.
    ASSERT_NE(pictured, listed.end());

    // The list item asks the cache for the article's main picture in its small size.
    const auto file = waitForTask(ImagesCacheManager::getFile(pictured->imageMain()));

    ASSERT_TRUE(file) << pictured->imageMain().toStdString();
    // The file is read back from the cache's folder, so the check covers what was stored and not
    // just what was received.
    QFile picture(file->path);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    // The cache was asked by article, the server by picture. The database links the two, with -1
    // as the true value of `isMain`.
    const QString id =
        OVMDatabase::db()
            ->selectValue("SELECT id FROM Images WHERE classe = 'ART' AND chiave = ? AND isMain = -1",
                          {pictured->codice})
            ->toString();
    // The same bytes as a direct request for the small picture: the cache key led to the right
    // picture and in the right size.
    EXPECT_EQ(picture.readAll(), sample.call("GET", "/mobile/image/" + id + "?small=true"));
}

// Bank transfers need the bank's account: either of the company's banks takes them.
TEST_F(SampleErpServerTest, AnInvoiceForACustomerPayingByTransferIsConfirmedAndReceivedOnce) {
    openDemo("DEVICE-SAMPLE");
    // `MIN` makes the choice repeatable. If no customer had this payment the value would be NULL,
    // and its text empty, which the next check catches.
    const QString cliente =
        OVMDatabase::db()
            ->selectValue(
                "SELECT MIN(codice) FROM ClientiFornitori WHERE flagCF = 'C' AND pagamento = 'BB30'")
            ->toString();
    ASSERT_FALSE(cliente.isEmpty());
    const auto articolo = waitForTask(Articoli::findByCodice("00001"));
    ASSERT_TRUE(articolo);
    // Documents as they were once confirmed, to be compared with what the server received.
    QList<DocT> sent;
    for (const char* banca : {"", "B01", "B02"}) {
        SCOPED_TRACE(banca);
        DocT doc = waitForTask(DocT::createNew(QStringLiteral("FT")));
        // The customer comes before the bank, because choosing the customer brings its own bank
        // into the document. `changeBanca` then replaces it in the second and third rounds.
        ASSERT_TRUE(waitForTask(doc.changeClienteFornitore(cliente)));
        // "": the customer's own bank.
        if (*banca)
            waitForTask(doc.changeBanca(banca));
        // Holds in the first round too, where nothing but the customer can have set it.
        EXPECT_FALSE(doc.banca.isEmpty());
        DocR row = waitForTask(DocR::withArticolo(doc, *articolo));
        // The quantity is changed through the row's own method, with the document at hand, so that
        // the amounts depending on it are worked out before the row is posted.
        waitForTask(row.changeQuantita(doc, 3));
        ASSERT_TRUE(waitForTask(doc.postRow(row)));

        QString refusal;
        // A refused confirmation arrives as a `UserMessage`. Its text is kept and shown by the
        // assertion, where an exception leaving the test would tell less. Exceptions of other
        // types are not caught here.
        try {
            waitForOutcome(doc.confirm()).rethrow();
        } catch (const UserMessage& error) {
            refusal = error.text();
        }
        ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        // Copied after the confirmation, so that the copy has the final totals.
        sent << doc;
    }

    // The synchronizer has to be ready before the event is fired, since a request made earlier
    // might not be heard.
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    eventbus().fire(ForceSync{});
    // The upload runs in the background. It is over when no local document is left without -1 in
    // `flagInviato`, for which the event loop is given up to 30 seconds.
    ASSERT_TRUE(processEventsUntil(
        [] {
            return OVMDatabase::db()
                       ->selectValue("SELECT COUNT(*) FROM DocT WHERE flagInviato <> -1")
                       ->toInt() == 0;
        },
        std::chrono::seconds(30)));

    const QJsonObject documenti = sample.state().value("documenti").toObject();
    // The server files documents by guid, so three entries mean that the three invoices arrived as
    // separate documents.
    EXPECT_EQ(documenti.size(), sent.size());
    for (const DocT& doc : sent) {
        SCOPED_TRACE(doc.banca.toStdString());
        const QJsonObject received = documenti.value(doc.guid).toObject();
        // One reception each: the forced synchronization did not send again what another had
        // already delivered.
        EXPECT_EQ(received.value("ricezioni").toInt(), 1);
        const QJsonObject dati = received.value("dati").toObject();
        EXPECT_EQ(dati.value("banca").toString(), doc.banca);
        // Compared without a tolerance, because the total should travel unchanged as a JSON
        // number.
        EXPECT_EQ(dati.value("totaleDoc").toDouble(), doc.totaleDoc);
        const QJsonArray righe = dati.value("righe").toArray();
        ASSERT_EQ(righe.size(), 1);
        // In the upload the row's article is an object, with the code inside it.
        EXPECT_EQ(righe.first().toObject().value("articolo").toObject().value("codice").toString(), "00001");
        EXPECT_EQ(righe.first().toObject().value("quantita").toDouble(), 3);
    }
}

// Uploads as a device sends them, written here by hand.
TEST_F(SampleErpServerTest, TheStateCountsEveryReceptionAndWhatTheCashInsLeftOpen) {
    // Read before anything is sent, to see the state of a server that has received nothing.
    const QJsonObject empty = sample.state();
    for (const char* kind :
         {"documenti", "rilevazioni", "incassi", "turni", "verifiche", "articoli", "clientiFornitori",
          "posizioni", "rettifiche", "preordini", "immagini", "etichette", "scadenze"}) {
        // The kinds must be there even when empty. This check is needed beside the next one, since
        // a missing key would also turn into an empty object.
        ASSERT_TRUE(empty.value(kind).isObject()) << kind;
        EXPECT_TRUE(empty.value(kind).toObject().isEmpty()) << kind;
    }

    openDemo("DEVICE-SAMPLE");
    // A customer with a partly paid open item and one still whole.
    const auto party =
        rows("SELECT clienteFornitore FROM Scadenze WHERE flagCF = 'C' GROUP BY clienteFornitore "
             "HAVING SUM(residuo <> importo) > 0 AND SUM(residuo = importo) > 0 LIMIT 1");
    ASSERT_EQ(party.size(), 1);
    const QString cliente = party.first().value("clienteFornitore").toString();
    // Takes one open item of the customer: "1" asks for a partly paid one, "0" for one still
    // whole. `first()` needs a row, and the query above chose a customer who has both.
    const auto item = [&](const char* partly) {
        return rows(QStringLiteral(
                        "SELECT serialeScad, numeroScad, importo, residuo FROM Scadenze WHERE flagCF = 'C' "
                        "AND clienteFornitore = ? AND (residuo <> importo) = %1 LIMIT 1")
                        .arg(partly),
                    {cliente})
            .first();
    };
    const QVariantMap partlyPaid = item("1"), whole = item("0");
    // A line of the cash-in, tied to its open item by serial and number. `saldato` is negative for
    // a customer, as it lowers what is owed.
    const auto settled = [](const QVariantMap& open, double saldato) {
        return QJsonObject{{"dataScad", "2025-01-31"},
                           {"tipoDoc", "FT"},
                           {"saldato", saldato},
                           {"scadenzaRif", open.value("serialeScad").toString()},
                           {"numeroRif", open.value("numeroScad").toInt()}};
    };
    // Ten euros of the partly paid item, the whole of the other.
    const double wholeAmount = whole.value("residuo").toDouble();
    // The cash taken is the opposite of the sum of the two lines, so the record adds up.
    const QJsonObject incasso{{"id", 7},
                              {"guid", "incasso-1"},
                              {"flagCF", "C"},
                              {"clienteFornitore", cliente},
                              {"importoCassa1", 10 + wholeAmount},
                              {"detail", QJsonArray{settled(partlyPaid, -10), settled(whole, -wholeAmount)}}};
    const auto post = [this](const QString& path, const QJsonObject& body) {
        return QJsonDocument::fromJson(sample.call("POST", path, QJsonDocument(body).toJson())).object();
    };
    // The same guid twice, as when a device gets no answer and tries again. Both must be accepted,
    // or the device would go on sending.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(post("/mobile/incpag/send", incasso).value("result").toBool());
    // One guid with two totals, to tell which is kept: 12.2 if it is the first record, 99 if it is
    // the last.
    post("/mobile/documento/send", {{"guid", "doc-1"}, {"totaleDoc", 12.2}});
    post("/mobile/documento/send", {{"guid", "doc-1"}, {"totaleDoc", 99}});
    post("/mobile/documento/send", {{"guid", "doc-2"}, {"totaleDoc", 5}});
    post("/mobile/articolo/send", {{"codice", "00001"}, {"descrizione", "Prima"}});
    post("/mobile/articolo/send", {{"codice", "00001"}, {"descrizione", "Seconda"}});
    // The key has only the party's flag and no code. The server completes it and returns it in its
    // answer.
    const QJsonObject newParty =
        post("/mobile/clientefornitore/send", {{"fullKey", "C"}, {"ragSociale", "Nuovo"}});
    sample.call("POST",
                "/mobile/clientefornitore/update_geo?flagCF=C&codice=00002&latitudine=45.5&longitudine=9.25");
    sample.call("POST", "/mobile/rubrica/update_geo?codice=R00001&latitudine=41&longitudine=12");
    // This correction is made with a `GET`, its values in the query.
    sample.call("GET", "/mobile/articolo/magazzino/rettifica?articolo=00003&magazzino=02&esistenza=17");
    // Sent without a body, to be refused. The next request is for the same article with six bytes
    // in Base64.
    const QJsonObject image =
        QJsonDocument::fromJson(sample.call("POST", "/mobile/articolo/sendimage?codice=00004")).object();
    const QJsonObject picture =
        QJsonDocument::fromJson(
            sample.call("POST", "/mobile/articolo/sendimage?codice=00004", QByteArray("abcdef").toBase64()))
            .object();
    // Two print requests for one article, of 2 and then 3 copies.
    for (int i = 0; i < 2; ++i)
        post("/mobile/articolo/labels/print",
             {{"report-id", 2}, {"items", QJsonArray{QJsonObject{{"articolo", "00005"}, {"count", 2 + i}}}}});

    const QJsonObject state = sample.state();
    // Looks up a record by kind and key. A missing one gives an empty object, so the checks on it
    // fail by value and nothing is dereferenced.
    const auto entry = [&state](const char* kind, const QString& key) {
        return state.value(kind).toObject().value(key).toObject();
    };
    const auto dati = [&entry](const char* kind, const QString& key) {
        return entry(kind, key).value("dati").toObject();
    };
    // A record sent again is received twice and stored once, as first received; nor is a cash-in
    // settled twice.
    EXPECT_EQ(entry("incassi", "incasso-1").value("ricezioni").toInt(), 2);
    // Compared as a whole, so no field of the upload may be lost or changed.
    EXPECT_EQ(dati("incassi", "incasso-1"), incasso);
    EXPECT_EQ(entry("documenti", "doc-1").value("ricezioni").toInt(), 2);
    // The first total, not the 99 of the second reception.
    EXPECT_EQ(dati("documenti", "doc-1").value("totaleDoc").toDouble(), 12.2);
    EXPECT_EQ(entry("documenti", "doc-2").value("ricezioni").toInt(), 1);
    // Open items are filed under serial and number, because the instalments of a document share
    // the serial.
    const QString partlyKey =
        partlyPaid.value("serialeScad").toString() + "/" + partlyPaid.value("numeroScad").toString();
    const QString wholeKey =
        whole.value("serialeScad").toString() + "/" + whole.value("numeroScad").toString();
    // Only the items touched by the cash-in are listed, not all those of the company.
    EXPECT_EQ(state.value("scadenze").toObject().size(), 2);
    const QJsonObject partlyState = entry("scadenze", partlyKey);
    EXPECT_EQ(partlyState.value("clienteFornitore").toString(), "C" + cliente);
    EXPECT_EQ(partlyState.value("importo").toDouble(), partlyPaid.value("importo").toDouble());
    // -10 and not -20, although the record came twice.
    EXPECT_EQ(partlyState.value("saldato").toDouble(), -10);
    // The remainder starts from what was still open, not from the item's amount: 50 open of 80
    // leave 40.
    EXPECT_NEAR(partlyState.value("residuo").toDouble(), partlyPaid.value("residuo").toDouble() - 10, 0.001);
    EXPECT_EQ(entry("scadenze", wholeKey).value("residuo").toDouble(), 0);
    // Records kept by code keep the last one received.
    EXPECT_EQ(entry("articoli", "00001").value("ricezioni").toInt(), 2);
    EXPECT_EQ(dati("articoli", "00001").value("descrizione").toString(), "Seconda");
    const QString newKey = newParty.value("data").toObject().value("fullKey").toString();
    // The flag and five digits, as in "C00002".
    ASSERT_EQ(newKey.size(), 6);
    EXPECT_EQ(dati("clientiFornitori", newKey).value("ragSociale").toString(), "Nuovo");
    // A party's position is filed under its kind and key, and that of an address book entry under
    // its code, so equal codes would not collide.
    EXPECT_EQ(dati("posizioni", "clientefornitore/C00002"),
              (QJsonObject{{"latitudine", 45.5}, {"longitudine", 9.25}}));
    EXPECT_EQ(dati("posizioni", "rubrica/R00001"), (QJsonObject{{"latitudine", 41}, {"longitudine", 12}}));
    EXPECT_EQ(dati("rettifiche", "00003/02"), (QJsonObject{{"esistenza", 17}}));
    // A picture without bytes is refused, so not received.
    EXPECT_FALSE(image.value("result").toBool());
    const QString pictureId = QString::number(picture.value("data").toObject().value("id").toInteger());
    // A list with one key shows two things: the good picture is filed under the id returned to the
    // device, and the refused one left no trace.
    EXPECT_EQ(state.value("immagini").toObject().keys(), QStringList{pictureId});
    // Six bytes, the length after decoding, where the Base64 text has eight characters.
    EXPECT_EQ(dati("immagini", pictureId), (QJsonObject{{"articolo", "00004"}, {"byte", 6}}));
    EXPECT_EQ(entry("etichette", "00005").value("ricezioni").toInt(), 2);
    // 2 + 3: the copies add up over the requests, whereas the other records kept by code are
    // replaced.
    EXPECT_EQ(dati("etichette", "00005").value("copie").toDouble(), 5);
}

TEST(SampleErpServerLogTest, WritesEachRequestBeforeAnswering) {
    const QString log = QDir(testRoot()).filePath("richieste.jsonl");
    // Ten articles keep the start short, since the data plays no part here. The log is asked for
    // on the command line, so this test starts its own process.
    SampleErpProcess sample(ORVANE_SAMPLE_ERP, {"--articoli", "10", "--pin", "1357", "--log", log});
    // Opens the file again at each call, because the server goes on adding to it. The file ends
    // with a line break, which leaves an empty last piece after `split`, and that is skipped.
    const auto lines = [&log] {
        QFile file(log);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QList<QJsonObject> read;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                read << QJsonDocument::fromJson(line).object();
        return read;
    };

    sample.call("GET", "/mobile/ping");
    // Counted right after the answer: the line must already be in the file, not in a buffer of the
    // running server.
    ASSERT_EQ(lines().size(), 1);
    // The query has an encoded space, to see whether the log holds the decoded value.
    sample.call("POST", "/mobile/documento/send?x=1%202", R"({"guid":"g","righe":[{"quantita":2}]})");
    ASSERT_EQ(lines().size(), 2);
    sample.call("POST", "/mobile/articolo/sendimage?codice=00001", "aGVsbG8=");

    const QList<QJsonObject> written = lines();
    ASSERT_EQ(written.size(), 3);
    // A request without a query has an empty object and one without a body has null, so the four
    // keys are there in both cases.
    EXPECT_EQ(
        written[0],
        (QJsonObject{
            {"method", "GET"}, {"path", "/mobile/ping"}, {"query", QJsonObject()}, {"body", QJsonValue()}}));
    // A JSON body is logged as JSON, not as a text with escaped quotes, and `%20` has become a
    // space.
    EXPECT_EQ(written[1],
              (QJsonObject{{"method", "POST"},
                           {"path", "/mobile/documento/send"},
                           {"query", QJsonObject{{"x", "1 2"}}},
                           {"body", QJsonObject{{"guid", "g"},
                                                {"righe", QJsonArray{QJsonObject{{"quantita", 2}}}}}}}));
    // A body that is not JSON, here Base64, is kept as a plain string.
    EXPECT_EQ(written[2], (QJsonObject{{"method", "POST"},
                                       {"path", "/mobile/articolo/sendimage"},
                                       {"query", QJsonObject{{"codice", "00001"}}},
                                       {"body", "aGVsbG8="}}));
}

TEST(SampleErpServerOptionsTest, RefusesALogThatCannotBeWritten) {
    QProcess process;
    process.start(QStringLiteral(ORVANE_SAMPLE_ERP),
                  {"--articoli", "10", "--log", QDir(testRoot()).filePath("missing/folder/log.jsonl")});
    // Had the server accepted the log, it would have entered its event loop and not ended. The
    // limit of 30 seconds turns that into a failure of the test.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    // The message must name the log, since exit code 1 is shared by the other start-up errors.
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("registro"));
}

TEST(SampleErpServerOptionsTest, RefusesAPinThatIsNotFourDigits) {
    QProcess process;
    // Four characters, but one is a letter: the length alone must not be enough. A PIN that is
    // given is checked and not replaced with a random one.
    process.start(QStringLiteral(ORVANE_SAMPLE_ERP), {"--pin", "12a4", "--articoli", "10"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("quattro cifre"));
}
