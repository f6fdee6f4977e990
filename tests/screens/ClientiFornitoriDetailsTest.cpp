/*
 * Exercises the party detail screen from opening to closing: which pages it offers, how an edit is
 * confirmed, refused or dropped, how a position is stored, and how the keyboard moves through it.
 * A test inserts rows, calls openParams(), and passes a party to open(), which pushes the detail
 * host and returns the screen. The party object is shared between test and screen, so the tests
 * compare it with the screen's working copy, the company's table and the requests the server
 * received. Closing the host completes `result` with a DetailResult.
 */
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "ClientiFixture.h"
#include "DialogDriver.h"
#include "ScriptedPositionSource.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "screens/clienti/DestDiverseFragment.h"
#include "screens/clienti/DestinazioniPage.h"
#include "screens/clienti/LocationService.h"
#include "shell/AppBarProvider.h"
#include "shell/DetailPage.h"
#include "shell/DetailResult.h"
#include "shell/ScaffoldBloc.h"
#include "shell/SelectPage.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/Screenshot.h"
#include "support/ui/UserDriver.h"
#include "widgets/BottomNavigationBar.h"
#include "widgets/FocusRing.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QApplication>
#include <QGeoCoordinate>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>

using namespace std::chrono_literals;
using PartyPages = ClientiFornitoriDetails::PagesType;

namespace {
class ClientiFornitoriDetailsTest : public ClientiFixture {
protected:
    // The position source factory is process-wide, so a scripted one must not remain for the next
    // test.
    ~ClientiFornitoriDetailsTest() override { LocationService::setDefaultSourceFactory({}); }

    // Reads the party afresh and wraps it in an object of its own, or gives nullptr if the key is
    // unknown. Later changes to that object do not touch the stored row.
    std::shared_ptr<ClientiFornitori> stored(const QString& fullKey) {
        auto found = waitForTask(ClientiFornitori::findByFullKey(fullKey));
        return found ? std::make_shared<ClientiFornitori>(*found) : nullptr;
    }

    // Opens the detail host for the party and waits until its card has published the app bar.
    ClientiFornitoriDetails* open(std::shared_ptr<ClientiFornitori> shown) {
        window.resize(400, 700);
        window.show();
        // Replaces the previous `result`, so an earlier detail has to be closed and checked before
        // another is opened.
        result = launch(DetailPage::push(&window, 2, std::move(shown)));
        processEventsUntil([] { return details() != nullptr; });
        processEventsFor(400ms);
        // Is nullptr if the screen did not appear in time; the wait itself reports nothing.
        return details();
    }

    // Titles are read from the provider the screen has published to the app bar, so they are
    // current only after the screen has done so.
    QString detailTitle() const { return detailPage()->scaffoldBloc().provider().title; }
    QString detailSubtitle() const { return detailPage()->scaffoldBloc().provider().subtitle; }

    // Presses the same app bar button whatever the screen's state: while an existing party is
    // edited it ends the editing, otherwise it closes the detail.
    void back() {
        QTest::mouseClick(detailLeftIcon(), Qt::LeftButton);
        processEventsFor(400ms);
    }

    // Completed when the detail host closes; its value holds a DetailResult with the model and
    // whether it is a saved one.
    std::shared_ptr<Outcome<std::any>> result;
};
} // namespace

