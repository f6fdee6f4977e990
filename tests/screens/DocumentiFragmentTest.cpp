/*
 * Shows the document list in a test window on top of real tables and checks both what the screen
 * displays and what the tables hold afterwards. Tests write documents as rows, load the device's
 * parameters and show the list, then drive it with switches, swipes, taps and bus events. Lists
 * and dialogs catch up on the event loop, so the checks wait on a condition first, and fixed
 * pauses stand where a condition alone is not enough. A counter fed by ForceSync events tells
 * whether an action asked for a synchronisation. The later fixture opens the same list inside a
 * customer's detail, where it also offers a new document.
 */
#include "screens/documenti/DocumentiFragment.h"
#include "DialogDriver.h"
#include "DocumentiListFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/Globals.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/clienti/ClientiScreens.h"
#include "screens/documenti/DocumentiListItem.h"
#include "screens/documenti/WidgetDocumentoDialogs.h"
#include "session/BackgroundSyncronizer.h"
#include "shell/OVMDrawerFilters.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ToastHost.h"
#include "support/ScriptedViewContext.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"
#include "widgets/DeleteSlidable.h"
#include "widgets/ShrinkToFitLabel.h"
#include "widgets/TipiDocDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <limits>

using namespace std::chrono_literals;

namespace {
// The dot colours as the tests pair them with the stored state: red for an unconfirmed document,
// and for a confirmed one yellow at flagInviato -3, grey at -2 and green at -1.
const QColor red = QColor::fromRgba(0xFFF44336);
const QColor yellow = QColor::fromRgba(0xFFFFEB3B);
const QColor grey = QColor::fromRgba(0xFF9E9E9E);
const QColor green = QColor::fromRgba(0xFF4CAF50);

// Adds to the list fixture a count of the synchronisations asked for, access to the switches of
// the filters drawer, and the swipe with its question. The drawer is looked up through the
// scaffold bloc's provider at each call, so the helpers work on whatever drawer the list currently
// publishes.
class DocumentiFragmentTest : public DocumentiListFixture {
protected:
    // Subscribes before the test body runs, so no request made by the list is missed. The count
    // moves when an event is delivered, not when it is fired, which is why tests call
    // deliverFiredEvents() before they read it.
    DocumentiFragmentTest()
        : syncRequested(
              eventbus().listen<ForceSync>(&listener, [this](const ForceSync&) { ++syncRequests; })) {}
    // The switch lives in the globals, which outlast the fixture; without this reset a test that
    // turns it on would change the lists of the tests after it.
    ~DocumentiFragmentTest() override { globals().showExtra = false; }

    // Finds a switch by its filter key, for example "stato_S" under the object name
    // "switch:stato_S". The result is null when the published drawer is not a filters drawer or
    // has no such switch.
    QCheckBox* toggle(const QString& key) const {
        auto* drawer = qobject_cast<OVMDrawerFilters*>(bloc->provider().filtersDrawer.data());
        return drawer ? drawer->findChild<QCheckBox*>(QStringLiteral("switch:") + key) : nullptr;
    }
    // Returns the filter keys rather than the captions, in the order the drawer's children are
    // found. It needs the filters drawer to be published already, so call it after showList().
    QStringList drawerTitles() const {
        QStringList titles;
        auto* drawer = qobject_cast<OVMDrawerFilters*>(bloc->provider().filtersDrawer.data());
        // The names start with "switch:", seven characters, so mid(7) turns "switch:stato_N" into
        // "stato_N".
        for (auto* box : drawer->findChildren<QCheckBox*>())
            titles << box->objectName().mid(7);
        return titles;
    }
    // Gives "<hidden>" both for a label that does not exist and for one that is hidden, so a
    // visible but empty label can still be told apart. Visibility is judged relative to the row,
    // which keeps the answer independent of whether the window itself is on screen.
    static QString textOf(DocumentiListItem* row, const char* name) {
        auto* label = row->findChild<QLabel*>(name);
        return label && label->isVisibleTo(row) ? label->text() : QStringLiteral("<hidden>");
    }

