/*
 * Exercises the stock count list from the stored rows up to what the server receives. The tests
 * seed counts, open the parameters, show the list and act through clicks, swipes, keys or scans,
 * then compare the row widgets, the tables, the toasts and the posted requests. The column
 * flagInviato runs through them: 0 is a suspended count, -3 one waiting to be sent, -2 one being
 * sent and -1 one already sent. Tests that depend on an upload first wait for the synchroniser to
 * be ready, since its start-up also changes these states.
 */
#include "screens/rilevazioni/RilevazioniFragment.h"
#include "DialogDriver.h"
#include "LeavingPage.h"
#include "RilevazioniFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "screens/rilevazioni/RilevazioniDetails.h"
#include "screens/rilevazioni/RilevazioniListItem.h"
#include "session/BackgroundSyncronizer.h"
#include "session/DatabaseUpdater.h"
#include "shell/AppBarProvider.h"
#include "shell/DetailPage.h"
#include "shell/OVMDrawerFilters.h"
#include "shell/ScaffoldBloc.h"
#include "support/RecordedSounds.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"
#include "widgets/DeleteSlidable.h"
#include "widgets/DialogTextField.h"
#include "widgets/FieldDialog.h"
#include "widgets/UploadStateDot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <limits>

using namespace std::chrono_literals;

namespace {
// Adds to the fixture one article with a pack barcode, a tally of the sync requests fired on the
// event bus, and helpers that take a count from the add button through its scans back to the list.
class RilevazioniFragmentTest : public RilevazioniFixture {
protected:
    RilevazioniFragmentTest()
        : syncRequested(
              eventbus().listen<ForceSync>(&listener, [this](const ForceSync&) { ++syncRequests; })) {}

    void SetUp() override {
        articolo("00001", "Viti");
        // The pack holds six, which is why one scan of this barcode is later posted with quantity
        // 6.
        barcode("00001", "8000000000006", 6);
    }
    // The updater keeps state outside the fixture, which would otherwise reach into the next test.
    void TearDown() override { DatabaseUpdater::resetForTests(); }

    // Once it has grown in.
    QWidget* fab() const {
        processEventsFor(250ms);
        return list->findChild<QWidget*>("fab");
    }
    // Gives null when the filters drawer is of another type or has no such switch. A key such as
    // "stato_S" is looked up as the object name "switch:stato_S".
    QCheckBox* toggle(const QString& key) const {
        auto* drawer = qobject_cast<OVMDrawerFilters*>(bloc->provider().filtersDrawer.data());
        return drawer ? drawer->findChild<QCheckBox*>(QStringLiteral("switch:") + key) : nullptr;
    }

    // The add button, then the description typed and confirmed; waits for the detail.
    void startCount(const QString& descrizione) {
        QTest::mouseClick(fab(), Qt::LeftButton);
        FieldDialog* dialog = nullptr;
        // A failed ASSERT here leaves just this helper; the calling test goes on and fails at its
        // next steps.
        ASSERT_TRUE(
            processEventsUntil([&] { return (dialog = DialogDriver::visible<FieldDialog>()) != nullptr; }));
        DialogDriver::type(dialog, descrizione);
        DialogDriver::pressKey(dialog, Qt::Key_Return);
        ASSERT_TRUE(
            processEventsUntil([] { return details() && details()->modelsBloc().state().isLoaded(); }));
        // The detail is already loaded; the pause lets it settle before the test clicks on it.
        processEventsFor(350ms);
    }
    // Fires scan events straight on the bus, without going through the keyboard. For each code the
    // event is delivered, the detail finishes its work, and whatever it fired in turn is delivered
    // too, so the codes are handled strictly one after the other.
    static void quickScans(const QStringList& codes) {
        QTest::mouseClick(detailAction("quickModeAction"), Qt::LeftButton);
        for (const QString& code : codes) {
            eventbus().fire(BarcodeScannedEvent(code));
            ASSERT_TRUE(deliverFiredEvents());
            ASSERT_TRUE(processEventsUntil([] { return !details()->busy(); }));
            ASSERT_TRUE(deliverFiredEvents());
        }
    }
    static void leaveDetail() {
        QTest::mouseClick(details()->buildLeftIcon(), Qt::LeftButton);
        processEventsUntil([] { return details() == nullptr; });
        // Gives the list time to take in the result of the detail before its rows are read.
        processEventsFor(350ms);
    }