TEST_F(ClientiFornitoriDetailsTest, ThePagesFollowTheBalancesParameterAndTheRights) {
    // One row of the table: the parameter, the party whose first letter gives its kind, the user's
    // rights and the pages expected in their order.
    struct Case {
        const char* showSaldiCF;
        const char* fullKey;
        QVariantMap rights;
        QList<PartyPages> pages;
    };
    // These two pages appear whatever the parameter and the rights say.
    const QList<PartyPages> always{PartyPages::scheda, PartyPages::destDiverse};
    const QList<PartyPages> accounts{PartyPages::scheda, PartyPages::destDiverse, PartyPages::estrattoConto,
                                     PartyPages::schedaContabile};
    // The account pages need both a parameter that covers the party's kind and level 2 of the
    // right for that kind. "C" with a supplier gives none, and neither does "X" with fornitori 1:
    // the clienti right of 2 does not count for F00001. The first case shows that the documents
    // page hangs on its own right, as it comes with "N" too.
    const QList<Case> cases{
        {"N",
         "C00001",
         {{"clienti", 2}, {"documenti", true}},
         always + QList<PartyPages>{PartyPages::documenti}},
        {"C", "C00001", {{"clienti", 1}}, always},
        {"C", "C00001", {{"clienti", 2}}, accounts},
        {"C", "F00001", {{"fornitori", 2}}, always},
        {"F", "F00001", {{"fornitori", 2}}, accounts},
        {"X", "F00001", {{"fornitori", 1}, {"clienti", 2}}, always},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.showSaldiCF) + c.fullKey);
        // openParams() inserts a parameter row, a price list and a payment on each call, so those
        // of the previous case are removed first.
        company.db().execute("DELETE FROM Params");
        company.db().execute("DELETE FROM Listini");
        company.db().execute("DELETE FROM Pagamenti");
        openParams({{"showSaldiCF", c.showSaldiCF}}, c.rights);
        auto shown = std::make_shared<ClientiFornitori>(QString::fromLatin1(c.fullKey));
        // The screen is built on the stack and never shown: the pages are settled by its
        // construction. It is destroyed at the end of each pass, before the next parameters are
        // loaded.
        ClientiFornitoriDetails screen(shown, nullptr);
        EXPECT_EQ(screen.pageTypes(), c.pages);
    }
}

TEST_F(ClientiFornitoriDetailsTest, ASupplierHasNoActionsAndALockedCustomerNoEditing) {
    party("F00001", "Fornitore Srl");
    // The stored flag for true is -1 here, replacing the 0 that party() writes.
    party("C00002", "Bloccato Snc", {{"locked", -1}});
    openParams();
    open(stored("F00001"));
    EXPECT_EQ(detailTitle(), QStringLiteral("Fornitore"));
    EXPECT_EQ(detailActions(), QStringList());
    back();
    // The first detail must be closed before the second opens, since details() looks for a screen
    // on show and `result` is about to be replaced.
    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));

    open(stored("C00002"));
    EXPECT_EQ(detailTitle(), QStringLiteral("Cliente"));
    // A locked customer can still have its position recorded; just the edit button is missing.
    EXPECT_EQ(detailActions(), QStringList{QStringLiteral("geoAction")});
}

TEST_F(ClientiFornitoriDetailsTest, BackWhileEditingDropsTheChangesAndASecondBackClosesWithTheSavedParty) {
    party("C00001", "Rossi Mario");
    openParams();
    // Kept by the test so that it can see whether the screen writes to the object it was given.
    auto shown = stored("C00001");
    ClientiFornitoriDetails* screen = open(shown);
    ASSERT_TRUE(clickUntil(detailAction("modificaAction"), [&] { return screen->editing(); }));
    processEventsFor(300ms);
    EXPECT_EQ(detailActions(), QStringList{QStringLiteral("confermaAction")});
    // The bar is hidden by shrinking the maximum height of its parent to 0, which takes time, so
    // the end of the slide is waited for.
    EXPECT_TRUE(processEventsUntil(
        [screen] { return screen->navigationBar()->parentWidget()->maximumHeight() == 0; }));
    // While an existing party is edited, clienteFornitore() is a working copy: the change made
    // here must not show in `shown` until it is confirmed.
    screen->clienteFornitore()->ragSociale = QStringLiteral("Cambiato");
    EXPECT_EQ(shown->ragSociale, QStringLiteral("Rossi Mario"));

    back();
    // The first back leaves editing but keeps the detail open, so `result` is not done yet.
    EXPECT_FALSE(screen->editing());
    EXPECT_EQ(shown->ragSociale, QStringLiteral("Rossi Mario"));
    EXPECT_FALSE(result->done);
    EXPECT_EQ(detailActions(), (QStringList{"geoAction", "modificaAction"}));
    // The bar slides back in; a loaded machine may take longer than the slide.
    EXPECT_TRUE(processEventsUntil([screen] {
        return screen->navigationBar()->parentWidget()->maximumHeight() == BottomNavigationBar::barHeight;
    }));

    back();
    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    // The pointer form of any_cast gives nullptr for another type where the value form would
    // throw, so the ASSERT can report it.
    const auto* closed = std::any_cast<DetailResult>(&result->value);
    ASSERT_NE(closed, nullptr);
    // `saved` says that the model returned is a stored party, not that something was sent: no
    // request went out, as the last check shows.
    EXPECT_TRUE(closed->saved);
    EXPECT_EQ(std::any_cast<ClientiFornitori>(closed->model).ragSociale, QStringLiteral("Rossi Mario"));
    EXPECT_TRUE(server.requestsAt(QStringLiteral("/clientefornitore/send")).empty());
}

