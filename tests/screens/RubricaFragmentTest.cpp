/*
 * Checks the address book page: the order and content of its cards, the buttons on their bars, and
 * the update of a contact's position. Tests insert contacts, open the parameters, and build the
 * page through the screen registry. What would leave the program is replaced: the opener records
 * addresses, a scripted source gives the device's position, and the test server keeps the
 * requests. The opener and the source factory are static settings, so the fixture puts them back
 * at the end.
 */
#include "screens/clienti/RubricaFragment.h"
#include "ClientiFixture.h"
#include "ScriptedPositionSource.h"
#include "screens/clienti/LocationService.h"
#include "screens/clienti/RubricaListItem.h"
#include "screens/clienti/UrlLauncher.h"
#include "shell/AppBarProvider.h"
#include "shell/NavigationHomePage.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;

namespace {
// Holds the recorded addresses and the current page, and finds and presses cards by the contact's
// name.
class RubricaFragmentTest : public ClientiFixture {
protected:
    RubricaFragmentTest() {
        UrlLauncher::setOpener([this](const QUrl& url) {
            opened << url.toString(QUrl::FullyEncoded);
            // Reports each address as not opened, so the launcher goes on to its next choice and
            // the test sees the whole chain.
            return false;
        });
    }
    ~RubricaFragmentTest() override {
        // The opener captures this fixture, so it must not stay set once the fixture is gone.
        UrlLauncher::setOpener({});
        LocationService::setDefaultSourceFactory({});
    }

    void contatto(const QString& codice, const QString& ragSociale, const QVariantMap& more = {}) {
        QVariantMap row = more;
        // Inserted after the extra fields, so the code and name passed as arguments win over the
        // same keys in the map.
        row.insert("codice", codice);
        row.insert("ragsociale", ragSociale);
        company.insert("Contatti", row);
    }

    // The drawer's page, as the home page builds it.
    void showRubrica() {
        // The registry's page is needed here, not a widget made by hand, so that its registration
        // is tested too.
        QWidget* page = ScreenRegistry::buildPage(NavigationHomePage::PAGE_RUBRICA, *bloc);
        ASSERT_NE(page, nullptr);
        rubrica = page;
        page->setParent(scaffold);
        scaffold->setBody(page);
        window.resize(400, 800);
        window.show();
        // Waits for the first card, so at least one contact should be stored before this is
        // called.
        processEventsUntil([this] { return !window.findChildren<RubricaListItem*>().isEmpty(); });
        processEventsFor(100ms);
    }

    // Null when no card carries the name; the tests use names that occur once.
    RubricaListItem* item(const QString& ragSociale) const {
        for (auto* card : window.findChildren<RubricaListItem*>())
            if (card->contatto().ragSociale == ragSociale)
                return card;
        return nullptr;
    }

    void press(RubricaListItem* card, const char* button) {
        // The buttons sit on the bar of an expanded card. The click near the corner opens a closed
        // card, and an open one is left as it is.
        if (!card->expanded())
            QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
        processEventsFor(50ms);
        QTest::mouseClick(card->findChild<QToolButton*>(button), Qt::LeftButton);
        processEventsFor(100ms);
    }

    // One contact, the device at 45.25, 9.5.
    void showAlfaWithDevicePosition() {
        contatto("R1", "Alfa Spa");
        openParams({}, {{"rubrica", true}});
        // A factory and not one source, so each request for a position gets a source of its own.
        LocationService::setDefaultSourceFactory([] {
            return std::make_unique<ScriptedPositionSource>(
                QGeoPositionInfo(QGeoCoordinate(45.25, 9.5), QDateTime::currentDateTime()));
        });
        showRubrica();
    }

    QStringList opened;
    // Becomes null when the page is deleted, so the pointer never dangles while a test replaces
    // the page.
    QPointer<QWidget> rubrica;
};
} // namespace

