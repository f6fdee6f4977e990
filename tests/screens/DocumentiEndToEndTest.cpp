/*
 * Takes documents through their whole life on the real screens: created from the list, filled by
 * scanning barcodes, confirmed, uploaded by the synchroniser and shown again in the list. A test
 * calls openCompany first, then showList, and passes the list to the helpers that create, open and
 * find documents. The outcome is checked in three places: the requests the test server received,
 * the dot on the list row and the stored DocT record. Since uploads run in the background, the
 * helpers wait for a visible state before they go on.
 */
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
    // Counts each ForceSync delivered from here on, including one that a test fires itself.
    DocumentiEndToEndTest()
        : syncRequested(
              eventbus().listen<ForceSync>(&listener, [this](const ForceSync&) { ++syncRequests; })) {}
    // Runs before the base destructor, which calls window.tearDown() again, so that call has to
    // tolerate being repeated. The screens are gone before the updater is reset.
    ~DocumentiEndToEndTest() override {
        window.tearDown();
        DatabaseUpdater::resetForTests();
    }

    void openCompany() {
        // In SQLite a comparison yields 1 or 0, so enabled becomes -1 for FT and 0 for the other
        // types. One enabled type means that a new document needs no choice of type.
        company.db().execute("UPDATE TipiDoc SET enabled = (codice = 'FT') * -1, keyProg = 'FT'");
        company.insert("Barcodes", {{"barcode", "8001234567906"}, {"codiceArticolo", "00002"}});
        ServerDatabaseBuilder serverDb{QDir(testRoot()).filePath(QStringLiteral("server.sqlite"))};
        // The database handed to the device must already hold its rows when gzipped() packs it;
        // later inserts would not be in the served copy.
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
        // The row just inserted takes effect once the parameters are opened again. The tests go on
        // when the synchroniser reports ready, since they count on it to upload.
        ASSERT_TRUE(waitForTask(Params::open(std::nullopt)));
        ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    }

    DocumentiFragment* showList() {
        WidgetDocumentoDialogs::install();
        auto* list = new DocumentiFragment(drawerView(), {});
        window.showBody(list, 400);
        QApplication::setActiveWindow(&window);
        // EXPECT_TRUE is used because ASSERT_TRUE needs a function returning void; the same holds
        // for newDocument.
        EXPECT_TRUE(processEventsUntil([list] { return list->modelsBloc().state().isLoaded(); }));
        processEventsFor(300ms);
        return list;
    }

    // The add button of the list, then a row for each code scanned; gives the document's id.
    qint64 newDocument(DocumentiFragment* list, const QStringList& barcodes) {
        // The only enabled type and the device's party: the detail opens at once.
        QTest::mouseClick(list->findChild<QWidget*>("fab"), Qt::LeftButton);
        EXPECT_TRUE(processEventsUntil([] { return details() && details()->loaded(); }));
        processEventsFor(400ms);
        // Hands each row back unchanged. Without an answer the scripted editor behaves as if
        // cancelled, no row would be added and the waits below would fail.
        editorAnswer = [](const DocR& row) {
            return std::optional(row);
        };
        for (const QString& barcode : barcodes) {
            // The count is taken before the scan and one more row is awaited, so each scan is
            // finished before the next begins.
            const qsizetype rows = details()->rows().size();
            eventbus().fire(BarcodeScannedEvent(barcode));
            EXPECT_TRUE(processEventsUntil([rows] { return details()->rows().size() == rows + 1; }));
        }
        return details()->doc()->id;
    }

    // INVIA on the summary of the open document, answered as a person does.
    void sendOpenDocument() {
        chooseTab(Tab::riepilogo);
        QTest::mouseClick(detailAction("sendAction"), Qt::LeftButton);
        AlertDialog* question = nullptr;
        // The condition also stores the dialog it finds, which the click below then uses.
        ASSERT_TRUE(
            processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()) != nullptr; }));
        processEventsFor(200ms);
        DialogDriver::clickButton(question, "INVIA");
        ASSERT_TRUE(processEventsUntil([] { return details() == nullptr; }));
    }

    void leaveOpenDocument() {
        QTest::mouseClick(detailLeftIcon(), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([] { return details() == nullptr; }));
    }

    // Gives nullptr when no visible item shows the document, so callers can poll it until the list
    // has caught up. Hidden items are skipped because a click on them would not be a user's click.
    static DocumentiListItem* rowOf(DocumentiFragment* list, qint64 id) {
        for (auto* row : list->findChildren<DocumentiListItem*>())
            if (row->doc().id == id && row->isVisible())
                return row;
        return nullptr;
    }

    // The row must already be visible, as the result of rowOf goes straight to the click; wait for
    // it first.
    static void openRow(DocumentiFragment* list, qint64 id) {
        QTest::mouseClick(rowOf(list, id), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([] { return details() && details()->loaded(); }));
        processEventsFor(400ms);
    }

    // False while the row is absent as well as while its dot has another colour, which makes it
    // usable as a wait condition.
    static bool showsSent(DocumentiFragment* list, qint64 id) {
        DocumentiListItem* row = rowOf(list, id);
        return row && row->dot()->color() == QColor::fromRgba(0xFF4CAF50);
    }

    // Reads the raw columns of an existing record. It hides the base class function of the same
    // name, which creates a document instead.
    QVariantMap storedDoc(qint64 id) {
        return company.db().selectFirst("SELECT * FROM DocT WHERE id = ?", {id}).value_or(QVariantMap());
    }

    // Declared before syncRequested, like the counter: both exist when the constructor subscribes,
    // and the subscription is destroyed before them.
    QObject listener;
    int syncRequests = 0;
    EventSubscription syncRequested;
};
} // namespace

