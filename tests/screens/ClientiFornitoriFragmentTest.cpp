/*
 * Exercises the customer and supplier list by working its widgets as a user would, then comparing
 * visible rows, labels, database rows and the requests the test server received. The usual path is
 * to add parties, set the parameters with openParams, and show the list for "C" or "F", in that
 * order, so the list finds its data and settings when it opens. Reactions arrive through the event
 * loop, so results are polled with processEventsUntil, while fixed waits cover animations and
 * checks that nothing more happens. One test goes through the home page instead, to check that the
 * drawer command reaches the same list.
 */
#include "screens/clienti/ClientiFornitoriFragment.h"
#include "ClientiFixture.h"
#include "DialogDriver.h"
#include "HomePageFixture.h"
#include "InfoCells.h"
#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "core/PreferenceStore.h"
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/clienti/ClientiFornitoriListItem.h"
#include "screens/clienti/ClientiScreens.h"
#include "shell/AppBarProvider.h"
#include "shell/DetailPage.h"
#include "shell/DrawerCommand.h"
#include "shell/HomePage.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/OVMDrawerFilters.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "support/TestEnvironment.h"
#include "support/ui/Screenshot.h"
#include "support/ui/UserDriver.h"
#include "widgets/BottomNavigationBar.h"
#include "widgets/SearchTitleWidget.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Adds to the shared fixture the lookups these tests repeat. They search the widget tree afresh on
// each call and keep no pointers, so they stay usable after the list is replaced by another
// showList.
class ClientiFornitoriFragmentTest : public ClientiFixture {
protected:
    // Null when the provider has no filters drawer or holds a drawer of another type, so callers
    // assert on it or pass the null on.
    OVMDrawerFilters* filterDrawer() const {
        return qobject_cast<OVMDrawerFilters*>(bloc->provider().filtersDrawer.data());
    }
    // Switches are found by object name, "switch:" plus the filter key, so toggle("showLocked")
    // looks for "switch:showLocked". A null result means the switch is not offered, which some
    // tests expect; a test that goes on to use the switch needs it to exist.
    QCheckBox* toggle(const QString& key) const {
        OVMDrawerFilters* drawer = filterDrawer();
        return drawer ? drawer->findChild<QCheckBox*>(QStringLiteral("switch:") + key) : nullptr;
    }
    // Existence alone is not enough: the empty body counts only while it is visible on screen.
    bool showsEmptyBody() const {
        QWidget* empty = list->findChild<QWidget*>(QStringLiteral("emptyBody"));
        return empty && empty->isVisible();
    }
    // A missing label, a hidden one and one without text all give an empty string, so one
    // comparison covers "nothing shown". The row itself must not be null.
    static QString labelText(QWidget* row, const QString& name) {
        auto* label = row->findChild<QLabel*>(name);
        return label && label->isVisible() ? label->text() : QString();
    }
    // The add button, the new customer's name and payment, CONFERMA, and back to the list.
    void storeNewCustomer(const QString& ragSociale) {
        // The ASSERT macros return from this helper only, not from the test that called it.
        // Callers therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would carry on with
        // a half-finished form.
        auto* fab = list->findChild<QWidget*>("fab");
        ASSERT_NE(fab, nullptr);
        UserDriver::click(fab);
        ASSERT_TRUE(processEventsUntil([] { return details() != nullptr; }));
        processEventsFor(350ms);
        InfoCells::answerText(InfoCells::cell(details(), QStringLiteral("Ragione Sociale")), ragSociale);
        ASSERT_TRUE(InfoCells::tap(details(), QStringLiteral("Pagamento")));
        ASSERT_TRUE(UserDriver::waitUntilVisible(QStringLiteral("Ricevuta bancaria")));
        processEventsFor(350ms);
        ASSERT_TRUE(UserDriver::click(QStringLiteral("Ricevuta bancaria")));
        // The choice reaches the cell through the event loop, so the value is polled, and
        // details() is asked again each time instead of being kept from before.
        ASSERT_TRUE(processEventsUntil([] {
            return details() &&
                   InfoCells::value(details(), QStringLiteral("Pagamento")) == "Ricevuta bancaria";
        }));
        const QString created = QStringLiteral("Cliente creato con successo");
        // The toast list keeps earlier messages, and this helper runs several times in one test.
        // On the second run the text is already there once, so only a count above the starting one
        // proves that this customer was stored.
        const qsizetype toastsBefore = toasts().count(created);
        UserDriver::click(detailAction("confermaAction"));
        ASSERT_TRUE(processEventsUntil([&] { return toasts().count(created) > toastsBefore; }));
        processEventsFor(500ms); // the toast read
        UserDriver::press(Qt::Key_Escape);
        ASSERT_TRUE(processEventsUntil([] { return detailPage() == nullptr; }));
    }
    // Takes the colour from a style sheet that must be one declaration with a single space and one
    // closing character: "color: #198754;" gives "#198754;" after the first space, and chopping
    // one character leaves "#198754". The label must exist, though it may be hidden, since it is
    // used without a null check.
    static QColor labelColor(QWidget* row, const QString& name) {
        const QString style = row->findChild<QLabel*>(name)->styleSheet();
        return QColor(style.section(QLatin1Char(' '), 1).chopped(1));
    }
};
} // namespace