    // The company reached at the local ERP server, with the synchroniser running, and the list shown.
    void openWithSynchroniser() {
        ServerDatabaseBuilder serverDb{QDir(testRoot()).filePath(QStringLiteral("server.sqlite"))};
        // The server's database knows this device by the same id the local parameters use.
        serverDb.insert("Params", {{"uniqueId", params.deviceId()}});
        serverDb.insert("ParamsLocal", {{"uniqueId", "SERVER"}});
        // The company's data as the server has them, should the start-up bring them down again.
        serverDb.insert("CodiciIVA", {{"codice", "22"}, {"descrizione", "IVA 22"}, {"percentuale", 22}});
        serverDb.insert("Articoli",
                        {{"codice", "00001"}, {"descrizione", "Viti"}, {"codiceIVA", "22"}, {"enabled", -1}});
        serverDb.insert("Barcodes",
                        {{"codiceArticolo", "00001"}, {"barcode", "8000000000006"}, {"qtaConf", 6}});
        // The database must be in place before the parameters are opened below, because the
        // start-up may ask the server for it.
        server.database = serverDb.gzipped();
        params.insertRow(ParamsFixture::rights({{"articoli_hide_saldimag", true}}),
                         {{"utente", 7}, {"magazzinoDef", "M1"}});
        ASSERT_TRUE(waitForTask(Params::open(std::nullopt)));
        // The list is shown after the start-up has ended, so the work done there cannot change the
        // rows under the test.
        ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
        showList();
    }
    // False also while the row is missing or hidden, so it can be polled. The colour compared is
    // the green dot of a sent count.
    bool showsSent(const QString& descrizione) const {
        auto* row = qobject_cast<RilevazioniListItem*>(listRow(descrizione));
        return row && row->dot()->color() == QColor::fromRgba(0xFF4CAF50);
    }

    // The order of these three matters: the subscription is built with the listener and its
    // callback raises the counter, so both must exist before it and outlive it. Members are
    // destroyed in reverse order, which ends the subscription first.
    QObject listener;
    int syncRequests = 0;
    EventSubscription syncRequested;
};
} // namespace