TEST_F(ClientiFornitoriDetailsTest, AConfirmedEditIsSentTakenOverAndAnnounced) {
    // A price list and a payment are given because a confirmed party is checked for both before it
    // is sent.
    party("C00001", "Rossi Mario", {{"listino", "1"}, {"pagamento", "RB"}});
    openParams();
    auto shown = stored("C00001");
    QStringList announced;
    // The subscription is held in a variable so that it lasts as long as the test body.
    auto subscription =
        eventbus().listen<ChangedClienteFornitore>(&window, [&](const ChangedClienteFornitore& event) {
            // A "+" marks a new party, so the expected "C00001" without one also proves that this
            // was announced as a change.
            announced << event.fullKey + (event.isNew ? "+" : "");
        });
    ClientiFornitoriDetails* screen = open(shown);
    ASSERT_TRUE(clickUntil(detailAction("modificaAction"), [&] { return screen->editing(); }));
    screen->clienteFornitore()->telefono = QStringLiteral("051 1234");
    ASSERT_TRUE(clickUntil(detailAction("confermaAction"), [&] {
        return toasts().contains(QStringLiteral("Dati aggiornati con successo"));
    }));
    // After the confirmation the working copy's values have been carried over to the object the
    // caller passed in, and to the company's row.
    EXPECT_EQ(shown->telefono, QStringLiteral("051 1234"));
    EXPECT_EQ(company.rows("ClientiFornitori").constFirst().value("telefono").toString(),
              QStringLiteral("051 1234"));
    // The event may come later than the toast, so the list is polled rather than read once.
    EXPECT_TRUE(processEventsUntil([&] { return announced == QStringList{"C00001"}; }));
}

TEST_F(ClientiFornitoriDetailsTest, ANewCustomerIsCheckedBeforeAnythingIsSentAndBackClosesItUnsaved) {
    openParams();
    auto created = std::make_shared<ClientiFornitori>(waitForTask(ClientiFornitori::createNew("C")));
    ClientiFornitoriDetails* screen = open(created);
    ASSERT_NE(screen, nullptr);
    // A new customer opens in editing, without a press of the edit button.
    EXPECT_TRUE(screen->editing());

    QTest::mouseClick(detailAction("confermaAction"), Qt::LeftButton);
    EXPECT_TRUE(processEventsUntil(
        [&] { return toasts().contains(QStringLiteral("Ragione sociale obbligatoria")); }));
    // For a new customer the screen works on the very object it was given, so setting a field here
    // counts as typing it.
    created->ragSociale = QStringLiteral("Con Listino");
    QTest::mouseClick(detailAction("confermaAction"), Qt::LeftButton);
    EXPECT_TRUE(
        processEventsUntil([&] { return toasts().contains(QStringLiteral("Pagamento obbligatorio")); }));
    // The payment is still missing, yet the message is now about the price list: the order of the
    // checks is name, price list, payment. The second press got as far as the payment because
    // createNew() had already filled in a price list.
    created->listino.clear();
    QTest::mouseClick(detailAction("confermaAction"), Qt::LeftButton);
    EXPECT_TRUE(
        processEventsUntil([&] { return toasts().contains(QStringLiteral("Listino obbligatorio")); }));
    // Three presses, each stopped by a check, must leave the server without a request.
    EXPECT_TRUE(server.requestsAt(QStringLiteral("/clientefornitore/send")).empty());

    // One back is enough here: there is no stored version to return to, so the detail closes
    // instead of just ending the edit.
    back();
    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    const auto* closed = std::any_cast<DetailResult>(&result->value);
    ASSERT_NE(closed, nullptr);
    EXPECT_FALSE(closed->saved);
    EXPECT_EQ(company.count("ClientiFornitori"), 0);
}