// A party added without a kind counts as normal, so Alfa is listed while Beta, of kind L, is held
// back by its switch being off. Turning the normal switch off as well leaves no kind accepted,
// which must give an empty list and not an unfiltered one.
TEST_F(ClientiFornitoriFragmentTest, WithoutPreferencesOnlyNormalPartiesAreListedAndWithEveryKindOffNone) {
    party("C00001", "Alfa Srl");
    party("C00002", "Beta Lead", {{"tipoAnagrafica", "L"}});
    openParams();
    showList("C");
    EXPECT_EQ(title(), QStringLiteral("Clienti"));
    ASSERT_EQ(rowNames(), QStringList{QStringLiteral("Alfa Srl")});

    ASSERT_NE(toggle("tipoanag_N"), nullptr);
    EXPECT_TRUE(toggle("tipoanag_N")->isChecked());
    EXPECT_FALSE(toggle("tipoanag_L")->isChecked());
    toggle("tipoanag_N")->setChecked(false);
    EXPECT_TRUE(processEventsUntil([&] { return showsEmptyBody(); }));
    // The filter is kept as an explicit false and not removed, so a switch turned off stays
    // distinct from one never set.
    EXPECT_EQ(list->additiveFilters().value("tipoanag_N"), QVariant(false));
    // The drawer changes this list only: the device preference is left as it was.
    EXPECT_TRUE(PrefManager::clientiFornitoriFilterTipoAnagraficaNormale());
    // The getter above could also answer true from a stored value; an invalid QVariant shows that
    // nothing was written under the key at all.
    EXPECT_FALSE(PreferenceStore(AppPaths::preferencesFile())
                     .value(QStringLiteral("clientiFornitoriFilterTipoAnagraficaNormali"))
                     .isValid());
}

// One party of each kind is present, and the preferences turn normal off and P on. Kind L gets no
// preference and stays off, so only Immobile Srl remains.
TEST_F(ClientiFornitoriFragmentTest, TheKindPreferencesChooseTheKindsListed) {
    party("F00001", "Fornitore Normale");
    party("F00002", "Fornitore Lead", {{"tipoAnagrafica", "L"}});
    party("F00003", "Immobile Srl", {{"tipoAnagrafica", "P"}});
    {
        // The preferences are written before showList because the list takes its starting switches
        // from them. The block also ends this store's life before the screen opens.
        PreferenceStore store(AppPaths::preferencesFile());
        store.write(QStringLiteral("clientiFornitoriFilterTipoAnagraficaNormali"), false);
        store.write(QStringLiteral("clientiFornitoriFilterTipoAnagraficaPatrimoniali"), true);
    }
    openParams();
    showList("F");
    EXPECT_EQ(title(), QStringLiteral("Fornitori"));
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Immobile Srl")});
    ASSERT_NE(toggle("tipoanag_P"), nullptr);
    EXPECT_TRUE(toggle("tipoanag_P")->isChecked());
}