    // Swipes the document's row away and answers the question, when one comes, with the caption.
    void swipeAndAnswer(qint64 id, const QString& caption) {
        // The list item sits inside the sliding widget, so the gesture goes to its parent.
        swipeAway(listRow(id)->parentWidget());
        AlertDialog* question = nullptr;
        // A failed ASSERT leaves this helper only, not the calling test, so callers still check
        // the outcome themselves.
        ASSERT_TRUE(
            processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()) != nullptr; }));
        EXPECT_EQ(question->title(), QStringLiteral("Elimina"));
        EXPECT_TRUE(DialogDriver::shownTexts(question).contains("Confermi la cancellazione del documento?"));
        EXPECT_EQ(DialogDriver::captions(question), (QStringList{"ANNULLA", "ELIMINA"}));
        DialogDriver::clickButton(question, caption);
        // The answer is handled on the event loop; this pause lets the dialog close and its
        // consequences run before the caller looks at the row or the table.
        processEventsFor(400ms);
    }
    // Counts the table's rows, whatever the filters let the list show.
    int storedDocs() { return company.count("DocT"); }

    // Members are built in the order declared and destroyed in reverse: the listener and the
    // counter must exist before the subscription that uses them, and must outlive it. Keep
    // syncRequested last.
    QObject listener;
    // Counts every ForceSync delivered, including one that a test fires itself.
    int syncRequests = 0;
    EventSubscription syncRequested;
};
} // namespace

// Stores one document for each dot colour, in an order that matches neither the dates nor the
// numbers, so the expected order can only come from the list's own sorting.
TEST_F(DocumentiFragmentTest, RowsShowStateDescriptionPartyAddressAndTotal) {
    const qint64 sospeso = storedDoc({.numero = 3, .giorno = 10, .totale = 122});
    const qint64 daInviare =
        storedDoc({.numero = 4, .giorno = 12, .confermato = true, .flagInviato = -3, .destMerce = "001"});
    const qint64 inInvio = storedDoc({.tipoDoc = "BC",
                                      .numero = 7,
                                      .giorno = 11,
                                      .party = "C00002",
                                      .confermato = true,
                                      .flagInviato = -2});
    // Day 9 and already sent: it is missing from the first expected list because the stato_S
    // switch starts off, and it turns up once that switch is set.
    const qint64 inviato = storedDoc({.numero = 2, .giorno = 9, .confermato = true, .flagInviato = -1});
    openParams();
    showList();

    EXPECT_EQ(title(), QStringLiteral("Documenti"));
    EXPECT_TRUE(actionNames().contains("searchAction")) << actionNames().join(",").toStdString();
    // The latest date comes first: days 12, 11 and 10, although the numbers read 4, 7 and 3.
    ASSERT_EQ(listDescriptions(),
              (QStringList{"FT n° 4 del 12/03/2024", "BC n° 7 del 11/03/2024", "FT n° 3 del 10/03/2024"}));
    EXPECT_EQ(dotOf(listRow(sospeso)), red);
    EXPECT_EQ(dotOf(listRow(daInviare)), yellow);
    EXPECT_EQ(dotOf(listRow(inInvio)), grey);

    DocumentiListItem* row = listRow(sospeso);
    EXPECT_EQ(textOf(row, "party"), QStringLiteral("Rossi Mario"));
    // Street on the first line, then postcode, town and province on the second, put together from
    // the separate columns of customer C00001.
    EXPECT_EQ(textOf(row, "address"), QStringLiteral("Via Roma 1\n40100 - Bologna (BO)"));
    EXPECT_EQ(textOf(row, "totale"), QStringLiteral("€ 122,00"));
    EXPECT_EQ(row->findChild<ShrinkToFitLabel*>("descrizione")->fittedFont().pixelSize(), 16);
    EXPECT_GE(row->height(), 50);
    // The goods destination comes before the party's address; a party without address has no line.
    EXPECT_EQ(textOf(listRow(daInviare), "address"),
              QStringLiteral("Magazzino Nord\nVia Emilia 5\n40011 - Anzola (BO)"));
    EXPECT_EQ(textOf(listRow(inInvio), "party"), QStringLiteral("Bianchi Srl"));
    EXPECT_EQ(textOf(listRow(inInvio), "address"), QStringLiteral("<hidden>"));

    // The extra filters are absent here because showExtra is off; the next test covers them.
    EXPECT_EQ(drawerTitles(), (QStringList{"stato_N", "stato_T", "stato_S"}));
    toggle("stato_S")->setChecked(true);
    ASSERT_TRUE(processEventsUntil([&] { return listRow(inviato) != nullptr; }));
    EXPECT_EQ(dotOf(listRow(inviato)), green);
    // With the three state switches off the list is empty: no state chosen means no documents, not
    // all of them.
    for (const char* key : {"stato_N", "stato_T", "stato_S"})
        toggle(key)->setChecked(false);
    ASSERT_TRUE(processEventsUntil([&] { return rows().isEmpty(); }));
}

