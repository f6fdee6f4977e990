/*
 * The tests put contact rows straight into the fixture's company database and check what the model
 * makes of them in search, map conversion, save and position update. waitForTask runs each task to
 * its end, so a test can look at the result or the stored row on the next line. Rules that need no
 * row are checked on fromJson alone. The position tests add a fake server and a scripted view,
 * which lets one test compare the request sent, the row stored and the toast shown.
 */
#include "models/Contatti.h"
#include "MasterDataFixture.h"
#include "core/JsonTypeError.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

namespace {
class ContattiTest : public MasterDataFixture {
protected:
    // The code goes in after the other columns, so it replaces a "codice" that a test might have
    // put among them.
    void contatto(const QString& codice, const QVariantMap& columns) {
        QVariantMap row = columns;
        row.insert("codice", codice);
        company.insert("Contatti", row);
    }
    // Keeps the order of the result, so each comparison checks the sorting as well as the matches.
    static QStringList listed(const QString& search) {
        return codes(waitForTask(Contatti::findModels(search, 50, 0)));
    }
};

struct GeoCase {
    QVariant latitude;
    QVariant longitude;
    bool valid;
};
} // namespace

TEST_F(ContattiTest, EveryWordMustOccurInTheNameOrEveryWordInTheSecondLine) {
    contatto("C1", {{"ragsociale", "Rossi Mario"}, {"ragsociale2", "Ferramenta"}});
    contatto("C2", {{"ragsociale", "Rossi Luca"}, {"ragsociale2", "Idraulica Mario"}});
    contatto("C3", {{"ragsociale", "Bianchi"}, {"ragsociale2", "Mario Rossi snc"}});

    // Case, word order and the trailing space do not matter. C1 has both words in its name and C3
    // has both in its second line. C3 comes first because the sort uses the name, and Bianchi
    // precedes Rossi Mario.
    EXPECT_EQ(listed("mario rossi "), QStringList({"C3", "C1"})) << "C2 has one word in each line";
    // C3 matches through its second line but is still sorted by its name: Bianchi, Rossi Luca,
    // Rossi Mario.
    EXPECT_EQ(listed("Rossi"), QStringList({"C3", "C2", "C1"}));
}

TEST_F(ContattiTest, ListsDisabledAndDeletedContactsByNameWithoutParameters) {
    contatto("C1", {{"ragsociale", "Verdi"}, {"deleted", -1}});
    contatto("C2", {{"ragsociale", "Bianchi"}, {"enabled", 0}});

    // An empty search sets no condition on the text, and neither flag hides a row. The order is
    // the reverse of insertion, which shows that the name decides it.
    EXPECT_EQ(listed(""), QStringList({"C2", "C1"}));
}

TEST_F(ContattiTest, RowReadsEveryColumn) {
    // Flags are stored as -1 for true and 0 for false. Both are given here with the value that a
    // contact in normal use would not have, so a column that was skipped is more likely to show.
    contatto("C1", {{"ragsociale", "Rossi"},
                    {"ragsociale2", "Srl"},
                    {"deleted", -1},
                    {"enabled", 0},
                    {"eMail", "info@rossi.it"},
                    {"sitoWeb", "rossi.it"},
                    {"geoLatitude", 44.5},
                    {"geoLongitude", 11.3}});

    const Contatti c = waitForTask(Contatti::findModels("", 50, 0)).first();
    EXPECT_EQ(c.ragSociale, "Rossi");
    EXPECT_EQ(c.ragSociale2, "Srl");
    EXPECT_TRUE(c.deleted);
    EXPECT_FALSE(c.enabled);
    EXPECT_EQ(c.eMail, "info@rossi.it");
    EXPECT_EQ(c.sitoWeb, "rossi.it");
    EXPECT_DOUBLE_EQ(c.geoLatitude, 44.5);
    // The longitude is checked only here: had it stayed at 999, the position would not be valid.
    EXPECT_TRUE(c.haveValidGeo());
}

TEST_F(ContattiTest, NullPositionReadsAsNotSet) {
    contatto("C1", {{"ragsociale", "Rossi"}, {"geoLatitude", QVariant()}, {"geoLongitude", QVariant()}});

    const Contatti c = waitForTask(Contatti::findModels("", 50, 0)).first();
    // 999 stands for a missing coordinate. It lies outside both ranges, so haveValidGeo turns it
    // down by the same range check that it applies to real values.
    EXPECT_EQ(c.geoLatitude, 999);
    EXPECT_EQ(c.geoLongitude, 999);
    EXPECT_FALSE(c.haveValidGeo());
}

TEST_F(ContattiTest, ValidPositionIncludesTheBounds) {
    // Latitude runs from -90 to 90 and longitude from -180 to 180, bounds included. The last two
    // cases have one good coordinate and one that is unset, as 999 or as null: one missing half
    // makes the whole position invalid, even when the other is 0.
    const GeoCase cases[] = {{90, 180, true},    {-90, -180, true}, {90.1, 0, false},
                             {0, -180.1, false}, {0, 999, false},   {QVariant(), 0, false}};
    for (const GeoCase& c : cases) {
        // Inside the loop this local hides the fixture's contatto method.
        const Contatti contatto =
            Contatti::fromJson({{"geoLatitude", c.latitude}, {"geoLongitude", c.longitude}}, true);
        EXPECT_EQ(contatto.haveValidGeo(), c.valid)
            << c.latitude.toString().toStdString() << " " << c.longitude.toString().toStdString();
    }
}