TEST_F(ClientiFornitoriDetailsTest, ARefusedSendKeepsEditingWithTheTypedValues) {
    party("C00001", "Rossi Mario", {{"listino", "1"}, {"pagamento", "RB"}});
    openParams();
    // The route is named with its "/mobile" prefix, whereas requestsAt() is asked without it. The
    // route answers with a refusal, whose text is what the toast has to show.
    server.route("POST", "/mobile/clientefornitore/send", [](const TestHttpPeer::Request&) {
        return FakeErpServer::refused("Partita IVA duplicata");
    });
    auto shown = stored("C00001");
    ClientiFornitoriDetails* screen = open(shown);
    ASSERT_TRUE(clickUntil(detailAction("modificaAction"), [&] { return screen->editing(); }));
    screen->clienteFornitore()->ragSociale = QStringLiteral("Rossi Mario & Figli");
    ASSERT_TRUE(clickUntil(detailAction("confermaAction"),
                           [&] { return toasts().contains(QStringLiteral("Partita IVA duplicata")); }));
    // Lets anything that still follows the toast happen, so that a screen leaving its editing late
    // would be noticed.
    processEventsFor(100ms);
    EXPECT_TRUE(screen->editing());
    // Three places are compared: the working copy keeps what was typed, while the caller's object
    // and the company's row keep the old name.
    EXPECT_EQ(screen->clienteFornitore()->ragSociale, QStringLiteral("Rossi Mario & Figli"));
    EXPECT_EQ(shown->ragSociale, QStringLiteral("Rossi Mario"));
    EXPECT_EQ(company.rows("ClientiFornitori").constFirst().value("ragSociale").toString(),
              QStringLiteral("Rossi Mario"));
}

TEST_F(ClientiFornitoriDetailsTest, ARefusedPositionShowsTheErrorAndLeavesThePartyUnchanged) {
    party("C00001", "Rossi Mario");
    openParams();
    // Set before the button is pressed. The source has no position to give and reports an access
    // error.
    LocationService::setDefaultSourceFactory([] {
        return std::make_unique<ScriptedPositionSource>(std::nullopt, QGeoPositionInfoSource::AccessError);
    });
    auto shown = stored("C00001");
    open(shown);
    ASSERT_TRUE(clickUntil(detailAction("geoAction"),
                           [&] { return toasts().contains(QStringLiteral("Si è verificato un errore")); }));
    // party() sets no latitude, so 999 is the value the party already had, both in memory and in
    // the table.
    EXPECT_EQ(shown->geoLatitude, 999);
    EXPECT_EQ(company.rows("ClientiFornitori").constFirst().value("geoLatitude").toDouble(), 999);
    // The error has to stop the action before the server is asked.
    EXPECT_TRUE(server.requestsAt(QStringLiteral("/clientefornitore/update_geo")).empty());
}

TEST_F(ClientiFornitoriDetailsTest, ThePositionIsSentAndStored) {
    party("C00001", "Rossi Mario");
    openParams();
    LocationService::setDefaultSourceFactory([] {
        return std::make_unique<ScriptedPositionSource>(
            QGeoPositionInfo(QGeoCoordinate(44.5, 11.25), QDateTime::currentDateTime()));
    });
    auto shown = stored("C00001");
    open(shown);
    ASSERT_TRUE(clickUntil(detailAction("geoAction"), [&] {
        return toasts().contains(QStringLiteral("Posizione aggiornata correttamente"));
    }));
    const auto sent = server.requestsAt(QStringLiteral("/clientefornitore/update_geo"));
    // Exactly one request: a position reported twice must not be sent twice.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().query.queryItemValue("flagCF"), QStringLiteral("C"));
    // The key is split as in the table, so "C00001" travels as "C" and "00001".
    EXPECT_EQ(sent.front().query.queryItemValue("codice"), QStringLiteral("00001"));
    // Numbers are sent with a decimal point and no padding zeros, whatever the language of the
    // interface.
    EXPECT_EQ(sent.front().query.queryItemValue("latitudine"), QStringLiteral("44.5"));
    EXPECT_EQ(sent.front().query.queryItemValue("longitudine"), QStringLiteral("11.25"));
    // Exact comparison works because 44.5 and 11.25 are sums of powers of two and so have an exact
    // binary form.
    EXPECT_EQ(shown->geoLatitude, 44.5);
    EXPECT_EQ(company.rows("ClientiFornitori").constFirst().value("geoLongitude").toDouble(), 11.25);
}