// Shows the list twice over the same two documents, first with showExtra off and then with it on.
TEST_F(DocumentiFragmentTest, OffTheBooksDocumentsOnlyUnderTheShowExtraSwitch) {
    storedDoc({.numero = 1});
    const qint64 extra = storedDoc({.numero = 2, .extra = true});
    openParams();
    showList();
    EXPECT_EQ(listDescriptions(), QStringList{"FT n° 1 del 15/03/2024"});
    // Not just the row but also its filter must be absent, since a switch alone would give away
    // that such documents exist.
    EXPECT_FALSE(drawerTitles().contains("flagExtra_E"));

    // The first list is discarded and the window emptied before the global changes, so the second
    // list is built from scratch with showExtra on. showList() then replaces the pointer held in
    // the fixture.
    list->deleteLater();
    window.tearDown();
    globals().showExtra = true;
    showList();
    ASSERT_EQ(rows().size(), 2);
    processEventsFor(300ms);
    // An extra document is set apart by the background of its row, here a light grey.
    EXPECT_EQ(listRow(extra)->background(), QColor::fromRgba(0xFFEEEEEE));
    EXPECT_EQ(drawerTitles(), (QStringList{"stato_N", "stato_T", "stato_S", "flagExtra_N", "flagExtra_E"}));
    // The state switches stay as they were; turning off the ordinary documents alone leaves the
    // extra one.
    toggle("flagExtra_N")->setChecked(false);
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 1; }));
    EXPECT_EQ(rows().at(0)->doc().id, extra);
}

// The party lines would repeat the same customer on each row, and the device's documents are
// limited to that customer, so number 2 of C00002 does not appear.
TEST_F(DocumentiFragmentTest, ADeviceBoundToAPartyShowsNeitherSearchNorPartyLines) {
    storedDoc({.numero = 1});
    storedDoc({.numero = 2, .party = "C00002"});
    // The key goes in as a column of the parameters row, the second argument, not as a right.
    openParams({}, {{"clienteFornitoreKey", "C00001"}});
    showList();
    ASSERT_EQ(rows().size(), 1);
    EXPECT_FALSE(actionNames().contains("searchAction"));
    EXPECT_EQ(textOf(rows().at(0), "party"), QStringLiteral("<hidden>"));
    EXPECT_EQ(textOf(rows().at(0), "address"), QStringLiteral("<hidden>"));
}