TEST_F(RubricaFragmentTest, TheCardsShowTheContactsByNameWithTheirMissingDetailsSaid) {
    // Zeta is inserted first and has the higher code, so Alfa on top shows that the cards go by
    // name.
    contatto(
        "R2", "Zeta Srl",
        {{"indirizzo", "Via Roma 1"}, {"comune", "Bologna"}, {"geoLatitude", 44.5}, {"geoLongitude", 11.3}});
    contatto("R1", "Alfa Spa", {{"telefono", "051 123"}});
    openParams({}, {{"rubrica", true}});
    showRubrica();
    EXPECT_EQ(bloc->provider().title, QStringLiteral("Rubrica"));
    RubricaListItem* alfa = item("Alfa Spa");
    ASSERT_NE(alfa, nullptr);
    // Global coordinates allow the comparison whatever widgets the two cards sit in.
    EXPECT_LT(alfa->mapToGlobal(QPoint()).y(), item("Zeta Srl")->mapToGlobal(QPoint()).y());
    QStringList texts;
    for (auto* label : alfa->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Nessun indirizzo"));
    EXPECT_TRUE(texts.contains("051 123"));
    EXPECT_TRUE(texts.contains("Nessun cellulare"));
    EXPECT_TRUE(texts.contains("Nessun indirizzo e-mail"));
    // The marker tells whether a position is stored: Alfa has none, Zeta has 44.5 and 11.3.
    EXPECT_EQ(alfa->markerColor(), RubricaListItem::noGeoMarker);
    EXPECT_EQ(item("Zeta Srl")->markerColor(), RubricaListItem::geoMarker);

    EXPECT_FALSE(alfa->expanded());
    const int collapsed = alfa->height();
    QTest::mouseClick(alfa, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(alfa->expanded());
    // The card grows by its bar and the next one moves down below it.
    EXPECT_GE(alfa->height(), collapsed + RubricaListItem::barHeight);
    EXPECT_GE(item("Zeta Srl")->y(), alfa->y() + alfa->height());
    // Without e-mail the mail button does nothing at all.
    press(alfa, "mailButton");
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(toasts().isEmpty());
}

// Three contacts for three cases: an address alone, a position beside an address, and neither of
// them.
TEST_F(RubricaFragmentTest, TheMapTriesTheApplicationThenBothServicesAndSaysOnceItIsNotAvailable) {
    contatto("R1", "Con Indirizzo", {{"indirizzo", "Via Roma 1"}, {"cap", "40100"}, {"comune", "Bologna"}});
    contatto("R2", "Con Posizione",
             {{"indirizzo", "Via Po 2"}, {"geoLatitude", 44.5}, {"geoLongitude", 11.3}});
    contatto("R3", "Senza Niente");
    openParams({}, {{"rubrica", true}});
    showRubrica();
    press(item("Con Indirizzo"), "mapButton");
    // With an address alone the map application is tried first, then the two web services. Street,
    // postcode and town are joined with spaces, which are encoded as %20.
    EXPECT_EQ(opened,
              (QStringList{"comgooglemaps://?q=Via%20Roma%201%2040100%20Bologna",
                           "https://www.google.com/maps/search/?api=1&query=Via%20Roma%201%2040100%20Bologna",
                           "https://maps.apple.com/?q=Via%20Roma%201%2040100%20Bologna"}));
    // Three failed attempts give one message, shown after the last of them.
    EXPECT_EQ(toasts(), QStringList{UrlLauncher::notAvailable});
    opened.clear();
    press(item("Con Posizione"), "mapButton");
    // A stored position wins over the address "Via Po 2" and asks for directions; the application
    // is not tried in this case.
    EXPECT_EQ(opened, (QStringList{"https://www.google.com/maps/dir/?api=1&destination=44.5,11.3",
                                   "https://maps.apple.com/?daddr=44.5,11.3&z=10"}));
    opened.clear();
    // With neither address nor position there is nothing to look for, so no address is tried.
    press(item("Senza Niente"), "mapButton");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(RubricaFragmentTest, ThePositionUpdateSendsAndStoresTheDevicePosition) {
    showAlfaWithDevicePosition();
    RubricaListItem* alfa = item("Alfa Spa");
    press(alfa, "geoButton");
    // The toast is waited for first, because the position, the request and the storing follow the
    // press one after the other.
    ASSERT_TRUE(processEventsUntil(
        [&] { return toasts().contains(QStringLiteral("Posizione aggiornata correttamente")); }));
    const auto sent = server.requestsAt(QStringLiteral("/rubrica/update_geo"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().query.queryItemValue("codice"), QStringLiteral("R1"));
    // The coordinates travel as text with a decimal point, whatever the language of the screens.
    EXPECT_EQ(sent.front().query.queryItemValue("latitudine"), QStringLiteral("45.25"));
    EXPECT_EQ(sent.front().query.queryItemValue("longitudine"), QStringLiteral("9.5"));
    EXPECT_EQ(company.rows("Contatti").constFirst().value("geoLatitude").toDouble(), 45.25);
    // The card that was pressed changes its marker without the page being built again.
    EXPECT_EQ(alfa->markerColor(), RubricaListItem::geoMarker);
}

// The answer arrives after the card that asked is gone. Storing the position therefore cannot
// depend on that card.
TEST_F(RubricaFragmentTest, APositionTheServerTookIsStoredAlsoWhenTheCardWentMeanwhile) {
    showAlfaWithDevicePosition();
    // Keeps the server's answers back, which opens the gap in which the page is replaced.
    server.setHoldingAnswers(true);
    press(item("Alfa Spa"), "geoButton");
    // Held with its answer; a check of the connection may be held beside it.
    ASSERT_TRUE(processEventsUntil(
        [this] { return server.requestsAt(QStringLiteral("/rubrica/update_geo")).size() == 1; }));
    // The drawer builds the page again while the server has not answered yet.
    delete rubrica;
    showRubrica();
    // Holding ends before the release, so that requests made from here on are answered too.
    server.setHoldingAnswers(false);
    server.releaseAnswers();
    ASSERT_TRUE(processEventsUntil(
        [&] { return toasts().contains(QStringLiteral("Posizione aggiornata correttamente")); }));
    // The local contact must match what the server accepted, or the two would disagree about the
    // position.
    EXPECT_EQ(company.rows("Contatti").constFirst().value("geoLatitude").toDouble(), 45.25);
    EXPECT_EQ(company.rows("Contatti").constFirst().value("geoLongitude").toDouble(), 9.5);
}

TEST_F(RubricaFragmentTest, ARefusedPermissionLeavesTheContactUnchanged) {
    contatto("R1", "Alfa Spa");
    openParams({}, {{"rubrica", true}});
    LocationService::setDefaultSourceFactory([] {
        // The source has no position to give and reports an access error, as when the user refuses
        // the permission.
        return std::make_unique<ScriptedPositionSource>(std::nullopt, QGeoPositionInfoSource::AccessError);
    });
    showRubrica();
    press(item("Alfa Spa"), "geoButton");
    ASSERT_TRUE(
        processEventsUntil([&] { return toasts().contains(QStringLiteral("Si è verificato un errore")); }));
    // The failure comes before the request, so the server is never told of a position.
    EXPECT_TRUE(server.requestsAt(QStringLiteral("/rubrica/update_geo")).empty());
    // The contact was inserted without coordinates, and 999 is what the column holds in that case;
    // finding it again shows that nothing was written.
    EXPECT_EQ(company.rows("Contatti").constFirst().value("geoLatitude").toDouble(), 999);
}