// One count for each state, inserted out of date order. The sent one is the newest, so a list that
// failed to filter would show it first; the others must come out as 6, 5 and 4 March.
TEST_F(RilevazioniFragmentTest, TheDefaultListShowsCountsNotYetSentNewestFirst) {
    storedCount("Sospesa", 0, "2024-03-04 09:00:00", {{"00001", "00001", 0, 2}});
    storedCount("Da inviare", -3, "2024-03-06 09:00:00");
    storedCount("In invio", -2, "2024-03-05 09:00:00");
    storedCount("Inviata", -1, "2024-03-07 09:00:00");
    openParams();
    showList();
    EXPECT_EQ(bloc->provider().title, QStringLiteral("Rilevazioni"));
    ASSERT_EQ(listDescriptions(), (QStringList{"Da inviare", "In invio", "Sospesa"}));
    // Looks the row up at each call instead of keeping a pointer, since the list may draw the row
    // again in between.
    auto dotOf = [this](const QString& descrizione) {
        return listRow(descrizione)->findChild<UploadStateDot*>()->color();
    };
    // Yellow for waiting, grey for being sent, red for suspended.
    EXPECT_EQ(dotOf("Da inviare"), QColor::fromRgba(0xFFFFEB3B));
    EXPECT_EQ(dotOf("In invio"), QColor::fromRgba(0xFF9E9E9E));
    EXPECT_EQ(dotOf("Sospesa"), QColor::fromRgba(0xFFF44336));
    QWidget* sospesa = listRow("Sospesa");
    EXPECT_EQ(sospesa->findChild<QLabel*>("data")->text(), QStringLiteral("04/03/2024 09:00"));
    EXPECT_EQ(sospesa->findChild<QLabel*>("cnt")->text(), QStringLiteral("1"));
    // No sending date is stored for this count, so its label stays hidden.
    EXPECT_FALSE(sospesa->findChild<QLabel*>("dataInvio")->isVisible());

    ASSERT_NE(toggle("stato_S"), nullptr);
    EXPECT_TRUE(toggle("stato_N")->isChecked());
    EXPECT_TRUE(toggle("stato_T")->isChecked());
    EXPECT_FALSE(toggle("stato_S")->isChecked());
    // Switching on the sent state adds the fourth count to the three already listed.
    toggle("stato_S")->setChecked(true);
    ASSERT_TRUE(processEventsUntil([&] { return listDescriptions().size() == 4; }));
    // Written straight to the table, so the list knows nothing of the change until the event below
    // names the count.
    company.db().execute("UPDATE InvT SET dataInvio = '2024-03-07 10:15:00' WHERE descrizione = 'Inviata'");
    eventbus().fire(
        ChangedInvTEvent(waitForTask(InvT::findModels("Inviata", {{"stato_S", true}}, 1, 0))[0].id));
    // The list draws the row again from its copy read anew.
    ASSERT_TRUE(processEventsUntil([&] {
        return listRow("Inviata")->findChild<QLabel*>("dataInvio")->text() ==
               QStringLiteral("07/03/2024 10:15");
    }));
    EXPECT_TRUE(listRow("Inviata")->findChild<QLabel*>("dataInvio")->isVisible());
    EXPECT_EQ(dotOf("Inviata"), QColor::fromRgba(0xFF4CAF50));
}

// Two queued counts, one of which cannot be sent. The bad one must say why on its row and must not
// hold back the good one.
TEST_F(RilevazioniFragmentTest, ACountWaitingToBeSentShowsWhyItWasNotSent) {
    // As an older version stored it: queued with a quantity that is not a number.
    const qint64 refused =
        storedCount("Scaffale B", -3, "2024-03-04 09:00:00", {{"8000000000006", "00001", 6, 1}});
    // Infinity has no form as a JSON number, so this quantity cannot be put into a request.
    company.db().execute("UPDATE InvR SET quantita = ? WHERE idInv = ?",
                         {std::numeric_limits<double>::infinity(), refused});
    storedCount("Scaffale C", -3, "2024-03-05 09:00:00", {{"8000000000006", "00001", 6, 1}});
    openParams();
    showList();
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    // Before a sync is asked for there is no result to show.
    EXPECT_FALSE(listRow("Scaffale B")->findChild<QLabel*>("sendResult")->isVisible());

    eventbus().fire(ForceSync{});
    // Finds the label anew at each check, because the row may have been rebuilt since the last
    // one.
    const auto reasonShown = [this] {
        return listRow("Scaffale B")->findChild<QLabel*>("sendResult");
    };
    ASSERT_TRUE(processEventsUntil([&] { return reasonShown()->isVisible(); }));
    QLabel* reason = reasonShown();
    // The message names the count by description and day, without the time, and numbers its rows
    // from 1.
    EXPECT_EQ(reason->text(),
              QStringLiteral("Rilevazione Scaffale B del 04/03/2024, riga 1: valore non valido nel "
                             "campo «Quantità», invio non eseguito"));
    EXPECT_TRUE(reason->styleSheet().contains(QColor::fromRgba(0xFFF44336).name(QColor::HexArgb)));
    // The refused count keeps the yellow dot: it is still waiting and has not been marked as sent.
    EXPECT_EQ(listRow("Scaffale B")->findChild<UploadStateDot*>()->color(), QColor::fromRgba(0xFFFFEB3B));
    // The row grows beyond its normal height to make room for the reason.
    EXPECT_TRUE(
        processEventsUntil([&] { return listRow("Scaffale B")->height() > RilevazioniListItem::rowHeight; }));
    // The other count went; its row keeps its height.
    ASSERT_TRUE(processEventsUntil([&] { return showsSent("Scaffale C"); }));
    QWidget* sent = listRow("Scaffale C");
    EXPECT_FALSE(sent->findChild<QLabel*>("sendResult")->isVisible());
    EXPECT_EQ(sent->height(), RilevazioniListItem::rowHeight);
    // A single request means that the refused count never left the device and that the good one
    // was not sent twice.
    EXPECT_EQ(server.requestsAt("/rilevazione/send").size(), 1u);
}