// Follows one list through a new document, a confirmation, a synchroniser's mark, a deletion and
// an unreadable document. The steps build on each other: the expected count of requests runs 1, 2,
// 2, 2.
TEST_F(DocumentiFragmentTest, ChangeEventsKeepTheListCurrentAndAskForASyncOnlyForSavesOnTheDevice) {
    const qint64 vecchio = storedDoc({.numero = 1, .giorno = 10});
    openParams();
    // The test counts the requests and plays the synchroniser's marks itself: the real one, answering
    // the requests, would move the dots on its own.
    BackgroundSyncronizer::stop();
    showList();

    // Saved from its detail: on top, and one pass.
    const qint64 nuovo = storedDoc({.numero = 2, .giorno = 9});
    // The document was written straight into the table, so the event that its detail would send is
    // fired by hand.
    eventbus().fire(ChangedDocEvent(nuovo, false, true, false));
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 2; }));
    // Waiting for the row is not enough for the count: the list and the counter are separate
    // listeners, and the request is itself an event fired in answer to the first one.
    ASSERT_TRUE(deliverFiredEvents());
    // Dated the 9th, it would stand below the document of the 10th if it were sorted in; a
    // document just saved goes on top instead.
    EXPECT_EQ(rows().at(0)->doc().id, nuovo);
    EXPECT_EQ(syncRequests, 1);

    // Confirmed from its detail: not inserted again, the row turns yellow, one more pass.
    std::optional<DocT> doc = waitForTask(DocT::findById(vecchio));
    // Stops the test here if the document cannot be read, since the next lines use the optional's
    // value.
    ASSERT_TRUE(doc.has_value());
    doc->fetchRows(*OVMDatabase::dbEx());
    ScriptedViewContext context;
    // No event is fired by hand this time: the save itself has to announce the change. Errors that
    // would have opened a dialog are collected in the context and printed if the save fails.
    ASSERT_TRUE(waitForTask(doc->saveFromUI(context, true))) << context.errorDialogs.join(",").toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return dotOf(listRow(vecchio)) == yellow; }));
    ASSERT_TRUE(deliverFiredEvents());
    // Still the two rows from before, so the event updated the existing row in place of adding
    // one.
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(syncRequests, 2);

    // The synchroniser's marks move the dot without asking for another pass.
    ASSERT_EQ(waitForTask(DocT::setToPending(vecchio)), 1);
    ASSERT_TRUE(processEventsUntil([&] { return dotOf(listRow(vecchio)) == grey; }));
    // Delivers a request that might have been fired by mistake, so that the unchanged count below
    // means something.
    ASSERT_TRUE(deliverFiredEvents());
    EXPECT_EQ(syncRequests, 2);

    // Deleted on leaving its detail: gone, no pass.
    company.db().execute("DELETE FROM DocT WHERE id = ?", {nuovo});
    // The row is deleted from the table first, so the event speaks of a document that is already
    // gone, as it would be on leaving the detail.
    eventbus().fire(ChangedDocEvent(nuovo, true, false, false));
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 1; }));
    ASSERT_TRUE(deliverFiredEvents());
    EXPECT_EQ(syncRequests, 2);

    // A new document that can no longer be read adds nothing.
    eventbus().fire(ChangedDocEvent(999, false, true, true));
    ASSERT_TRUE(deliverFiredEvents());
    // There is no condition to wait for when nothing should happen, so a row that should not come
    // is simply given time to appear.
    processEventsFor(200ms);
    EXPECT_EQ(rows().size(), 1);
}