// Rossi is found by code, 12 padded to 00012, and Bianchi by the 12 in its name; Verdi matches
// neither way. The expected order is by name, as code order would put Rossi first.
TEST_F(ClientiFornitoriFragmentTest, ANumericSearchFindsThePartyByItsPaddedCode) {
    party("C00012", "Rossi Mario");
    party("C00120", "Bianchi 12 Srl");
    party("C00300", "Verdi Spa");
    openParams();
    showList("C");
    list->openSearch();
    // The spaces around the number are deliberate: they must not stop it from being taken as a
    // number and padded.
    list->changeSearchText(QStringLiteral(" 12 "), false);
    ASSERT_TRUE(processEventsUntil([&] { return rowNames().size() == 2; }));
    EXPECT_EQ(rowNames(), (QStringList{"Bianchi 12 Srl", "Rossi Mario"}));
}

// The balance switch is offered when the parameter names the kind of list shown: C for customers,
// F for suppliers, while N offers it to neither. X is tried here with suppliers and offers it.
TEST_F(ClientiFornitoriFragmentTest, TheBalanceSwitchFollowsTheParameterAndTheKind) {
    struct Case {
        const char* showSaldiCF;
        const char* flagCF;
        bool offered;
    };
    for (const Case& c : {Case{"N", "C", false}, Case{"C", "C", true}, Case{"C", "F", false},
                          Case{"F", "F", true}, Case{"F", "C", false}, Case{"X", "F", true}}) {
        // Labels a failure with both values, so "CF" means parameter C on the supplier list.
        SCOPED_TRACE(std::string(c.showSaldiCF) + c.flagCF);
        openParams({{"showSaldiCF", c.showSaldiCF}});
        showList(c.flagCF);
        ASSERT_NE(filterDrawer(), nullptr);
        // Whether the switch exists is compared, not whether it is checked: a switch that does not
        // apply must be absent from the drawer.
        EXPECT_EQ(toggle("onlyWithSaldo") != nullptr, c.offered);
        EXPECT_NE(toggle("showDisabled"), nullptr);
        EXPECT_NE(toggle("showLocked"), nullptr);
        // Kind P is offered for suppliers only, whatever the balance parameter says.
        EXPECT_EQ(toggle("tipoanag_P") != nullptr, QString(c.flagCF) == "F");
        // The list is taken out of the scaffold before it is torn down and deleted, so the
        // scaffold does not keep a deleted body. Clearing the pointer afterwards leaves nothing
        // dangling for the next pass.
        scaffold->setBody(nullptr);
        BaseState::tearDownTree(list);
        delete list;
        list = nullptr;
        // Every pass calls openParams again, so these tables are emptied to keep one case's rows
        // from reaching the next.
        company.db().execute("DELETE FROM Params");
        company.db().execute("DELETE FROM Listini");
        company.db().execute("DELETE FROM Pagamenti");
    }
}

// Each switch adds its parties to the active ones instead of replacing them, so the list grows
// from one row to two and then three.
TEST_F(ClientiFornitoriFragmentTest, LockedAndDisabledPartiesShowOnlyWithTheirSwitchesAndCarryTheirIcons) {
    party("C00001", "Attivo Srl");
    party("C00002", "Bloccato Snc", {{"locked", -1}});
    party("C00003", "Disattivo Spa", {{"enabled", 0}});
    openParams();
    showList("C");
    EXPECT_EQ(rowNames(), QStringList{QStringLiteral("Attivo Srl")});
    toggle("showLocked")->setChecked(true);
    ASSERT_TRUE(processEventsUntil([&] { return rowNames().size() == 2; }));
    toggle("showDisabled")->setChecked(true);
    ASSERT_TRUE(processEventsUntil([&] { return rowNames().size() == 3; }));
    // The icons are checked both ways: each special row carries its own, the locked row lacks the
    // disabled one, and the active row lacks the lock.
    EXPECT_NE(row("Bloccato Snc")->findChild<QLabel*>("lockedIcon"), nullptr);
    EXPECT_EQ(row("Bloccato Snc")->findChild<QLabel*>("disabledIcon"), nullptr);
    EXPECT_NE(row("Disattivo Spa")->findChild<QLabel*>("disabledIcon"), nullptr);
    EXPECT_EQ(row("Attivo Srl")->findChild<QLabel*>("lockedIcon"), nullptr);
}

