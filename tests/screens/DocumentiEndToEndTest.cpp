#include "DialogDriver.h"
#include "DocumentiFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "data/Params.h"
#include "screens/documenti/DocumentiFragment.h"
#include "screens/documenti/DocumentiListItem.h"
#include "screens/documenti/WidgetDocumentoDialogs.h"
#include "session/BackgroundSyncronizer.h"
#include "session/DatabaseUpdater.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/AlertDialog.h"
#include "widgets/UploadStateDot.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace std::chrono_literals;
using Tab = DocumentiDetails::Tab;

namespace {
// The company as the local ERP server has it, on a device bound to the customer C00001, with the
// synchroniser running.
class DocumentiEndToEndTest : public DocumentiFixture {
protected:
    DocumentiEndToEndTest()
        : syncRequested(
              eventbus().listen<ForceSync>(&listener, [this](const ForceSync&) { ++syncRequests; })) {}
    ~DocumentiEndToEndTest() override {
        window.tearDown();
        DatabaseUpdater::resetForTests();
    }

    void openCompany() {
        company.db().execute("UPDATE TipiDoc SET enabled = (codice = 'FT') * -1, keyProg = 'FT'");
        company.insert("Barcodes", {{"barcode", "8001234567906"}, {"codiceArticolo", "00002"}});
        ServerDatabaseBuilder serverDb{QDir(testRoot()).filePath(QStringLiteral("server.sqlite"))};
        serverDb.insert("Params", {{"uniqueId", params->deviceId()}});
        serverDb.insert("ParamsLocal", {{"uniqueId", "SERVER"}});
        server.database = serverDb.gzipped();
        // The parameters row is rewritten in place: a new ParamsFixture would forget the chosen company.
        company.db().execute("DELETE FROM Params");
        params->insertRow(ParamsFixture::rights({{"articoli_hide_saldimag", true}, {"documenti", true}}),
                          {{"sede", "S1"},
                           {"puntoCassa", "P1"},
                           {"postazione", 3},
                           {"utente", 7},
                           {"listinoDef", "L1"},
                           {"clienteFornitoreKey", "C00001"}});
        ASSERT_TRUE(waitForTask(Params::open(std::nullopt)));
        ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    }

    QObject listener;
    int syncRequests = 0;
    EventSubscription syncRequested;
};
} // namespace

TEST_F(DocumentiEndToEndTest, ANewDocumentWithTwoRowsIsConfirmedUploadedOnceAndListedAsSent) {
    openCompany();
    WidgetDocumentoDialogs::install();
    auto* list = new DocumentiFragment(drawerView(), {});
    window.showBody(list, 400);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(processEventsUntil([list] { return list->modelsBloc().state().isLoaded(); }));
    processEventsFor(300ms);
    ASSERT_TRUE(list->modelsBloc().items().isEmpty());

    // The only enabled type and the device's party: the detail opens at once.
    QTest::mouseClick(list->findChild<QWidget*>("fab"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return details() && details()->loaded(); }));
    processEventsFor(400ms);
    editorAnswer = [](const DocR& row) {
        return std::optional(row);
    };
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567890")));
    ASSERT_TRUE(processEventsUntil([] { return details()->rows().size() == 1; }));
    eventbus().fire(BarcodeScannedEvent(QStringLiteral("8001234567906")));
    ASSERT_TRUE(processEventsUntil([] { return details()->rows().size() == 2; }));
    const qint64 id = details()->doc()->id;
    ASSERT_GT(id, 0);

    chooseTab(Tab::riepilogo);
    QTest::mouseClick(detailAction("sendAction"), Qt::LeftButton);
    AlertDialog* question = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    processEventsFor(200ms);
    DialogDriver::clickButton(question, "INVIA");
    ASSERT_TRUE(processEventsUntil([] { return details() == nullptr; }));

    ASSERT_TRUE(processEventsUntil([this] { return server.requestsAt("/documento/send").size() == 1; }));
    ASSERT_TRUE(processEventsUntil([list, id] {
        auto* row = list->findChild<DocumentiListItem*>();
        return row && row->doc().id == id && row->dot()->color() == QColor::fromRgba(0xFF4CAF50);
    }));
    processEventsFor(500ms);
    EXPECT_EQ(server.requestsAt("/documento/send").size(), 1u);
    EXPECT_EQ(list->modelsBloc().itemsCount(), 1);
    EXPECT_EQ(syncRequests, 1);

    const QJsonObject posted =
        QJsonDocument::fromJson(server.requestsAt("/documento/send").at(0).body).object();
    EXPECT_EQ(posted["tipo"], "FT");
    EXPECT_EQ(posted["numero"], 1);
    EXPECT_EQ(posted["clienteFornitore"], "00001");
    EXPECT_EQ(posted["totaleDoc"], 17.08);
    QStringList righe;
    for (const QJsonValue riga : posted["righe"].toArray())
        righe << QStringLiteral("%1 %2")
                     .arg(riga["articolo"]["codice"].toString())
                     .arg(riga["prezzo"].toDouble());
    righe.sort();
    EXPECT_EQ(righe, (QStringList{"00001 10", "00002 4"}));
    const QVariantMap stored =
        company.db().selectFirst("SELECT * FROM DocT WHERE id = ?", {id}).value_or(QVariantMap());
    EXPECT_EQ(stored["flagInviato"].toInt(), -1);
    EXPECT_EQ(stored["flagConfermato"].toInt(), -1);
}