// Follows the reason for a failed upload from hidden, through two failed sends with different
// origins, to hidden again once both documents have gone through.
TEST_F(DocumentiFragmentTest, ADocumentWaitingToBeSentShowsWhyItWasNotSent) {
    // As an older version stored it: confirmed with a total that is not a number.
    const qint64 refused = storedDoc({.numero = 4,
                                      .confermato = true,
                                      .flagInviato = -3,
                                      .totale = std::numeric_limits<double>::infinity()});
    // An ordinary document to be sent, stored after the refused one; it proves that one bad
    // document does not hold up those behind it.
    const qint64 waiting = storedDoc({.numero = 5, .confermato = true, .flagInviato = -3});
    // Not confirmed, so it is not waiting to be sent and must stay without a reason throughout.
    const qint64 draft = storedDoc({.numero = 6});
    openParams({{"articoli_hide_saldimag", true}});
    showList();
    ASSERT_EQ(rows().size(), 3);
    // No upload has been tried yet, so there is no reason to show, not even for the document whose
    // total cannot be sent.
    for (const qint64 id : {refused, waiting, draft})
        EXPECT_EQ(textOf(listRow(id), "sendResult"), QStringLiteral("<hidden>"));
    // The passes below are asked for with ForceSync, which the synchroniser must be ready to
    // answer.
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));

    // This device keeps the first back and the pass goes on to the second, which the server refuses.
    server.failWithStatus("/documento/send", 500, R"({"error_msg": "Numero già usato"})", true);
    eventbus().fire(ForceSync{});
    // The server's error_msg is shown word for word. The refused document comes earlier in the
    // same pass, so once this text is there its own reason can be checked without another wait.
    ASSERT_TRUE(processEventsUntil(
        [&] { return textOf(listRow(waiting), "sendResult") == QStringLiteral("Numero già usato"); }));
    // This reason is composed on the device: it names type, number and date of the document and
    // the field at fault. Day 15 is the default of storedDoc().
    EXPECT_EQ(
        textOf(listRow(refused), "sendResult"),
        QStringLiteral("Documento FT n° 4 del 15/03/2024: valore non valido nel campo «Totale documento», "
                       "invio non eseguito"));
    // The colour is compared in the form with alpha, "#fff44336", as the style sheet spells it.
    EXPECT_TRUE(
        listRow(refused)->findChild<QLabel*>("sendResult")->styleSheet().contains(red.name(QColor::HexArgb)));
    // Holding a document back does not change its state: it stays to be sent, and the next pass
    // takes it up again.
    EXPECT_EQ(dotOf(listRow(refused)), yellow);
    EXPECT_EQ(textOf(listRow(draft), "sendResult"), QStringLiteral("<hidden>"));
    // The row has grown to show it whole.
    const QLabel* reason = listRow(refused)->findChild<QLabel*>("sendResult");
    // The row gets its new height on a later layout pass, so the label is polled until it is at
    // least as tall as its text needs at its present width.
    EXPECT_TRUE(
        processEventsUntil([&] { return reason->height() >= reason->heightForWidth(reason->width()); }));
    // A collapsed label that needs no height would satisfy the comparison above; this rules that
    // out.
    EXPECT_GT(reason->height(), 0);

    // Once sent, a document shows no reason any more.
    company.db().execute("UPDATE DocT SET totaleDoc = 10 WHERE id = ?", {refused});
    eventbus().fire(ForceSync{});
    // Both must turn green: the first now has a finite total, and the second is accepted on its
    // second attempt.
    ASSERT_TRUE(processEventsUntil(
        [&] { return dotOf(listRow(refused)) == green && dotOf(listRow(waiting)) == green; }));
    EXPECT_EQ(textOf(listRow(refused), "sendResult"), QStringLiteral("<hidden>"));
    EXPECT_EQ(textOf(listRow(waiting), "sendResult"), QStringLiteral("<hidden>"));
}

// Deletes a draft, a document waiting to be sent and a sent one from the same list. All three go
// from the device; the sent one alone is followed by the advice to remove it by hand.
TEST_F(DocumentiFragmentTest, DeletingWarnsToRemoveByHandOnlyADocumentTheServerHas) {
    // The documents are stored while this table is initialised, in the order written, so their ids
    // are known before the list is shown.
    const struct {
        // Printed by SCOPED_TRACE when a check fails, to tell which of the three documents it was.
        const char* name;
        qint64 id;
        // Whether the second dialog must follow the deletion.
        bool warned;
    } cases[] = {
        {"draft", storedDoc({.numero = 1, .righe = 2}), false},
        {"queued", storedDoc({.numero = 2, .confermato = true, .flagInviato = -3}), false},
        {"sent", storedDoc({.numero = 3, .confermato = true, .flagInviato = -1}), true},
    };
    // Gives the draft a stock movement, so that the empty MovArt table at the end shows that
    // movements go with their document.
    company.insert("MovArt", {{"idDoc", cases[0].id}, {"articolo", "00001"}});
    openParams();
    showList();
    // The sent document is filtered out at first and could not be swiped.
    toggle("stato_S")->setChecked(true);
    ASSERT_TRUE(processEventsUntil([&] { return rows().size() == 3; }));
    processEventsFor(100ms);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts expire on their own time: counting the shown ones could miss a new one as an old one goes.
        toastHost->dismissAll();
        swipeAndAnswer(c.id, "ELIMINA");
        ASSERT_TRUE(processEventsUntil([&] { return toasts().contains(DocumentiFragment::deleted); }));
        EXPECT_FALSE(waitForTask(DocT::findById(c.id)).has_value());
        // The list redraws after the toast, on its own queued update.
        EXPECT_TRUE(processEventsUntil([&] { return listRow(c.id) == nullptr; }));
        AlertDialog* warning = nullptr;
        // The result is deliberately not asserted: two of the three cases expect no dialog, and
        // for them the pointer stays null when the 300 ms run out.
        processEventsUntil([&] { return (warning = DialogDriver::visible<AlertDialog>()) != nullptr; },
                           300ms);
        EXPECT_EQ(warning != nullptr, c.warned);
        if (warning) {
            EXPECT_EQ(warning->title(), QStringLiteral("Attenzione"));
            EXPECT_TRUE(DialogDriver::shownTexts(warning).contains(DocumentiFragment::removeByHand));
            EXPECT_EQ(DialogDriver::captions(warning), QStringList{"HO CAPITO"});
            // The warning has to be closed before the next round, which looks for the visible
            // AlertDialog and would take this one for its question.
            DialogDriver::clickButton(warning, "HO CAPITO");
            processEventsFor(350ms);
        }
    }
    // Header, rows and movement are all gone: the documents had 2 + 1 + 1 rows in DocR and one
    // entry in MovArt.
    EXPECT_EQ(storedDocs(), 0);
    EXPECT_EQ(company.count("DocR"), 0);
    EXPECT_EQ(company.count("MovArt"), 0);
    // Deleting does not ask for a synchronisation, not even for the document the server has.
    EXPECT_EQ(syncRequests, 0);
}