TEST_F(DocumentiEndToEndTest, ANewDocumentWithTwoRowsIsConfirmedUploadedOnceAndListedAsSent) {
    openCompany();
    DocumentiFragment* list = showList();
    ASSERT_TRUE(list->modelsBloc().items().isEmpty());

    const qint64 id = newDocument(list, {"8001234567890", "8001234567906"});
    ASSERT_GT(id, 0);
    sendOpenDocument();

    ASSERT_TRUE(processEventsUntil([this] { return server.requestsAt("/documento/send").size() == 1; }));
    ASSERT_TRUE(processEventsUntil([list, id] { return showsSent(list, id); }));
    // Leaves time for a second upload to arrive; checking straight after the first request could
    // not notice a repeat.
    processEventsFor(500ms);
    EXPECT_EQ(server.requestsAt("/documento/send").size(), 1u);
    EXPECT_EQ(list->modelsBloc().itemsCount(), 1);
    EXPECT_EQ(syncRequests, 1);

    const QJsonObject posted =
        QJsonDocument::fromJson(server.requestsAt("/documento/send").at(0).body).object();
    EXPECT_EQ(posted["tipo"], "FT");
    EXPECT_EQ(posted["numero"], 1);
    // The request carries the customer's code without the leading C of the key C00001.
    EXPECT_EQ(posted["clienteFornitore"], "00001");
    // Prices 10 and 4 make 14, and 22% tax adds 3.08, which gives 17.08.
    EXPECT_EQ(posted["totaleDoc"], 17.08);
    QStringList righe;
    for (const QJsonValue riga : posted["righe"].toArray())
        righe << QStringLiteral("%1 %2")
                     .arg(riga["articolo"]["codice"].toString())
                     .arg(riga["prezzo"].toDouble());
    // Sorted so that the test does not depend on the order in which the rows are sent.
    righe.sort();
    EXPECT_EQ(righe, (QStringList{"00001 10", "00002 4"}));
    const QVariantMap stored = storedDoc(id);
    EXPECT_EQ(stored["flagInviato"].toInt(), -1);
    EXPECT_EQ(stored["flagConfermato"].toInt(), -1);
}

TEST_F(DocumentiEndToEndTest, ASentInvoiceStaysSentWhenAnotherDocumentJoinsTheListAndOpensAsSent) {
    openCompany();
    DocumentiFragment* list = showList();
    const qint64 invoice = newDocument(list, {"8001234567890"});
    // Leaves the invoice unsent, so that it is sent after being reopened from the list rather than
    // straight after its creation.
    leaveOpenDocument();
    ASSERT_TRUE(processEventsUntil([list, invoice] { return rowOf(list, invoice) != nullptr; }));
    openRow(list, invoice);
    sendOpenDocument();
    ASSERT_TRUE(processEventsUntil([list, invoice] { return showsSent(list, invoice); }));
    const QString guid = storedDoc(invoice)["guid"].toString();

    // A second document makes the list change while the invoice is already marked as sent; its dot
    // must survive that.
    const qint64 draft = newDocument(list, {"8001234567906"});
    leaveOpenDocument();
    ASSERT_TRUE(processEventsUntil([list, draft] { return rowOf(list, draft) != nullptr; }));
    processEventsFor(300ms);
    EXPECT_TRUE(showsSent(list, invoice));

    openRow(list, invoice);
    EXPECT_EQ(details()->doc()->flagInviato, -1);
    // A sent document can no longer be changed: the tab for adding articles is gone and the
    // summary has no send button.
    EXPECT_FALSE(details()->tabs().contains(Tab::articoli));
    chooseTab(Tab::riepilogo);
    EXPECT_EQ(detailAction("sendAction"), nullptr);
    leaveOpenDocument();
    // Asks for one more synchronisation and gives it a second. The single request counted below
    // then covers both documents: the invoice is not sent again and the unconfirmed draft is not
    // sent at all.
    eventbus().fire(ForceSync{});
    processEventsFor(1s);

    ASSERT_EQ(server.requestsAt("/documento/send").size(), 1u);
    const QJsonObject posted =
        QJsonDocument::fromJson(server.requestsAt("/documento/send").at(0).body).object();
    EXPECT_EQ(posted["guid"], guid);
    EXPECT_EQ(posted["numero"], 1);
    const QVariantMap stored = storedDoc(invoice);
    EXPECT_EQ(stored["numeroDoc"].toInt(), 1);
    EXPECT_EQ(stored["flagInviato"].toInt(), -1);
    EXPECT_EQ(storedDoc(draft)["flagConfermato"].toInt(), 0);
}