TEST_F(ClientiFornitoriDetailsTest, TheDestinationsPageListsThePartysDestinationsUnderItsName) {
    party("C00001", "Rossi Mario");
    destinazione("C00001", "D1", "Magazzino Nord",
                 {{"indirizzo", "Via Roma 1"}, {"cap", "40100"}, {"comune", "Bologna"}, {"provincia", "BO"}});
    destinazione("C00001", "D2", "Filiale");
    // Belongs to another party, so a list that did not filter by party would count 3 instead of 2.
    destinazione("C00002", "D3", "Altro Cliente");
    openParams();
    ClientiFornitoriDetails* screen = open(stored("C00001"));
    // Index 1 is the destinations page, which always follows the card in the page order.
    ASSERT_TRUE(clickUntil(screen->navigationBar()->button(1), [&] {
        // The cast gives nullptr until the page has been switched, and the list may come later
        // still, so each step is tested before the next is used.
        auto* page = qobject_cast<DestinazioniPage*>(screen->currentPage());
        return page && page->list() && page->list()->modelsBloc().itemsCount() == 2;
    }));
    processEventsFor(200ms);
    EXPECT_EQ(detailTitle(), QStringLiteral("Orvane Mobile"));
    EXPECT_EQ(detailSubtitle(), QStringLiteral("Rossi Mario"));
    // The embedded list offers no search of its own.
    EXPECT_FALSE(detailActions().contains(QStringLiteral("searchAction")));
    const QList<QLabel*> filiale = screen->findChildren<QLabel*>(QStringLiteral("nome"));
    ASSERT_EQ(filiale.size(), 2);
    // The destination stored without any contact data, found by its name because the order of the
    // labels is not relied on.
    QWidget* emptyRow = nullptr;
    for (QLabel* name : filiale)
        if (name->text() == QStringLiteral("Filiale"))
            emptyRow = name->parentWidget();
    ASSERT_NE(emptyRow, nullptr);
    EXPECT_EQ(emptyRow->findChild<QLabel*>("telefono")->text(), QStringLiteral("Nessun telefono"));
    EXPECT_EQ(emptyRow->findChild<QLabel*>("cellulare")->text(), QStringLiteral("Nessun cellulare"));
    EXPECT_EQ(emptyRow->findChild<QLabel*>("eMail")->text(), QStringLiteral("Nessun indirizzo e-mail"));
    // In this embedded list a tap must not choose a destination and close the detail, unlike in
    // the picker tested next.
    QTest::mouseClick(emptyRow, Qt::LeftButton);
    processEventsFor(100ms);
    EXPECT_FALSE(result->done);
}

TEST_F(ClientiFornitoriDetailsTest, TheDestinationPickerGivesTheTappedDestination) {
    destinazione("C00001", "D1", "Magazzino Nord");
    destinazione("C00001", "D2", "Filiale");
    openParams();
    window.resize(400, 700);
    window.show();
    // The party is named by its two parts, and no party row is stored: the destinations are found
    // by these keys alone.
    auto picked = launch(SelectPage::push(&window, SelectionType::SELECT_TYPE_DESTDIVERSA,
                                          {{"flagCF", "C"}, {"cliFor", "00001"}}));
    QList<QLabel*> names;
    ASSERT_TRUE(processEventsUntil([&] {
        // The condition runs many times, so the list is emptied at each try; labels from an
        // earlier try would add up or point to deleted widgets.
        names.clear();
        for (QLabel* label : window.findChildren<QLabel*>(QStringLiteral("nome")))
            if (label->isVisible())
                names << label;
        return names.size() == 2;
    }));
    processEventsFor(350ms);
    // Either order of the two rows is accepted; the label's parent is the row that takes the
    // click.
    QWidget* filiale = names.first()->text() == QStringLiteral("Filiale") ? names.first() : names.last();
    QTest::mouseClick(filiale->parentWidget(), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return picked->done; }));
    const auto* destination = std::any_cast<DestDiverse>(&picked->value);
    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->codice, QStringLiteral("D2"));
}

namespace {
// What the widget looks like, children and focus mark included.
QImage picture(QWidget* widget) {
    return widget->grab().toImage();
}
} // namespace