// Two ways to end with nothing: giving up at the description, and confirming it but leaving the
// detail without a row.
TEST_F(RilevazioniFragmentTest, ANewCountLeftWithoutRowsAddsNothing) {
    openParams();
    showList();
    QTest::mouseClick(fab(), Qt::LeftButton);
    FieldDialog* dialog = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (dialog = DialogDriver::visible<FieldDialog>()) != nullptr; }));
    EXPECT_EQ(dialog->title(), QStringLiteral("Nuova rilevazione"));
    // OK on an empty field shows the error and keeps the dialog open, so no count can start
    // without a description.
    DialogDriver::clickButton(dialog, "OK");
    processEventsFor(50ms);
    EXPECT_EQ(dialog->field()->errorText(), QStringLiteral("Campo obbligatorio"));
    EXPECT_TRUE(dialog->isVisible());
    // A click beside the dialog does not close it either; ANNULLA does, and no detail opens after
    // it.
    DialogDriver::clickOutside(dialog);
    processEventsFor(50ms);
    EXPECT_TRUE(dialog->isVisible());
    DialogDriver::clickButton(dialog, "ANNULLA");
    processEventsFor(350ms);
    EXPECT_EQ(details(), nullptr);

    startCount("Scaffale B");
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().title, QStringLiteral("Scaffale B"));
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().subtitle, QStringLiteral("Rilevazione vuota"));
    leaveDetail();
    EXPECT_TRUE(listDescriptions().isEmpty());
    // The table is checked as well as the list, because a header without rows could be stored and
    // merely not shown.
    EXPECT_EQ(company.count("InvT"), 0);
    // With nothing stored there is nothing to send, so leaving asks for no sync.
    EXPECT_EQ(syncRequests, 0);
}

// The seeded count is from 2024 and the new one is dated when the test runs, so newest first puts
// the new one on top.
TEST_F(RilevazioniFragmentTest, ANewCountWithRowsComesBackAtTheTopAndAsksForASync) {
    storedCount("Vecchia", 0, "2024-03-04 09:00:00", {{"00001", "00001", 0, 2}});
    openParams();
    showList();
    startCount("Scaffale C");
    // The two codes lead to the same article but stay two rows, as the 2 in the row's cnt label
    // shows.
    quickScans({"8000000000006", "00001"});
    leaveDetail();
    ASSERT_EQ(listDescriptions(), (QStringList{"Scaffale C", "Vecchia"}));
    EXPECT_EQ(listRow("Scaffale C")->findChild<QLabel*>("cnt")->text(), QStringLiteral("2"));
    // One request for the whole count when it is left, not one for each scanned row.
    EXPECT_EQ(syncRequests, 1);
}