// Both refusals come straight after the swipe, before the user is asked anything, and each has its
// own toast.
TEST_F(DocumentiFragmentTest, ADocumentLinkedToAVerificationOrBeingSentCannotBeSwipedAway) {
    const qint64 linked = storedDoc({.numero = 1});
    const qint64 inInvio = storedDoc({.numero = 2, .confermato = true, .flagInviato = -3});
    // The link is a VerificheDoc row that carries the document's id.
    company.insert("VerificheDoc", {{"guid", "ver-1"}, {"stato", "O"}, {"idDoc", linked}});
    openParams();
    showList();
    // Marked after the synchroniser's start-up, which puts documents left being sent back to send.
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    ASSERT_EQ(waitForTask(DocT::setToPending(inInvio)), 1);
    // The swipe must meet a list that already knows of the mark; the grey dot shows that it does.
    ASSERT_TRUE(processEventsUntil([&] { return dotOf(listRow(inInvio)) == grey; }));
    for (const auto& [id, refusal] : {std::pair{linked, DocumentiFragment::linkedToVerifica},
                                      std::pair{inInvio, DocumentiFragment::beingSent}}) {
        SCOPED_TRACE(refusal.toStdString());
        swipeAway(listRow(id)->parentWidget());
        ASSERT_TRUE(processEventsUntil([&, text = refusal] { return toasts().contains(text); }));
        // The loop goes on to use the row, so a missing one ends the test here.
        ASSERT_NE(listRow(id), nullptr);
        // The refused row slides back into place.
        EXPECT_TRUE(processEventsUntil(
            [&] { return qobject_cast<DeleteSlidable*>(listRow(id)->parentWidget())->slideOffset() == 0; }));
        // The question must not have been opened for a document that cannot be deleted anyway.
        EXPECT_EQ(DialogDriver::visible<AlertDialog>(), nullptr);
    }
    EXPECT_EQ(storedDocs(), 2);
    EXPECT_FALSE(toasts().contains(DocumentiFragment::deleted));
}

// Covers the gap between question and answer: the state may change while the dialog is open, so it
// has to be checked again when the user confirms, not only at the swipe.
TEST_F(DocumentiFragmentTest, AnUploadStartedWhileTheQuestionIsOpenKeepsTheDocument) {
    const qint64 id = storedDoc({.confermato = true, .flagInviato = -3});
    openParams();
    showList();
    // The mark below must come after the synchroniser's start-up, which would take it back.
    ASSERT_TRUE(processEventsUntil([] { return BackgroundSyncronizer::instance().isReady(); }));
    // Still waiting to be sent at this moment, so the swipe is accepted and the question opens.
    swipeAway(listRow(id)->parentWidget());
    AlertDialog* question = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (question = DialogDriver::visible<AlertDialog>()) != nullptr; }));
    // Plays the synchroniser starting the upload behind the open dialog; the 1 confirms that the
    // mark took.
    ASSERT_EQ(waitForTask(DocT::setToPending(id)), 1);
    DialogDriver::clickButton(question, "ELIMINA");
    ASSERT_TRUE(processEventsUntil([&] { return toasts().contains(DocumentiFragment::beingSent); }));
    EXPECT_FALSE(toasts().contains(DocumentiFragment::deleted));
    EXPECT_EQ(storedDocs(), 1);
    // The row is polled because the swipe had already moved it away and the list has to bring it
    // back.
    ASSERT_TRUE(processEventsUntil([&] { return listRow(id) != nullptr; }));
    EXPECT_EQ(dotOf(listRow(id)), grey);
}

