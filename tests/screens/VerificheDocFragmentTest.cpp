/*
 * Checks the list of document verifications: which states it shows, how its rows look, what a tap
 * and a cancel swipe do, and what is stored when an opened verification is left. A test first
 * writes rows into the company database, then shows the list, drives it with clicks, swipes or
 * filter switches, and reads back the database, the server's request log, the toasts and the rows.
 * Steps on the screen run through the event loop, so a test waits for a condition, or for a fixed
 * pause, before it checks. The drawer test takes another path and starts from a whole home page.
 */
#include "screens/verifiche/VerificheDocFragment.h"

#include "HomePageFixture.h"
#include "LeavingPage.h"
#include "VerificheListFixture.h"
#include "core/AppEvents.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "screens/verifiche/VerificheDocDetails.h"
#include "screens/verifiche/VerificheDocListItem.h"
#include "screens/verifiche/VerificheScreens.h"
#include "shell/AppBarProvider.h"
#include "shell/DrawerCommand.h"
#include "shell/HomePage.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/OVMDrawerFilters.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "support/TestEnvironment.h"
#include "widgets/AlertDialog.h"
#include "widgets/ColorDot.h"
#include "widgets/DeleteSlidable.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Cases on the list share a frozen clock and helpers that find widgets by object name.
class VerificheDocFragmentTest : public VerificheListFixture {
protected:
    // With the time frozen, relative times stay the same on any day: a verification created at
    // 10:00 reads "2 ore fa" at noon.
    VerificheDocFragmentTest() { Clock::setNowForTests(QDateTime(QDate(2024, 3, 15), QTime(12, 0))); }
    // The test clock is not tied to this object, so the override has to be taken off before
    // another test starts.
    ~VerificheDocFragmentTest() override { Clock::setNowForTests(std::nullopt); }

    // Looks for the object name "switch:" plus the key, so "stato_P" finds "switch:stato_P". The
    // result is null when the page offers no OVMDrawerFilters or the drawer has no such switch, so
    // the list must be on screen first.
    QCheckBox* toggle(const QString& key) const {
        auto* drawer = qobject_cast<OVMDrawerFilters*>(bloc->provider().filtersDrawer.data());
        return drawer ? drawer->findChild<QCheckBox*>(QStringLiteral("switch:") + key) : nullptr;
    }
    // The row and a label of that name must both exist, because the pointers are followed without
    // a check.
    static QString text(QWidget* row, const char* name) { return row->findChild<QLabel*>(name)->text(); }
    QColor dot(const QString& guid) const { return listRow(guid)->dot()->color(); }

    // Swipes the row, then answers the question with the caption.
    void cancel(const QString& guid, const QString& answer) {
        swipe(listRow(guid));
        AlertDialog* question = nullptr;
        // A failed ASSERT returns from this helper alone; the calling test carries on with its own
        // checks.
        ASSERT_TRUE(processEventsUntil([&] { return (question = alert()) != nullptr; }));
        EXPECT_EQ(question->title(), QStringLiteral("Annullo verifica"));
        EXPECT_TRUE(DialogDriver::shownTexts(question).contains("Annullare il prelievo della verifica?"));
        EXPECT_EQ(DialogDriver::captions(question), (QStringList{"NO", "SONO SICURO"}));
        DialogDriver::clickButton(question, answer);
        // Gives the dialog time to close and a request time to go out, so that releases() would
        // also show a call made after "NO".
        processEventsFor(600ms);
    }
    // Counts requests whatever their outcome: a refused release counts as much as an accepted one.
    std::size_t releases() const { return server.requestsAt("/verifichedoc").size(); }
};
} // namespace