// Three customers cover the three credit texts: a limit of 0 reads as unlimited, 0.01 as no
// credit, and 1000 as an amount with what is used taken off.
TEST_F(ClientiFornitoriFragmentTest, RowsShowTheForecastBalanceAndTheRemainingCredit) {
    party("C00001", "Illimitato Srl", {{"fido", 0}, {"saldoPrev", 150.5}});
    party("C00002", "Senza Fido Snc", {{"fido", 0.01}, {"saldoPrev", -20}});
    party("C00003", "Con Fido Spa", {{"fido", 1000}, {"saldoExtra", 300}});
    openParams({{"showSaldiCF", "X"}, {"fidoTipo", "A"}, {"decTotali", 2}});
    showList("C");
    ASSERT_EQ(rowNames().size(), 3);

    QWidget* unlimited = row("Illimitato Srl");
    // With decTotali at 2, 150.5 is written with two decimals and a comma, "€ 150,50". A positive
    // balance is green and the negative one below is red.
    EXPECT_EQ(labelText(unlimited, "saldo"), QStringLiteral("€ 150,50"));
    EXPECT_EQ(labelColor(unlimited, "saldo"), QColor::fromRgba(0xFF198754));
    EXPECT_EQ(labelText(unlimited, "fido"), QStringLiteral("Fido illimitato"));
    EXPECT_EQ(labelColor(unlimited, "fido"), QColor::fromRgba(0xFF757575));

    QWidget* none = row("Senza Fido Snc");
    EXPECT_EQ(labelText(none, "saldo"), QStringLiteral("€ -20,00"));
    EXPECT_EQ(labelColor(none, "saldo"), QColor::fromRgba(0xFFDC3545));
    EXPECT_EQ(labelText(none, "fido"), QStringLiteral("Nessun fido"));
    EXPECT_EQ(labelColor(none, "fido"), QColor::fromRgba(0xFF795548));

    QWidget* limited = row("Con Fido Spa");
    // No forecast balance was given, so no text shows, yet the label must still exist because its
    // colour is read on the next line.
    EXPECT_EQ(labelText(limited, "saldo"), QString());
    EXPECT_EQ(labelColor(limited, "saldo"), QColor::fromRgba(0xFF303F9F));
    // The remaining credit is the limit less the exposure: 1000 - 300 from saldoExtra = 700.
    EXPECT_EQ(labelText(limited, "fido"), QStringLiteral("Fido: € 700,00"));
    EXPECT_EQ(labelColor(limited, "fido"), QColor::fromRgba(0xFF303F9F));
}

// The supplier's figures would show on a customer: a limit of 0 would read "Fido illimitato" and
// 99 would be a balance. Their absence therefore comes from the kind and from showSaldiCF being C,
// not from missing data.
TEST_F(ClientiFornitoriFragmentTest, ASupplierShowsNoCreditAndNoBalanceWhenOnlyCustomersHaveThem) {
    party("F00001", "Fornitore Srl", {{"fido", 0}, {"saldoPrev", 99}});
    openParams({{"showSaldiCF", "C"}, {"fidoTipo", "A"}});
    showList("F");
    QWidget* supplier = row("Fornitore Srl");
    // labelText uses the row without a null check, so the test has to stop here if the row is
    // missing.
    ASSERT_NE(supplier, nullptr);
    EXPECT_EQ(labelText(supplier, "fido"), QString());
    EXPECT_EQ(labelText(supplier, "saldo"), QString());
    EXPECT_EQ(list->findChild<QWidget*>("fab"), nullptr);
}

TEST_F(ClientiFornitoriFragmentTest, AChangedPartyIsReadAgainByItsRow) {
    party("C00001", "Alfa Srl", {{"saldoPrev", 10}});
    openParams({{"showSaldiCF", "X"}});
    showList("C");
    // Writing straight to the database tells the list nothing, so the new balance can only arrive
    // through the event. The update must come first, because the row reads the database in answer
    // to the event.
    company.db().execute("UPDATE ClientiFornitori SET saldoPrev = 25 WHERE fullKey = 'C00001'");
    eventbus().fire(ChangedClienteFornitore(QStringLiteral("C00001"), false));
    EXPECT_TRUE(
        processEventsUntil([&] { return labelText(row("Alfa Srl"), "saldo") == QStringLiteral("€ 25,00"); }));
    // The list's own item must hold the new value too, not just the label. With a single party,
    // the first item is the changed one.
    EXPECT_EQ(list->modelsBloc().items().constFirst()->saldoPrev, 25);
}