TEST_F(RilevazioniFragmentTest, ACountEmptiedInTheDetailLeavesTheList) {
    const qint64 id = storedCount("Da svuotare", 0, "2024-03-04 09:00:00", {{"00001", "00001", 0, 2}});
    openParams();
    showList();
    QTest::mouseClick(listRow("Da svuotare"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return details() && details()->modelsBloc().state().isLoaded(); }));
    processEventsFor(350ms);
    // Unlike a count in the list, a row in the detail goes without a question: the swipe alone
    // empties InvR.
    swipeAway(details()->findChild<DeleteSlidable*>());
    ASSERT_TRUE(processEventsUntil([&] { return company.count("InvR") == 0; }));
    // Lets the swiped row finish leaving the screen before the back arrow is clicked.
    processEventsFor(400ms);
    leaveDetail();
    EXPECT_TRUE(listDescriptions().isEmpty());
    // Leaving the emptied detail deletes the header too, so the count is gone from the database
    // and not just from the list.
    EXPECT_FALSE(waitForTask(InvT::findById(id)).has_value());
    EXPECT_EQ(syncRequests, 0);
}

// A sent count can be deleted as well, but it has to be brought into the list with its switch
// first.
TEST_F(RilevazioniFragmentTest, ASwipeAsksAndDeletesTheCountWithItsRows) {
    storedCount("Inviata", -1, "2024-03-04 09:00:00", {{"00001", "00001", 0, 2}});
    openParams();
    showList();
    toggle("stato_S")->setChecked(true);
    ASSERT_TRUE(processEventsUntil([&] { return listRow("Inviata") != nullptr; }));
    processEventsFor(100ms);

    // findChild returns the first slidable it meets, which is the right one because a single count
    // is stored.
    swipeAway(list->findChild<DeleteSlidable*>());
    AlertDialog* question = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    EXPECT_EQ(question->title(), QStringLiteral("Elimina"));
    EXPECT_TRUE(DialogDriver::shownTexts(question).contains("Confermi la cancellazione della rilevazione?"));
    EXPECT_EQ(DialogDriver::captions(question), (QStringList{"ANNULLA", "ELIMINA"}));
    DialogDriver::clickButton(question, "ELIMINA");
    // The table empties first and the list follows, so each is waited for separately.
    ASSERT_TRUE(processEventsUntil([&] { return company.count("InvT") == 0; }));
    ASSERT_TRUE(processEventsUntil([&] { return listDescriptions().isEmpty(); }));
    EXPECT_TRUE(toasts().contains(QStringLiteral("Rilevazione eliminata con successo")));
    // The rows must go with their header, or they would stay behind with an idInv that leads
    // nowhere.
    EXPECT_EQ(company.count("InvR"), 0);
}

// Keys typed while the question is open must not confirm it, whether they come from a scanner or
// from a person.
TEST_F(RilevazioniFragmentTest, NeitherAScanNorAPersonsReturnIntoTheDeletionQuestionDeletesTheCount) {
    storedCount("Sospesa", 0, "2024-03-04 09:00:00", {{"00001", "00001", 0, 2}});
    openParams();
    showList();
    // Key presses go to the active window, so without this the scan might not reach the question.
    QApplication::setActiveWindow(&window);
    RecordedSounds sounds;
    swipeAway(list->findChild<DeleteSlidable*>());
    AlertDialog* question = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    processEventsFor(200ms);

    // A fast and a slow scanner. Each scan leaves the same question open and gives one error
    // sound, which makes the 2 counted after the loop.
    for (const auto pace : {5ms, 60ms}) {
        SCOPED_TRACE(testing::Message() << pace.count() << " ms a key");
        UserDriver::scan(QStringLiteral("8000000000006"), pace);
        processEventsFor(300ms);
        EXPECT_EQ(DialogDriver::visible<AlertDialog>(), question) << "the question stays";
        EXPECT_EQ(company.count("InvT"), 1);
        EXPECT_EQ(company.count("InvR"), 1);
    }
    EXPECT_EQ(sounds.errors(), 2);

    // A Return pressed on its own does close the question, but with the answer that keeps the
    // count.
    UserDriver::press(Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([] { return DialogDriver::visible<AlertDialog>() == nullptr; }));
    processEventsFor(300ms);
    EXPECT_EQ(listDescriptions(), QStringList{"Sospesa"}) << "Return answers ANNULLA";
    EXPECT_EQ(company.count("InvT"), 1);
    EXPECT_EQ(company.count("InvR"), 1);
}