// Two ways for a confirmed swipe to come to nothing: the user says no, or the database does.
TEST_F(DocumentiFragmentTest, ACancelledOrFailedDeleteKeepsTheRow) {
    const qint64 id = storedDoc({});
    openParams();
    showList();
    swipeAndAnswer(id, "ANNULLA");
    EXPECT_NE(listRow(id), nullptr);
    EXPECT_EQ(storedDocs(), 1);

    // Makes each DELETE on DocT abort, so the second attempt fails inside the database after the
    // user has confirmed.
    company.db().execute(
        "CREATE TRIGGER keepDocT BEFORE DELETE ON DocT BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
    swipeAndAnswer(id, "ELIMINA");
    // Something must be reported to the user, whatever its wording; the next check excludes only
    // the message of success.
    ASSERT_TRUE(processEventsUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_FALSE(toasts().contains(DocumentiFragment::deleted));
    ASSERT_TRUE(processEventsUntil([&] { return listRow(id) != nullptr; }));
    EXPECT_EQ(storedDocs(), 1);
}

TEST_F(DocumentiFragmentTest, ATapOpensTheDocumentsDetail) {
    const qint64 id = storedDoc({.numero = 5});
    openParams();
    showList();
    QTest::mouseClick(listRow(id), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return !openedDocs().isEmpty(); }));
    EXPECT_EQ(openedDocs().at(0).id, id);
    // storedDoc() sets only the party's key, so the name must have been filled in from the
    // customer's record on the way.
    EXPECT_EQ(openedDocs().at(0).clienteFornitoreDescrizione, QStringLiteral("Rossi Mario"));
}

namespace {
// Shows the same list as a page of a customer's detail instead of on its own, for customer C00002,
// whose record can be locked beforehand.
class DocumentiInPartyTest : public DocumentiFragmentTest {
protected:
    // The party's detail on its documents page.
    DocumentiFragment* showPartyDocuments(bool locked) {
        // The base fixture registers a detail for documents alone; the customer's detail has to be
        // registered before it can be pushed.
        ClientiScreens::registerAll();
        WidgetDocumentoDialogs::install();
        openParams({{"documenti", true}});
        // Written before the customer is read, so that the model given to the detail carries the
        // flag. True is stored as -1.
        company.db().execute("UPDATE ClientiFornitori SET locked = ? WHERE fullKey = 'C00002'",
                             {locked ? -1 : 0});
        auto party = waitForTask(ClientiFornitori::findByFullKey("C00002"));
        // An ASSERT needs a function returning void, so a missing customer is reported here and
        // the helper goes on with an empty one.
        EXPECT_TRUE(party.has_value());
        window.show();
        launch(DetailPage::push(&window, ClientiScreens::detailKind,
                                std::make_shared<ClientiFornitori>(party.value_or(ClientiFornitori()))));
        ClientiFornitoriDetails* details = nullptr;
        processEventsUntil(
            [&] { return (details = ScreenWindow::detail<ClientiFornitoriDetails>()) != nullptr; });
        processEventsFor(350ms);
        // The index is looked up by page type, which keeps the test independent of the position of
        // the page among the others.
        details->setCurrentIndex(
            int(details->pageTypes().indexOf(ClientiFornitoriDetails::PagesType::documenti)));
        auto* documents = details->findChild<DocumentiFragment*>();
        // If the page has no document list the condition stays false until the wait gives up, and
        // null is returned; callers assert on it.
        processEventsUntil([&] { return documents && documents->modelsBloc().state().isLoaded(); });
        processEventsFor(300ms);
        return documents;
    }
    // A button that was not created and one that is hidden count the same.
    static bool fabShown(DocumentiFragment* documents) {
        QWidget* fab = documents->findChild<QWidget*>("fab");
        return fab && fab->isVisible();
    }
};
} // namespace