TEST_F(VerificheDocFragmentTest, ListsTheChosenStatesWithDotsReferencesAndTimes) {
    openParams();
    // One row per case: V1 is open and has a note, V2 has a sending time, V3 points to a document
    // through idDoc, and V4 is in state N.
    storeVerifica("V1", {{"createdAt", "2024-03-15 10:00:00"}, {"noteInterne", "Fragile"}});
    storeVerifica("V2", {{"stato", "P"}, {"ragSociale", "Bianchi Spa"}, {"sentAt", "2024-03-15 11:00:00"}});
    storeVerifica("V3", {{"stato", "R"}, {"idDoc", 5}, {"serieDoc", "A"}, {"numeroDoc", 7}});
    storeVerifica("V4", {{"stato", "N"}});
    showList();
    EXPECT_EQ(bloc->provider().title, QStringLiteral("Verifiche documenti"));
    // Before a switch is touched the list holds state O alone.
    ASSERT_EQ(listGuids(), QStringList{"V1"});
    VerificheDocListItem* v1 = listRow("V1");
    EXPECT_EQ(v1->objectName(), QStringLiteral("item-V1"));
    EXPECT_EQ(text(v1, "tipoDocDescr"), QStringLiteral("Documento di trasporto"));
    EXPECT_EQ(text(v1, "documento"), QStringLiteral("n° 12 del 15/03/2024"));
    EXPECT_EQ(text(v1, "ragSociale"), QStringLiteral("Rossi Srl"));
    EXPECT_EQ(v1->findChild<ShrinkToFitLabel*>("createdAt")->text(), QStringLiteral("2 ore fa"));
    EXPECT_TRUE(v1->findChild<QLabel*>("noteIcon")->isVisible());
    EXPECT_EQ(dot("V1"), QColor::fromRgba(0xFFFFEB3B));

    ASSERT_NE(toggle("stato_R"), nullptr);
    EXPECT_TRUE(toggle("stato_O")->isChecked());
    // Switches add up: with O, P and R on, V1, V2 and V3 are listed, while V4 in state N stays
    // out.
    toggle("stato_P")->setChecked(true);
    toggle("stato_R")->setChecked(true);
    ASSERT_TRUE(processEventsUntil([this] { return listGuids() == QStringList{"V1", "V2", "V3"}; }));
    EXPECT_EQ(dot("V2"), QColor::fromRgba(0xFFFF9800));
    // Linked to a local document: purple whatever the state.
    EXPECT_EQ(dot("V3"), QColor::fromRgba(0xFF9C27B0));
    // V2 was stored without createdAt and noteInterne; the widgets exist in its row but stay
    // hidden.
    EXPECT_FALSE(listRow("V2")->findChild<QWidget*>("createdAt")->isVisible());
    EXPECT_FALSE(listRow("V2")->findChild<QLabel*>("noteIcon")->isVisible());

    // A direct SQL update does not tell the screen anything, so the event with the guid has to
    // follow it. V2 stays listed under its new state because R is switched on as well.
    company.db().execute("UPDATE VerificheDoc SET ragSociale = 'Verdi Snc', stato = 'R' WHERE guid = 'V2'");
    eventbus().fire(ChangedVerificaDocEvent("V2"));
    ASSERT_TRUE(processEventsUntil([this] { return text(listRow("V2"), "ragSociale") == "Verdi Snc"; }));
    EXPECT_EQ(dot("V2"), QColor::fromRgba(0xFF4CAF50));

    // No chosen state means an empty list, not an unfiltered one.
    for (const char* key : {"stato_O", "stato_P", "stato_R"})
        toggle(key)->setChecked(false);
    EXPECT_TRUE(processEventsUntil([this] { return listGuids().isEmpty(); }));
}