// A person Tabs round a new customer's form: each stop is a field of the card or a button of its app bar,
// drawn otherwise while it holds the focus; no entry of the hidden bar is reached, and the form is never
// left for a page of a customer that has no code yet.
TEST_F(ClientiFornitoriDetailsTest, TabGoesRoundTheNewCustomersFormOnlyEachStopShownFocused) {
    // Installs the focus mark for the whole application, which the comparison of pictures below
    // depends on.
    FocusRing::install(*qApp);
    party("C00001", "Rossi Mario");
    // Parameter and rights that would give a stored customer each of the pages, so that their
    // absence here comes from the customer being new.
    openParams({{"showSaldiCF", "X"}}, {{"clienti", 2}, {"documenti", true}});
    showList("C"); // the list the new customer is added from lies below
    auto created = std::make_shared<ClientiFornitori>(waitForTask(ClientiFornitori::createNew("C")));
    ClientiFornitoriDetails* screen = open(created);
    ASSERT_NE(screen, nullptr);
    // Without an active window focusWidget() would be null and the Tab keys would have no start.
    QApplication::setActiveWindow(&window);
    processEventsFor(300ms); // the bar slid away

    QList<QWidget*> stops;
    QWidget* previous = nullptr;
    QImage previousFocused;
    // The limit keeps a focus that never comes round from looping without end; the check after the
    // loop then fails.
    for (int press = 0; press < 60; ++press) {
        UserDriver::press(Qt::Key_Tab, Qt::NoModifier, 60ms);
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        // The stop just left is drawn again and compared with its picture while focused. Equal
        // pictures mean that the focus could not be seen. The test for a different widget skips a
        // press that moved nothing.
        if (previous && previous != now) {
            EXPECT_NE(picture(previous), previousFocused)
                << "no focus shown on " << previous->objectName().toStdString() << " "
                << previous->metaObject()->className();
        }
        // Checked after the comparison above, so that the last stop of the round is compared too.
        if (!stops.isEmpty() && now == stops.first())
            break;
        stops << now;
        previous = now;
        previousFocused = picture(now);
    }
    ASSERT_FALSE(stops.isEmpty());
    ASSERT_EQ(QApplication::focusWidget(), stops.first()) << "Tab goes round";

    QStringList reached;
    for (QWidget* stop : std::as_const(stops)) {
        EXPECT_TRUE(detailPage()->isAncestorOf(stop))
            << "outside the page in front: " << stop->metaObject()->className();
        // The bar is collapsed while editing, but its buttons could still take the focus if they
        // stayed in the Tab order.
        EXPECT_FALSE(screen->navigationBar()->isAncestorOf(stop)) << "a hidden page's entry";
        EXPECT_TRUE(stop->isVisible());
        reached << stop->objectName();
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("confermaAction"))) << reached.join(' ').toStdString();
    EXPECT_TRUE(reached.contains(QStringLiteral("closeEditing"))) << reached.join(' ').toStdString();
    EXPECT_TRUE(reached.contains(QStringLiteral("infoNote"))) << reached.join(' ').toStdString();
    // Several cells share one object name, so they are counted; five is a lower bound, not the
    // exact number.
    EXPECT_GE(reached.count(QStringLiteral("infoCell")), 5) << reached.join(' ').toStdString();

    // Space on a flag draws the card again: the keyboard stays on that flag, not on a button that would
    // close the form.
    QWidget* flag = nullptr;
    // Starts from the first stop, where the round ended, and stops at the flag or after 60
    // presses, in which case the ASSERT below fails.
    for (int press = 0; press < 60 && !flag; ++press) {
        UserDriver::press(Qt::Key_Tab, Qt::NoModifier, 60ms);
        if (QApplication::focusWidget()->objectName() == QStringLiteral("flagEstero_U"))
            flag = QApplication::focusWidget();
    }
    ASSERT_NE(flag, nullptr);
    UserDriver::press(Qt::Key_Space);
    processEventsFor(100ms);
    EXPECT_EQ(created->flagEstero, QStringLiteral("U"));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Compared by name and not by pointer, since drawing the card again may replace the flag's
    // widget with a new one.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("flagEstero_U"));

    // The other pages of the screen are not there to be switched to.
    screen->setCurrentIndex(1);
    // Asking for index 1 is ignored: a new customer has the card alone, so the index stays 0 and
    // no page requests data from the server.
    EXPECT_EQ(screen->currentIndex(), 0);
    EXPECT_EQ(screen->pageTypes(), QList<PartyPages>{PartyPages::scheda});
    EXPECT_TRUE(server.requestsAt(QStringLiteral("/clientefornitore/schedacontabile")).empty());
}