// A new customer is stored once: listed and opened again it is a stored customer with its pages, and the
// server hears of it as new only the first time.
TEST_F(ClientiFornitoriFragmentTest, ANewCustomerIsStoredOnceWithTheServersCodeAndOpensAgainAsStored) {
    party("C00001", "Zeta Srl");
    openParams({{"showSaldiCF", "X"}}, {{"clienti", 2}, {"documenti", true}});
    showList("C");
    auto* fab = list->findChild<QWidget*>("fab");
    ASSERT_NE(fab, nullptr);
    processEventsFor(250ms); // the button has grown in
    ASSERT_TRUE(clickUntil(fab, [] { return details() != nullptr; }));
    processEventsFor(350ms);
    // This pointer is good only while the page is open; after the page is closed and the customer
    // opened again, it is fetched anew.
    ClientiFornitoriDetails* screen = details();
    EXPECT_TRUE(screen->editing());
    EXPECT_NE(UserDriver::visible(QStringLiteral("CREAZIONE NUOVO CLIENTE")), nullptr);
    EXPECT_EQ(detailActions(), QStringList{QStringLiteral("confermaAction")});
    ASSERT_NE(detailLeftIcon(), nullptr);
    EXPECT_EQ(detailLeftIcon()->objectName(), QStringLiteral("closeEditing"));
    // The navigation bar is folded away through its parent's maximum height, as a customer not yet
    // stored has no other pages to go to.
    EXPECT_EQ(screen->navigationBar()->parentWidget()->maximumHeight(), 0);

    InfoCells::answerText(InfoCells::cell(screen, QStringLiteral("Ragione Sociale")),
                          QStringLiteral("Nuovo Cliente Srl"));
    // The name's first line of 40.
    const QString ragSociale = QStringLiteral("Nuovo Cliente Srl").leftJustified(40);
    ASSERT_TRUE(InfoCells::tap(screen, QStringLiteral("Pagamento")));
    ASSERT_TRUE(UserDriver::waitUntilVisible(QStringLiteral("Ricevuta bancaria")));
    processEventsFor(350ms);
    ASSERT_TRUE(UserDriver::click(QStringLiteral("Ricevuta bancaria")));
    ASSERT_TRUE(processEventsUntil([] {
        return details() && InfoCells::value(details(), QStringLiteral("Pagamento")) == "Ricevuta bancaria";
    }));
    ASSERT_TRUE(clickUntil(detailAction("confermaAction"),
                           [&] { return toasts().contains(QStringLiteral("Cliente creato con successo")); }));
    // The button may have been clicked more than once while waiting for the toast, yet exactly one
    // request may have gone out.
    const auto sent = server.requestsAt(QStringLiteral("/clientefornitore/send"));
    ASSERT_EQ(sent.size(), 1u);
    const QJsonObject body = QJsonDocument::fromJson(sent.front().body).object();
    // A new customer has no code yet, so its key is the "C" followed by five spaces, as long as
    // the "C90001" that replaces it.
    EXPECT_EQ(body.value("fullKey").toString(), QStringLiteral("C     "));
    EXPECT_EQ(body.value("ragSociale").toString(), ragSociale);
    EXPECT_EQ(body.value("listino").toString(), QStringLiteral("1"));
    EXPECT_EQ(body.value("pagamento").toString(), QStringLiteral("RB"));
    EXPECT_EQ(body.value("flagNew"), QJsonValue(true));
    // The category was never answered. isNull is true for a JSON null but not for a missing key,
    // so the field must be sent.
    EXPECT_TRUE(body.value("categoria").isNull());

    auto stored = company.rows("ClientiFornitori", "fullKey");
    ASSERT_EQ(stored.size(), 2);
    // Rows come back ordered by fullKey, so C00001 is first and the new customer is at index 1.
    EXPECT_EQ(stored.at(1).value("fullKey").toString(), QStringLiteral("C90001"));
    EXPECT_EQ(stored.at(1).value("ragSociale").toString(), ragSociale);
    // The request carried flagNew as true, but the stored row has it cleared; otherwise a later
    // edit would announce the customer as new again.
    EXPECT_EQ(stored.at(1).value("flagNew"), 0);
    // Now an existing customer.
    EXPECT_FALSE(screen->editing());
    EXPECT_EQ(detailActions(), (QStringList{"geoAction", "modificaAction"}));

    // The key goes to the focused widget, as a real keystroke would, and to the page itself when
    // nothing in it has focus.
    QTest::keyClick(detailPage()->focusWidget() ? detailPage()->focusWidget() : detailPage(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([] { return detailPage() == nullptr; }));
    EXPECT_TRUE(processEventsUntil([&] { return rowNames().contains(ragSociale); }));

    // Clienti left and shown again: the customer is read from the database.
    showList("C");
    ASSERT_NE(row(ragSociale), nullptr);
    UserDriver::click(row(ragSociale));
    ASSERT_TRUE(processEventsUntil([] { return details() != nullptr; }));
    processEventsFor(400ms);
    screen = details();
    EXPECT_FALSE(screen->editing());
    EXPECT_NE(UserDriver::visible(QStringLiteral("CODICE: 90001")), nullptr);
    EXPECT_EQ(UserDriver::visible(QStringLiteral("CREAZIONE NUOVO CLIENTE")), nullptr);
    // The stored customer now has all five pages, in this order, where the creation form had its
    // navigation folded away.
    EXPECT_EQ(screen->pageTypes(),
              (QList<ClientiFornitoriDetails::PagesType>{ClientiFornitoriDetails::PagesType::scheda,
                                                         ClientiFornitoriDetails::PagesType::destDiverse,
                                                         ClientiFornitoriDetails::PagesType::estrattoConto,
                                                         ClientiFornitoriDetails::PagesType::schedaContabile,
                                                         ClientiFornitoriDetails::PagesType::documenti}));
    EXPECT_TRUE(screen->navigationBar()->isVisible());
    EXPECT_EQ(detailActions(), (QStringList{"geoAction", "modificaAction"}));

    ASSERT_TRUE(clickUntil(detailAction("modificaAction"), [&] { return screen->editing(); }));
    InfoCells::answerText(InfoCells::cell(screen, QStringLiteral("Telefono")), QStringLiteral("051 1234"));
    ASSERT_TRUE(clickUntil(detailAction("confermaAction"), [&] {
        return toasts().contains(QStringLiteral("Dati aggiornati con successo"));
    }));
    // The server's record shows the first customer under the code it assigned, C90001, although
    // the request body held the blank key. The second entry is the edit, with the same key and
    // flagNew false.
    const QJsonArray received = server.clientiFornitoriRicevuti;
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0]["fullKey"], "C90001");
    EXPECT_EQ(received[0]["flagNew"], true);
    EXPECT_EQ(received[1]["fullKey"], "C90001");
    EXPECT_EQ(received[1]["flagNew"], false);
    EXPECT_EQ(received[1]["telefono"], "051 1234");
    stored = company.rows("ClientiFornitori", "fullKey");
    // Still two rows: the edit updated the customer in place and did not add another.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(1).value("telefono").toString(), QStringLiteral("051 1234"));
    EXPECT_EQ(stored.at(1).value("flagNew"), 0);
}