// Checks first that the list is limited to the customer, then that a new document started there is
// made out to the same customer.
TEST_F(DocumentiInPartyTest, ThePartysDocumentsAndANewOneForIt) {
    storedDoc({.numero = 1});
    const qint64 suo = storedDoc({.numero = 2, .party = "C00002"});
    DocumentiFragment* documents = showPartyDocuments(false);
    ASSERT_NE(documents, nullptr);
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().title, QStringLiteral("Documenti"));
    EXPECT_EQ(detailPage()->scaffoldBloc().provider().subtitle, QStringLiteral("Bianchi Srl"));
    // Number 1 belongs to C00001 and must not be counted.
    ASSERT_EQ(documents->modelsBloc().itemsCount(), 1);
    EXPECT_EQ(documents->modelsBloc().items().at(0)->id, suo);

    ASSERT_TRUE(fabShown(documents));
    QTest::mouseClick(documents->findChild<QWidget*>("fab"), Qt::LeftButton);
    TipiDocDialog* types = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (types = DialogDriver::visible<TipiDocDialog>()) != nullptr; }));
    // Lets the dialog settle before its rows are clicked.
    processEventsFor(300ms);
    // "Bolla" is the description of type BC in the fixture, so this click chooses BC.
    for (InkWell* type : types->rows())
        if (DialogDriver::shownTexts(type).contains("Bolla"))
            QTest::mouseClick(type, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return !openedDocs().isEmpty(); }));
    EXPECT_EQ(openedDocs().at(0).tipoDoc, QStringLiteral("BC"));
    EXPECT_EQ(openedDocs().at(0).clienteFornitoreKey, QStringLiteral("C00002"));
    // The detail receives a document not yet stored, with type and customer filled in.
    EXPECT_TRUE(openedDocs().at(0).isNew());
    // Nothing is stored until the detail saves it.
    EXPECT_EQ(storedDocs(), 2);
}

// The customer is locked before the page opens, so the button is missing from the start.
TEST_F(DocumentiInPartyTest, ABlockedPartyGetsNoNewDocument) {
    DocumentiFragment* documents = showPartyDocuments(true);
    ASSERT_NE(documents, nullptr);
    EXPECT_FALSE(fabShown(documents));
}

// Tab goes through the screen as a person reads it: the menu button, the app bar's search and filter, the
// list, and last the new-document button at the bottom right; Shift+Tab goes back the same way.
TEST_F(DocumentiFragmentTest, TabGoesThroughTheScreenInReadingOrder) {
    // The rights and columns stay at their defaults here: on a device bound to a customer the
    // search button would be missing and the order one stop shorter.
    openParams();
    storedDoc({});
    storedDoc({.numero = 2});
    window.showDrawerButton();
    showList();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(processEventsUntil([] { return UserDriver::visibleNamed(QStringLiteral("fab")); }));
    // Names the focused widget by its object name, or by its class when it has none, so a failure
    // shows where the focus went astray.
    const auto name = [] {
        QWidget* focused = QApplication::focusWidget();
        return focused ? (focused->objectName().isEmpty()
                              ? QString::fromLatin1(focused->metaObject()->className())
                              : focused->objectName())
                       : QStringLiteral("<none>");
    };
    ASSERT_TRUE(UserDriver::tabTo([](const QWidget* w) { return w->objectName() == "drawerButton"; }));
    QStringList order{name()};
    // Four steps join the five stops; a further focusable widget in between would shift the names
    // and fail the comparison.
    for (int tab = 0; tab < 4; ++tab) {
        UserDriver::press(Qt::Key_Tab, Qt::NoModifier, 60ms);
        order << name();
    }
    EXPECT_EQ(order.join(' ').toStdString(), "drawerButton searchAction filterAction layoutView fab");
    // Starts where the first walk ended, on the new-document button.
    QStringList back{name()};
    for (int tab = 0; tab < 4; ++tab) {
        // Qt reports Shift+Tab as its own key, Key_Backtab, together with the Shift modifier.
        UserDriver::press(Qt::Key_Backtab, Qt::ShiftModifier, 60ms);
        back << name();
    }
    EXPECT_EQ(back.join(' ').toStdString(), "fab layoutView filterAction searchAction drawerButton");
}