// Each stop that Tab or Shift+Tab reaches in the new customer's long form is shown: from the app bar's
// buttons back into the form, scrolled to its end, the first field comes into view, and the last one
// going the other way.
TEST_F(ClientiFornitoriDetailsTest, EachTabStopOfAScrolledFormIsShownInsideItsView) {
    FocusRing::install(*qApp);
    openParams({{"showSaldiCF", "X"}}, {{"clienti", 2}, {"documenti", true}});
    auto created = std::make_shared<ClientiFornitori>(waitForTask(ClientiFornitori::createNew("C")));
    ClientiFornitoriDetails* screen = open(created);
    ASSERT_NE(screen, nullptr);
    QApplication::setActiveWindow(&window);
    processEventsFor(300ms); // the bar slid away
    // Walks up the parents to the nearest scroll area. Buttons of the app bar have none and give
    // nullptr, which is how the loop tells them from fields of the form.
    const auto scrollAreaOf = [](QWidget* widget) -> QScrollArea* {
        for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up))
                return area;
        return nullptr;
    };

    // The Shift+Tab round begins wherever the Tab round ended, so each round notes its own first
    // stop.
    for (const auto modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        SCOPED_TRACE(modifiers == Qt::NoModifier ? "Tab" : "Shift+Tab");
        int inForm = 0;
        bool scrolled = false;
        QWidget* first = nullptr;
        for (int press = 0; press < 80; ++press) {
            UserDriver::press(Qt::Key_Tab, modifiers, 60ms);
            QWidget* now = QApplication::focusWidget();
            ASSERT_NE(now, nullptr);
            // `first` is null at the first press and `now` is not, so the loop cannot end before
            // it has begun.
            if (now == first)
                break;
            if (!first)
                first = now;
            QScrollArea* area = scrollAreaOf(now);
            if (!area)
                continue;
            ++inForm;
            // Remembers whether the view was ever away from its top; otherwise the form would fit
            // whole and the test would prove nothing.
            scrolled = scrolled || area->verticalScrollBar()->value() > 0;
            // Mapping to the viewport takes the scroll position into account. A field 40 high at y
            // 900 of the form, scrolled by 500, lies at 400 and is whole inside a view at least
            // 440 high.
            const QRect shown(now->mapTo(area->viewport(), QPoint()), now->size());
            EXPECT_TRUE(area->viewport()->rect().contains(shown))
                << now->objectName().toStdString() << " at " << shown.y() << " of a view "
                << area->viewport()->height() << " high";
        }
        EXPECT_GE(inForm, 5);
        EXPECT_TRUE(scrolled) << "a form longer than its view";
    }
}

// A new customer made by keys: Tab puts the keyboard on CONFERMA, and Return or the keypad's Enter stores it
// as a click does.
TEST_F(ClientiFornitoriDetailsTest, ReturnOrEnterOnConfermaStoresTheNewCustomer) {
    openParams({{"showSaldiCF", "X"}}, {{"clienti", 2}, {"documenti", true}});
    // Each key stores a customer of its own name, so the second pass cannot pass on the row left
    // by the first.
    const std::pair<Qt::Key, QString> keys[] = {{Qt::Key_Return, QStringLiteral("Verdi Anna")},
                                                {Qt::Key_Enter, QStringLiteral("Neri Luca")}};
    for (const auto& [key, name] : keys) {
        SCOPED_TRACE(name.toStdString());
        auto created = std::make_shared<ClientiFornitori>(waitForTask(ClientiFornitori::createNew("C")));
        // The three values the confirmation insists on; the rest of the new customer stays as
        // createNew() made it.
        created->ragSociale = name;
        created->listino = QStringLiteral("1");
        created->pagamento = QStringLiteral("RB");
        ClientiFornitoriDetails* screen = open(created);
        ASSERT_NE(screen, nullptr);
        QApplication::setActiveWindow(&window);
        processEventsFor(300ms); // the bar slid away
        ASSERT_TRUE(UserDriver::tabTo(
            [](const QWidget* w) { return w->objectName() == QStringLiteral("confermaAction"); }));
        // Qt reports the Enter of the keypad with the keypad modifier, and Return without it.
        UserDriver::press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        ASSERT_TRUE(processEventsUntil([&] { return !screen->editing(); }));
        // The key is read after the storing, when `created` has taken over the one assigned, so it
        // finds the new row.
        const auto saved = stored(created->fullKey);
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->ragSociale, name);
        // Editing has ended, so a single back closes the detail; the next pass needs it gone
        // before it opens its own.
        back();
        ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    }
}