// A customer just stored joins the list on top only where the list's search and filters take it.
TEST_F(ClientiFornitoriFragmentTest, AStoredCustomerJoinsTheListOnlyWhereItsSearchAndFiltersTakeIt) {
    company.insert("Zone_CF", {{"codice", "NOR"}, {"descrizione", "Nord"}});
    party("C00001", "Nuova Prova Srl", {{"zona", "NOR"}});
    party("C00002", "Zeta Srl");
    openParams();
    showList("C");
    QWidget* search = nullptr;
    // The lambda both looks for the button and keeps it, so the wait ends with search pointing to
    // the widget found.
    ASSERT_TRUE(processEventsUntil([&] { return (search = UserDriver::visibleNamed("searchAction")); }));
    UserDriver::click(search);
    ASSERT_TRUE(processEventsUntil([&] { return list->searchField() != nullptr; }));

    // A stored customer's name fills its first line of 40.
    const QString due = QStringLiteral("Bar Prova Due").leftJustified(40);
    struct Case {
        QString search;
        bool zoneNord;
        QStringList before;
        QString stored;
        bool listed;
    };
    // The cases build on each other. Bar Prova Due is stored under the search "nuova prova", which
    // hides it, and then appears in the second case because "prova" matches it. In the third case
    // the zone filter drops it and Bar Prova Tre, since customers made by storeNewCustomer have no
    // zone, and the new one stays out for the same reason.
    const Case cases[] = {{"nuova prova", false, {"Nuova Prova Srl"}, "Bar Prova Due", false},
                          {"prova", false, {due, "Nuova Prova Srl"}, "Bar Prova Tre", true},
                          {"prova", true, {"Nuova Prova Srl"}, "Bar Prova Quattro", false}};
    for (const Case& shown : cases) {
        SCOPED_TRACE(shown.stored.toStdString());
        UserDriver::click(list->searchField()->field());
        // Selecting all first makes the typed text replace the previous search instead of being
        // added to it.
        UserDriver::press(Qt::Key_A, Qt::ControlModifier);
        UserDriver::type(shown.search);
        if (shown.zoneNord)
            ASSERT_NO_FATAL_FAILURE(pickFilter(QStringLiteral("Zona"), QStringLiteral("Nord")));
        const QStringList& before = shown.before;
        // The list must settle on the expected rows before anything is stored, or a late reload
        // could be mistaken for the new customer joining.
        ASSERT_TRUE(processEventsUntil([&] { return rowNames() == before; }))
            << rowNames().join('|').toStdString();
        // The open filters drawer must be gone before the add button is clicked. Closing it leaves
        // the chosen zone in force.
        if (shown.zoneNord) {
            UserDriver::press(Qt::Key_Escape);
            ASSERT_TRUE(UserDriver::waitUntilGone(QStringLiteral("Filtri aggiuntivi")));
        }
        ASSERT_NO_FATAL_FAILURE(storeNewCustomer(shown.stored));
        const QString stored = shown.stored.leftJustified(40);
        if (shown.listed) {
            EXPECT_TRUE(processEventsUntil([&] { return rowNames().contains(stored); }))
                << rowNames().join('|').toStdString();
            // Finding the name once is not enough: the wait gives a later reload time to add the
            // customer a second time, and the count must still be 1.
            processEventsFor(600ms);
            EXPECT_EQ(rowNames().count(stored), 1) << rowNames().join('|').toStdString();
        } else {
            // An absence gives no event to wait for, so the list gets a fixed time in which a
            // wrong row could still turn up.
            processEventsFor(600ms);
            EXPECT_EQ(rowNames().join('|'), before.join('|'));
        }
    }
}