// The failure comes from the database itself, so it strikes after the question has been answered
// with ELIMINA.
TEST_F(RilevazioniFragmentTest, AFailedDeleteIsShownAndTheCountStays) {
    storedCount("Bloccata", 0, "2024-03-04 09:00:00");
    openParams();
    showList();
    // The trigger makes SQLite abort the DELETE with an error, while reading and inserting still
    // work.
    company.db().execute(
        "CREATE TRIGGER keepInvT BEFORE DELETE ON InvT BEGIN SELECT RAISE(ABORT, 'bloccata'); END");
    swipeAway(list->findChild<DeleteSlidable*>());
    AlertDialog* question = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    DialogDriver::clickButton(question, "ELIMINA");
    // Waits for some toast without fixing its text; what matters is that it does not announce
    // success.
    ASSERT_TRUE(processEventsUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_FALSE(toasts().contains(QStringLiteral("Rilevazione eliminata con successo")));
    // The swiped row has to be in the list again, since its count still exists.
    ASSERT_TRUE(processEventsUntil([&] { return listDescriptions() == QStringList{"Bloccata"}; }));
    EXPECT_EQ(company.count("InvT"), 1);
}

namespace {
// The toast both tests below wait for. The comparison is with the whole text, so a changed wording
// breaks them.
const QString beingSent =
    QStringLiteral("Impossibile cancellare la rilevazione durante l'invio: riprova al termine dell'invio");
} // namespace

// The count is already being sent when the swipe comes, so it is refused before a question is
// asked.
TEST_F(RilevazioniFragmentTest, ACountBeingSentCannotBeSwipedAway) {
    const qint64 id = storedCount("In invio", -3, "2024-03-04 09:00:00", {{"00001", "00001", 0, 2}});
    openParams();
    showList();
    // Marked after the synchroniser's start-up, which puts counts left being sent back to send.
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    // The 1 confirms that exactly one count was marked; with 0 the swipe would meet a count still
    // free to be deleted.
    ASSERT_EQ(waitForTask(InvT::setToPending(id)), 1);
    processEventsFor(100ms);

    // Kept in a variable because the same widget is watched afterwards for its way back to offset
    // 0.
    auto* row = list->findChild<DeleteSlidable*>();
    swipeAway(row);
    ASSERT_TRUE(processEventsUntil([&] { return toasts().contains(beingSent); }));
    EXPECT_EQ(DialogDriver::visible<AlertDialog>(), nullptr);
    // The refused row slides back into place.
    EXPECT_TRUE(processEventsUntil([&] { return row->slideOffset() == 0; }));
    EXPECT_EQ(listDescriptions(), QStringList{"In invio"});
    EXPECT_EQ(company.count("InvT"), 1);
    EXPECT_EQ(company.count("InvR"), 1);
}

// Here the upload starts after the question has opened, so a check at the swipe alone would miss
// it. The state has to be looked at again when ELIMINA is answered.
TEST_F(RilevazioniFragmentTest, AnUploadStartedWhileTheQuestionIsOpenKeepsTheCount) {
    const qint64 id = storedCount("Da inviare", -3, "2024-03-04 09:00:00", {{"00001", "00001", 0, 2}});
    openParams();
    showList();
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    processEventsFor(100ms);

    swipeAway(list->findChild<DeleteSlidable*>());
    AlertDialog* question = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    // Changes the state behind the open question, as an upload beginning at that moment would.
    ASSERT_EQ(waitForTask(InvT::setToPending(id)), 1);
    DialogDriver::clickButton(question, "ELIMINA");
    ASSERT_TRUE(processEventsUntil([&] { return toasts().contains(beingSent); }));
    EXPECT_FALSE(toasts().contains(QStringLiteral("Rilevazione eliminata con successo")));
    // The row returns to the list, as the refusal left the count stored.
    ASSERT_TRUE(processEventsUntil([&] { return listDescriptions() == QStringList{"Da inviare"}; }));
    EXPECT_EQ(company.count("InvT"), 1);
    EXPECT_EQ(company.count("InvR"), 1);
}

TEST_F(RilevazioniFragmentTest, ACountScannedAndSentReachesTheServerOnce) {
    openWithSynchroniser();

    startCount("Scaffale E2E");
    // Three kinds of code: the barcode of a pack, an article's own code, and a code that belongs
    // to no article.
    quickScans({"8000000000006", "00001", "424242"});
    // Sending also closes the detail, so the back arrow is not needed here.
    QTest::mouseClick(detailAction("sendAction"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return details() == nullptr; }));
    ASSERT_TRUE(processEventsUntil([this] { return server.requestsAt("/rilevazione/send").size() == 1; }));
    // The count becomes -1 some time after the request arrives, because the answer has to come
    // back and be stored.
    ASSERT_TRUE(
        processEventsUntil([this] { return company.rows("InvT").at(0)["flagInviato"].toInt() == -1; }));
    // Leaves time for a second request to turn up; checking at once could miss a count sent twice.
    processEventsFor(300ms);
    EXPECT_EQ(server.requestsAt("/rilevazione/send").size(), 1u);

    const QJsonObject posted =
        QJsonDocument::fromJson(server.requestsAt("/rilevazione/send").at(0).body).object();
    EXPECT_EQ(posted["descrizione"], "Scaffale E2E");
    EXPECT_EQ(posted["magazzino"], "M1");
    EXPECT_EQ(posted["utente"], 7);
    // Each posted row becomes "barcode article quantity", with "-" for a null article. Sorting
    // makes the check independent of the order in the request.
    QStringList righe;
    for (const QJsonValue riga : posted["righe"].toArray())
        righe << QStringLiteral("%1 %2 %3")
                     .arg(riga["barcode"].toString(),
                          riga["articolo"].isNull() ? "-" : riga["articolo"].toString())
                     .arg(riga["quantita"].toDouble());
    righe.sort();
    // Both the pack barcode and the article code give 6 pieces of 00001, while the unknown code is
    // kept with no article and quantity 1.
    EXPECT_EQ(righe, (QStringList{"00001 00001 6", "424242 - 1", "8000000000006 00001 6"}));
    EXPECT_EQ(syncRequests, 1);
}