TEST_F(VerificheDocFragmentTest, ATapOpensTheVerificationOrItsLocalDocument) {
    openParams();
    storeVerifica("V1", {{"ragSociale", "Aperta"}});
    // The test stores no document with id 99, so the link of V2 leads nowhere and a tap must end
    // in a toast.
    storeVerifica("V2", {{"ragSociale", "Collegata"}, {"idDoc", 99}});
    showList();
    ASSERT_EQ(listGuids(), (QStringList{"V1", "V2"}));

    QTest::mouseClick(listRow("V2"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([this] { return toasts().contains("Verifica documento non valida"); }));
    // Lets a page that might still open appear, so that the null check below proves something.
    processEventsFor(400ms);
    EXPECT_EQ(details(), nullptr);

    // V1 has no idDoc, so the tap opens the verification itself.
    QTest::mouseClick(listRow("V1"), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([] { return details() && details()->modelsBloc().state().isLoaded(); }));
    processEventsFor(400ms);
    EXPECT_EQ(details()->verifica().guid, QStringLiteral("V1"));
}

TEST_F(VerificheDocFragmentTest, TheCancelSwipeReleasesOnTheServerFirstAndKeepsTheRowWhenRefused) {
    openParams();
    storeVerifica("V1");
    storeLine("V1", "L1", "00001", 2);
    showList();

    cancel("V1", "NO");
    EXPECT_EQ(releases(), 0u);
    EXPECT_EQ(listGuids(), QStringList{"V1"});

    // The server is asked before the database is touched: on a refusal its text becomes the toast,
    // and header, line and row all stay.
    server.verificheDeleteRefusal = QStringLiteral("Verifica già inviata");
    cancel("V1", "SONO SICURO");
    ASSERT_TRUE(processEventsUntil([this] { return toasts().contains("Verifica già inviata"); }));
    EXPECT_EQ(releases(), 1u);
    EXPECT_EQ(listGuids(), QStringList{"V1"});
    EXPECT_EQ(company.count("VerificheDoc"), 1);
    EXPECT_EQ(company.count("VerificheDocDetail"), 1);

    server.verificheDeleteRefusal.clear();
    cancel("V1", "SONO SICURO");
    // The deletion in the database follows the server's answer, so the test waits for the header
    // count to drop before it looks at the rest.
    ASSERT_TRUE(processEventsUntil([this] { return company.count("VerificheDoc") == 0; }));
    ASSERT_EQ(releases(), 2u);
    // The log still holds the refused request in first place, so the accepted one is the last.
    const auto release = server.requestsAt("/verifichedoc").back();
    EXPECT_EQ(release.method, "DELETE");
    EXPECT_EQ(release.query.queryItemValue("guid"), QStringLiteral("V1"));
    EXPECT_EQ(company.count("VerificheDocDetail"), 0);
    EXPECT_TRUE(processEventsUntil([this] { return listGuids().isEmpty(); }));
    EXPECT_TRUE(toasts().contains("Verifica documento annullata con successo"));
}

TEST_F(VerificheDocFragmentTest, ASentVerificationOffersNoCancelSwipe) {
    openParams();
    storeVerifica("V1", {{"stato", "P"}});
    showList();
    // State P is off at first; without this the row to swipe would not be there.
    toggle("stato_P")->setChecked(true);
    ASSERT_TRUE(processEventsUntil([this] { return listGuids() == QStringList{"V1"}; }));
    // The swipe helper keeps the event loop running for a second, which leaves time for a question
    // to show up if there were one.
    swipe(listRow("V1"));
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(releases(), 0u);
    EXPECT_EQ(listGuids(), QStringList{"V1"});
}

// Works without the list fixture, so it registers the screens itself and resets the registry at
// the end.
TEST(VerificheDocDrawerPage, TheDrawerEntryShowsTheStoredVerifications) {
    VerificheScreens::registerAll();
    HomePageFixture home;
    home.local.insert("VerificheDoc", {{"guid", "V1"}, {"stato", "O"}, {"ragSociale", "Rossi Srl"}});
    home.openParams({});
    home.show();
    // Kept in a variable so that the returned object lives through the waits below, which run the
    // event loop.
    auto opening = home.home()->navigation().executeCommand(DrawerCommand::COMMAND_VERIFICHE_DOC);
    EXPECT_TRUE(
        processEventsUntil([&] { return qobject_cast<VerificheDocFragment*>(home.scaffold()->body()); }));
    EXPECT_TRUE(
        processEventsUntil([&] { return home.appBarTitle() == QStringLiteral("Verifiche documenti"); }));
    // Searches the whole application by object name; the first visible match decides the result.
    EXPECT_TRUE(processEventsUntil([] {
        for (QWidget* row : QApplication::allWidgets())
            if (row->objectName() == "item-V1" && row->isVisible())
                return row->findChild<QLabel*>("ragSociale")->text() == "Rossi Srl";
        return false;
    }));
    static_cast<void>(opening);
    ScreenRegistry::reset();
}

namespace {
// A verification opened from the list, left with the back arrow or with Escape.
class VerificheLeaveTest : public VerificheDocFragmentTest, public testing::WithParamInterface<Leave> {};
} // namespace

// The carrier taken off on the confirmation page, which is then closed without sending, is stored by
// leaving the verification.
TEST_P(VerificheLeaveTest, AVerificationKeepsWhatItsConfirmationPageChanged) {
    openParams();
    articolo("00001", "Vite M6", {{"barcodeDef", "8000000000001"}});
    company.insert("Barcodes", {{"codiceArticolo", "00001"}, {"barcode", "8000000000001"}});
    storeVerifica("V1", {{"vettore", "V01"}});
    storeLine("V1", "L1", "00001", 2);
    showList();
    // Qt gives keyboard focus within the active window, and one of the two ways of leaving is the
    // Escape key.
    QApplication::setActiveWindow(&window);
    UserDriver::click(listRow("V1"));
    ASSERT_TRUE(processEventsUntil([] { return details() && details()->modelsBloc().state().isLoaded(); }));
    processEventsFor(400ms);
    UserDriver::click(UserDriver::visibleNamed(QStringLiteral("quickAction")));
    UserDriver::scan(QStringLiteral("8000000000001"), 20ms);
    // One scan counts one piece, so the line that asks for 2 stands at 1.
    ASSERT_TRUE(processEventsUntil([this] { return lineValue("L1", "qtaRilevata").toDouble() == 1; }));
    processEventsFor(300ms);
    UserDriver::click(UserDriver::visibleNamed(QStringLiteral("sendAction")));
    ASSERT_TRUE(processEventsUntil([] { return confirmPage() != nullptr; }));
    processEventsFor(350ms);
    UserDriver::click(UserDriver::visibleNamed(QStringLiteral("clearVettore")));
    UserDriver::click(UserDriver::visibleNamed(QStringLiteral("editorClose")));
    ASSERT_TRUE(processEventsUntil([] { return confirmPage() == nullptr; }));
    processEventsFor(350ms);

    leavePage(GetParam());
    ASSERT_TRUE(processEventsUntil([] { return details() == nullptr; }));
    processEventsFor(400ms);

    // A null and an empty carrier both compare equal to QString(), so either form of "no carrier"
    // passes.
    EXPECT_EQ(verificaValue("V1", "vettore").toString(), QString());
    // Leaving stores the changes but must not send: the state is still O and the row is still
    // listed.
    EXPECT_EQ(verificaValue("V1", "stato"), "O");
    EXPECT_EQ(lineValue("L1", "qtaRilevata").toDouble(), 1);
    EXPECT_EQ(listGuids(), QStringList{"V1"});
}

// Makes one test for each value in bothWaysOfLeaving, with leaveName supplying its name.
INSTANTIATE_TEST_SUITE_P(BothWays, VerificheLeaveTest, testing::ValuesIn(bothWaysOfLeaving), leaveName);