// This test has no ClientiFixture, so it registers the screens itself before the drawer command
// needs them and resets the registry at the end, as registrations are shared beyond one test.
TEST(ClientiFornitoriDrawerPage, TheDrawerPagesShowTheCustomerAndSupplierLists) {
    ClientiScreens::registerAll();
    HomePageFixture home;
    home.openParams({});
    home.local.insert("ClientiFornitori", {{"fullKey", "F00007"},
                                           {"flagCF", "F"},
                                           {"codice", "00007"},
                                           {"ragSociale", "Fornitore Sette"},
                                           {"enabled", -1},
                                           {"locked", 0},
                                           {"tipoAnagrafica", "N"}});
    home.show();
    // The returned value is held until the test ends, while the navigation runs through the event
    // loop; the cast further down only marks it as used.
    auto command = home.home()->navigation().executeCommand(DrawerCommand::COMMAND_FORNITORI);
    // Until the navigation is done the body may be another screen, which the cast turns into null,
    // so the polling simply goes on. Waiting for the item count also covers the loading of the
    // supplier.
    ASSERT_TRUE(processEventsUntil([&] {
        auto* shown = qobject_cast<ClientiFornitoriFragment*>(home.scaffold()->body());
        return shown && shown->modelsBloc().itemsCount() == 1;
    }));
    EXPECT_EQ(qobject_cast<ClientiFornitoriFragment*>(home.scaffold()->body())->flagCF(),
              QStringLiteral("F"));
    EXPECT_TRUE(processEventsUntil([&] { return home.appBarTitle() == QStringLiteral("Fornitori"); }));
    static_cast<void>(command);
    ScreenRegistry::reset();
}