// The list must not go back to an older copy of the first count when the second one is added. The
// default filter leaves sent counts out of a load, yet a row already listed stays and turns green.
TEST_F(RilevazioniFragmentTest, ASentCountStaysSentWhenTheNextCountJoinsTheList) {
    openWithSynchroniser();
    startCount("Prima");
    quickScans({"8000000000006"});
    QTest::mouseClick(detailAction("sendAction"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return details() == nullptr; }));
    // The first count must show as sent before the second begins, or the check at the end would
    // prove nothing.
    ASSERT_TRUE(processEventsUntil([this] { return showsSent("Prima"); }));

    startCount("Seconda");
    quickScans({"00001"});
    QTest::mouseClick(detailAction("sendAction"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return details() == nullptr; }));
    ASSERT_TRUE(processEventsUntil([this] { return server.requestsAt("/rilevazione/send").size() == 2; }));
    ASSERT_TRUE(processEventsUntil([this] { return showsSent("Seconda"); }));

    EXPECT_EQ(listDescriptions(), (QStringList{"Seconda", "Prima"}));
    // Checked after the second count has been added, drawn and sent, when an outdated first row
    // would show.
    EXPECT_TRUE(showsSent("Prima"));
    processEventsFor(300ms);
    // Still two after the pause: adding the second count did not send the first one again.
    EXPECT_EQ(server.requestsAt("/rilevazione/send").size(), 2u);
}