// Once stored, the new customer has its pages, for the code the server gave it.
TEST_F(ClientiFornitoriDetailsTest, ANewCustomerOnceStoredHasItsPagesForItsNewCode) {
    openParams({{"showSaldiCF", "X"}}, {{"clienti", 2}, {"documenti", true}});
    auto created = std::make_shared<ClientiFornitori>(waitForTask(ClientiFornitori::createNew("C")));
    created->ragSociale = QStringLiteral("Verdi Anna");
    created->listino = QStringLiteral("1");
    created->pagamento = QStringLiteral("RB");
    ClientiFornitoriDetails* screen = open(created);
    ASSERT_NE(screen, nullptr);

    QTest::mouseClick(detailAction("confermaAction"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !screen->editing(); }));
    // With parameter "X", clienti 2 and the documents right, the card, the destinations, both
    // account pages and the documents follow in this order.
    const QList<PartyPages> pages{PartyPages::scheda, PartyPages::destDiverse, PartyPages::estrattoConto,
                                  PartyPages::schedaContabile, PartyPages::documenti};
    EXPECT_EQ(screen->pageTypes(), pages);
    processEventsFor(300ms); // the bar slid in
    ASSERT_TRUE(screen->navigationBar()->isVisible());
    // Counting from 0, entry 3 is schedaContabile. The bar has to be fully in before it can be
    // clicked.
    QTest::mouseClick(screen->navigationBar()->button(3), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil(
        [&] { return !server.requestsAt(QStringLiteral("/clientefornitore/schedacontabile")).empty(); }));
    // The latest request is taken, in case the page has asked more than once.
    const QUrlQuery query =
        server.requestsAt(QStringLiteral("/clientefornitore/schedacontabile")).back().query;
    EXPECT_EQ(query.queryItemValue("clienteFornitore"), created->codice());
    // Guards the comparison above, which two empty codes would satisfy as well.
    EXPECT_FALSE(created->codice().trimmed().isEmpty());
}

// In a window 400 × 720 the card's titles and the bar's labels show whole, each label on one line.
TEST_F(ClientiFornitoriDetailsTest, InANarrowWindowTheCardsTitlesAndTheBarsLabelsShowWhole) {
    party("C00001", "Rossi Mario", {{"giorniInvenduto", 30}, {"partitaIVA", "01234567890"}});
    openParams({{"showSaldiCF", "X"}}, {{"clienti", 2}, {"documenti", true}});
    ClientiFornitoriDetails* screen = open(stored("C00001"));
    ASSERT_NE(screen, nullptr);
    // open() has made the window 400 × 700; just the height changes here, and the layout then gets
    // time to settle.
    window.resize(400, 720);
    processEventsFor(300ms);

    const QList<ShrinkToFitLabel*> titles =
        screen->currentPage()->findChildren<ShrinkToFitLabel*>(QStringLiteral("infoTitle"));
    ASSERT_FALSE(titles.isEmpty());
    for (ShrinkToFitLabel* title : titles) {
        // A hidden title may never have been fitted to a width, so it is left out.
        if (title->isVisible()) {
            // The shown text differs from the full one when the label had to shorten it.
            EXPECT_EQ(title->shownText(), title->text());
        }
    }
    BottomNavigationBar* bar = screen->navigationBar();
    // Five entries share the 400 pixels; with fewer, each would have more room and the check would
    // be weaker.
    ASSERT_EQ(screen->pageTypes().size(), 5);
    for (int i = 0; i < screen->pageTypes().size(); ++i) {
        QToolButton* entry = bar->button(i);
        // Fits the label again with the entry's own font and size. A label that wraps gives
        // several lines and a shortened one gives another text, so neither equals the list holding
        // the full text alone.
        const auto fitted =
            BottomNavigationBar::fitLabel(entry->text(), entry->font(), entry->width(), entry->height());
        EXPECT_EQ(fitted.lines, QStringList{entry->text()});
    }
    saveScreenshot(&window, QStringLiteral("cliente-400x720"));
}