// The filter is picked by the zone's description, "Nord", while parties hold its code, NOR. Alfa
// and Gamma match; Beta, in SUD, drops out.
TEST_F(ClientiFornitoriFragmentTest, AZonePickedInTheDrawerListsThePartiesOfThatZone) {
    company.insert("Zone_CF", {{"codice", "NOR"}, {"descrizione", "Nord"}});
    company.insert("Zone_CF", {{"codice", "SUD"}, {"descrizione", "Sud"}});
    party("C00001", "Alfa Srl", {{"zona", "NOR"}});
    party("C00002", "Beta Spa", {{"zona", "SUD"}});
    party("C00003", "Gamma Snc", {{"zona", "NOR"}});
    openParams();
    showList("C");
    ASSERT_EQ(rowNames().size(), 3);

    ASSERT_NO_FATAL_FAILURE(pickFilter(QStringLiteral("Zona"), QStringLiteral("Nord")));
    EXPECT_TRUE(processEventsUntil([&] {
        return rowNames() == QStringList{"Alfa Srl", "Gamma Snc"};
    })) << rowNames().join('|').toStdString();
}

// The add button covers no row of the list, whichever row lies at the bottom of a window 400 × 720.
TEST_F(ClientiFornitoriFragmentTest, TheAddButtonCoversNoRow) {
    // Numbers are padded to keep the order steady: 7 gives the code C00007 and the name "Cliente
    // 7" with two spaces, which sorts before "Cliente 10".
    for (int n = 1; n <= 30; ++n)
        party(QStringLiteral("C%1").arg(n, 5, 10, QLatin1Char('0')), QStringLiteral("Cliente %1").arg(n, 2),
              {{"saldo", 1000 + n}});
    openParams();
    showList("C");
    window.resize(400, 720);
    processEventsFor(400ms); // grown in, and laid out for the height
    auto* fab = list->findChild<QWidget*>("fab");
    ASSERT_NE(fab, nullptr);
    // Both the button and the rows are mapped to window coordinates, since they have different
    // parents and their own positions cannot be compared.
    const QRect button(fab->mapTo(&window, QPoint(0, 0)), fab->size());
    int rows = 0;
    for (auto* row : list->findChildren<ClientiFornitoriListItem*>()) {
        // Rows scrolled out of view may still count as visible widgets, but their visible region
        // is empty, and they cannot be covered.
        if (!row->isVisible() || row->visibleRegion().isEmpty())
            continue;
        ++rows;
        // Only the part of the row on screen is compared, so a row cut off at the bottom edge is
        // not judged by its hidden part.
        const QRect shown = row->visibleRegion().boundingRect().translated(row->mapTo(&window, QPoint(0, 0)));
        EXPECT_FALSE(shown.intersects(button)) << row->objectName().toStdString();
    }
    // Guards against the loop passing without having checked anything: more than five rows must
    // have been compared.
    EXPECT_GT(rows, 5);
    saveScreenshot(&window, QStringLiteral("clienti-400x720"));
}

// Each of the three keys must open the creation form. The list is shown anew for every key, so the
// button is looked up again each time and focus has to be reached with Tab once more.
TEST_F(ClientiFornitoriFragmentTest, TheAddButtonIsReachedWithTabAndPressedFromTheKeyboard) {
    party("C00001", "Zeta Srl");
    openParams({}, {{"clienti", 2}});
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        showList("C");
        auto* fab = list->findChild<QWidget*>("fab");
        ASSERT_NE(fab, nullptr);
        processEventsFor(250ms); // the button has grown in
        ASSERT_TRUE(UserDriver::tabTo([fab](const QWidget* focused) { return focused == fab; }));
        UserDriver::press(key);
        ASSERT_TRUE(processEventsUntil([] { return details() != nullptr; }));
        // Tells the creation form from the page of the listed customer, which opens without
        // editing.
        EXPECT_TRUE(details()->editing());
        processEventsFor(350ms);
        // Nothing was typed, so Escape closes the form directly, and the next key starts from the
        // list.
        UserDriver::press(Qt::Key_Escape);
        ASSERT_TRUE(processEventsUntil([] { return detailPage() == nullptr; }));
    }
}