namespace {
// The detail of a count opened from the list, left with the back arrow or with Escape.
class RilevazioniLeaveTest : public RilevazioniFragmentTest, public testing::WithParamInterface<Leave> {
protected:
    // The list is not shown here, so that a test can store its counts before the list loads them.
    void SetUp() override {
        RilevazioniFragmentTest::SetUp();
        openParams();
    }
    void showActiveList() {
        showList();
        // Escape and the scanner's keys are key presses and need an active window to arrive.
        QApplication::setActiveWindow(&window);
    }
    // Takes the way out chosen by the parameter, then waits for the detail to go and for the list
    // to take in its result.
    void leave() {
        leavePage(GetParam());
        ASSERT_TRUE(processEventsUntil([] { return details() == nullptr; }));
        processEventsFor(350ms);
    }
};
} // namespace

// Works with real clicks and keys where the other tests fire scan events, so the focus is tested
// too: Escape must still leave the page after a scan.
TEST_P(RilevazioniLeaveTest, ANewCountWithAScannedRowIsStoredAndListed) {
    showActiveList();
    startCount("Scaffale C");
    UserDriver::click(UserDriver::visibleNamed(QStringLiteral("quickModeAction")));
    // The scanner's keys go to the capture, which keeps the focus after the row is in.
    UserDriver::scan(QStringLiteral("8000000000006"), 20ms);
    // A stored row is not enough: the detail may still be busy with the scan, and leaving then
    // would test another case.
    ASSERT_TRUE(processEventsUntil([this] { return company.count("InvR") == 1 && !details()->busy(); }));
    processEventsFor(300ms);

    leave();

    const QList<QVariantMap> counts = company.rows("InvT");
    ASSERT_EQ(counts.size(), 1);
    EXPECT_EQ(counts[0]["descrizione"], "Scaffale C");
    // Leaving without the send action keeps the count suspended at 0, not queued at -3, although a
    // sync is asked for.
    EXPECT_EQ(counts[0]["flagInviato"].toInt(), 0);
    EXPECT_EQ(counts[0]["cnt"].toInt(), 1);
    EXPECT_EQ(company.count("InvR"), 1);
    EXPECT_EQ(syncRequests, 1);
    ASSERT_EQ(listDescriptions(), QStringList{"Scaffale C"});
    EXPECT_EQ(listRow("Scaffale C")->findChild<QLabel*>("cnt")->text(), QStringLiteral("1"));
}

// The header must go by either way out, so the clean-up cannot hang on the back arrow alone.
TEST_P(RilevazioniLeaveTest, ACountWhoseRowsWereSwipedAwayIsDeletedAndLeavesTheList) {
    storedCount("Da svuotare", 0, "2024-03-04 09:00:00", {{"00001", "00001", 0, 2}});
    showActiveList();
    UserDriver::click(listRow("Da svuotare"));
    ASSERT_TRUE(processEventsUntil([] { return details() && details()->modelsBloc().state().isLoaded(); }));
    processEventsFor(350ms);
    swipeAway(details()->findChild<DeleteSlidable*>());
    // The row must be gone from the table before leaving, because the detail deletes the count for
    // having no rows.
    ASSERT_TRUE(processEventsUntil([this] { return company.count("InvR") == 0; }));
    processEventsFor(400ms);

    leave();

    EXPECT_TRUE(listDescriptions().isEmpty());
    EXPECT_EQ(company.count("InvT"), 0);
    EXPECT_EQ(syncRequests, 0);
}

// Runs each test of the suite once for every way of leaving, with the way as part of its name.
INSTANTIATE_TEST_SUITE_P(BothWays, RilevazioniLeaveTest, testing::ValuesIn(bothWaysOfLeaving), leaveName);