TEST_F(ContattiTest, EnabledIsTrueWhenMissingOnlyInApiAndCloneMaps) {
    // A missing "enabled" reads as true when either flag is passed. With neither flag, as for a
    // database row, it reads as false, so a query that left the column out would give disabled
    // contacts.
    EXPECT_TRUE(Contatti::fromJson({}, true).enabled);
    EXPECT_TRUE(Contatti::fromJson({}, false, true).enabled);
    EXPECT_FALSE(Contatti::fromJson({}).enabled);
}

TEST_F(ContattiTest, NumericCodeFailsTheRow) {
    // A number is not turned into the text "1.5": a code of the wrong type stops the conversion
    // with an exception.
    EXPECT_THROW(Contatti::fromJson({{"codice", QVariant(1.5)}}), JsonTypeError);
}

TEST_F(ContattiTest, SavedPositionRewritesTheRowAndReadsBack) {
    contatto("C1", {{"ragsociale", "Rossi"}, {"ragsociale2", "Srl"}, {"enabled", -1}});
    Contatti c = waitForTask(Contatti::findModels("", 50, 0)).first();

    c.geoLatitude = 45.1;
    c.geoLongitude = 9.2;
    // The contact was read from the database, so save must update that row. The result 1 and the
    // row count below show that no second row was added.
    EXPECT_EQ(waitForTask(c.save()), 1);

    const QVariantMap row = company.rows("Contatti").first();
    EXPECT_EQ(row.value("geoLatitude").toDouble(), 45.1);
    EXPECT_EQ(row.value("ragsociale"), "Rossi");
    // The flag goes back as -1, not 1, so the row keeps the encoding it was stored with.
    EXPECT_EQ(row.value("enabled"), -1);
    EXPECT_EQ(company.count("Contatti"), 1);

    const Contatti copy = Contatti::fromJson(c.toMap());
    EXPECT_EQ(copy.ragSociale, "Rossi") << "the written map reads back";
    EXPECT_EQ(copy.ragSociale2, "Srl");
}

TEST_F(ContattiTest, DescriptionsAreTrimmedOrSayWhatIsMissing) {
    // Covers the ways a text can be missing: only spaces, no key at all and, further down, a null
    // string. A text that is present loses its outer spaces.
    Contatti c = Contatti::fromJson({{"eMail", " a@b.it "}, {"cellulare", "   "}});
    EXPECT_EQ(c.eMailDesc(), "a@b.it");
    EXPECT_EQ(c.cellulareDesc(), "Nessun cellulare");
    EXPECT_EQ(c.telefonoDesc(), "Nessun telefono");
    c.eMail = QString();
    EXPECT_EQ(c.eMailDesc(), "Nessun indirizzo e-mail");
}

TEST_F(ContattiTest, AddressOnOneLine) {
    const Contatti c = Contatti::fromJson(
        {{"indirizzo", "Via Roma 1 "}, {"cap", "40100"}, {"comune", "Bologna"}, {"provincia", "BO"}});
    // The space after the street is trimmed before the parts are joined; otherwise two spaces
    // would stand before the postal code.
    EXPECT_EQ(c.formattedIndirizzo(), "Via Roma 1 40100 - Bologna (BO)");
}

TEST_F(ContattiTest, ProviderListsTheContacts) {
    contatto("C1", {{"ragsociale", "Rossi"}});
    const auto provider = Contatti::createProvider();

    EXPECT_EQ(codes(firstPage(*provider)), QStringList({"C1"}));
}

namespace {
// Adds the server side to the contact database of the base class, so a position update can be
// followed through both.
class ContattiGeoTest : public ContattiTest {
protected:
    // Reads the database again at each call, so the checks see what was written and not the object
    // passed to updateGeo.
    Contatti stored() { return waitForTask(Contatti::findModels("", 50, 0)).first(); }

    FakeErpServer server;
    // Built from server, which must therefore stay declared above it: members are initialised in
    // the order of declaration.
    ErpTestCompany erp{server};
    ScriptedViewContext context;
};
} // namespace

TEST_F(ContattiGeoTest, RecordedPositionIsSavedAndToasted) {
    contatto("C1", {{"ragsociale", "Rossi"}});

    const auto updated = waitForTask(Contatti::updateGeo(context, stored(), 44.25, -11.5));

    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->geoLatitude, 44.25);
    EXPECT_EQ(stored().geoLatitude, 44.25);
    EXPECT_EQ(stored().geoLongitude, -11.5);
    // The server must be asked exactly once. The size is asserted first because front() on an
    // empty list is undefined.
    const auto requests = server.requestsAt("/rubrica/update_geo");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().query.queryItemValue("codice"), "C1");
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts.front().text, "Posizione aggiornata correttamente");
    EXPECT_EQ(context.toasts.front().kind, ViewContext::ToastKind::Plain);
    // No waiting state may stay open on the view after the task has ended.
    EXPECT_EQ(context.waitingOpen, 0);
}

TEST_F(ContattiGeoTest, RefusedPositionLeavesTheContactAsItWas) {
    contatto("C1", {{"ragsociale", "Rossi"}, {"geoLatitude", 10}, {"geoLongitude", 20}});
    server.failWithStatus("/rubrica/update_geo", 500);

    // A refusal ends as an empty result and an error toast, not as an exception. The old values 10
    // and 20 must survive, so the local row may change only when the server has accepted the
    // position.
    EXPECT_FALSE(waitForTask(Contatti::updateGeo(context, stored(), 44.25, -11.5)));

    EXPECT_EQ(stored().geoLatitude, 10);
    EXPECT_EQ(stored().geoLongitude, 20);
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts.front().kind, ViewContext::ToastKind::Error);
}
