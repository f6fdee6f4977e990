/*
 * Checks the ClientiFornitori record itself: how it derives kind and code from its key, converts
 * to and from maps, formats its texts and saves. The maps come in three forms, for the database,
 * the API and a clone, which differ in how they treat flags and descriptions. Saving needs a
 * company database, and the credit limit and variant tests also reload Params for every case,
 * because their results depend on the open parameters.
 */
#include "models/ClientiFornitori.h"

#include "core/AppPaths.h"
#include "core/CustomerVariants.h"
#include "core/Globals.h"
#include "core/JsonTypeError.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/WaitForTask.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {
ClientiFornitori party(const QString& fullKey = "C00077") {
    ClientiFornitori record(fullKey);
    record.ragSociale = "Rossi Mario";
    record.partitaIVA = "01234567890";
    record.categoria = "";
    record.zona = "Z1";
    record.tipoAnagrafica = "";
    record.locked = true;
    record.lockedMessage = "Insoluti";
    record.saldoPrevExtra = 12.5;
    record.fido = 1000;
    record.flagEstero = "C";
    record.pagamentoDescrizione = "RiBa 30 gg";
    return record;
}
} // namespace

// The key is read as one letter plus a five-character code. C00012 gives C and 00012, the shorter
// C0001 gives an empty code, and an empty key counts as kind N. isFornitore does not require the
// letter F: it is true for N as well.
TEST(ClientiFornitori, KindAndCodeComeFromTheKey) {
    const struct {
        const char *key, *flagCF, *codice;
    } cases[] = {{"", "N", ""}, {"C0001", "C", ""}, {"C00012", "C", "00012"}, {"F00099", "F", "00099"}};
    for (const auto& c : cases) {
        const ClientiFornitori record(c.key);
        EXPECT_EQ(record.flagCF(), c.flagCF) << c.key;
        EXPECT_EQ(record.codice(), c.codice) << c.key;
    }
    EXPECT_TRUE(ClientiFornitori("C00001").isCliente());
    EXPECT_TRUE(ClientiFornitori("N").isFornitore());
    EXPECT_EQ(ClientiFornitori("F00001").flagCFDescrizione(), "Fornitore");
}

TEST(ClientiFornitori, NewRecordHasTheDocumentedDefaults) {
    const ClientiFornitori record("C00001");
    EXPECT_EQ(record.nazioneIVA, "IT");
    EXPECT_TRUE(record.enabled);
    EXPECT_FALSE(record.flagNew);
    EXPECT_EQ(record.geoLatitude, 999.0);
    EXPECT_EQ(record.fe_Tipo, "N");
    EXPECT_EQ(record.tipoAnagrafica, "N");
    EXPECT_TRUE(record.indirizzo.isNull());
    EXPECT_EQ(record.toString(), "");
}

// Flags are stored as -1 and 0, empty texts such as categoria as null, and an empty tipoAnagrafica
// as N. The size of 49 fixes the set of columns, so a field added to the map has to be counted
// here.
TEST(ClientiFornitori, DatabaseMapEncodesFlagsAsNumbersAndEmptyCodesAsNull) {
    const QVariantMap map = party().toMap();

    EXPECT_EQ(map["flagCF"], "C");
    EXPECT_EQ(map["codice"], "00077");
    EXPECT_EQ(map["locked"], -1);
    EXPECT_EQ(map["enabled"], -1);
    EXPECT_EQ(map["deleted"], 0);
    EXPECT_FALSE(map["categoria"].isValid());
    EXPECT_FALSE(map["indirizzo"].isValid());
    EXPECT_EQ(map["zona"], "Z1");
    EXPECT_EQ(map["tipoAnagrafica"], "N");
    EXPECT_EQ(map["geoLatitude"], 999.0);
    EXPECT_EQ(map.size(), 49);
    EXPECT_FALSE(map.contains("fido"));
    EXPECT_FALSE(map.contains("flagEstero"));
    EXPECT_FALSE(map.contains("pagamentoDescrizione"));
}

// The first argument selects the API form, the second the clone form. Both write flags as
// booleans; the clone adds six entries, 49 + 6 = 55.
TEST(ClientiFornitori, ApiMapHasJsonBooleansAndCloneMapAddsTheDescriptions) {
    const QVariantMap api = party().toMap(true);
    EXPECT_EQ(api["locked"], true);
    EXPECT_EQ(api["flagNew"], false);
    EXPECT_EQ(api.size(), 49);

    const QVariantMap clone = party().toMap(false, true);
    EXPECT_EQ(clone["locked"], true);
    EXPECT_EQ(clone["pagamentoDescrizione"], "RiBa 30 gg");
    EXPECT_EQ(clone["bancaDescrizione"], "");
    EXPECT_EQ(clone.size(), 55);
}

// The copy begins with another key, so equality proves that the key is read back too. The source
// had fido 1000 and flagEstero C; neither is in the map, so the copy keeps its own values.
TEST(ClientiFornitori, CloneMapReadsBackIntoAnEqualRecord) {
    ClientiFornitori copy("F00001");
    copy.updateFromJson(party().toMap(false, true), false, true);

    EXPECT_EQ(copy.fullKey, "C00077");
    EXPECT_EQ(copy.toMap(false, true), party().toMap(false, true));
    EXPECT_EQ(copy.fido, 0.0);       // never written by the record
    EXPECT_EQ(copy.flagEstero, "I"); // in memory only
}

// In the API form the record's own flagNew survives the answer. Descriptions are skipped without
// the third argument, lockedMessage stays null while the party is not locked, an empty nazioneIVA
// falls back to IT and a null fe_CodiceSDI to an empty text.
TEST(ClientiFornitori, ApiAnswerKeepsFlagNewAndMissingEnabledMeansTrue) {
    ClientiFornitori record("C     ");
    record.flagNew = true;
    record.enabled = false;
    record.pagamentoDescrizione = "Contanti";

    record.updateFromJson({{"fullKey", "C00078"},
                           {"flagNew", false},
                           {"pagamentoDescrizione", "ignored"},
                           {"lockedMessage", "ignored while not locked"},
                           {"fido", 250.5},
                           {"nazioneIVA", ""},
                           {"fe_CodiceSDI", QVariant()},
                           {"giorniInvenduto", 30}},
                          true);

    EXPECT_EQ(record.fullKey, "C00078");
    EXPECT_TRUE(record.flagNew);
    EXPECT_TRUE(record.enabled);
    EXPECT_EQ(record.pagamentoDescrizione, "Contanti");
    EXPECT_TRUE(record.lockedMessage.isNull());
    EXPECT_EQ(record.fido, 250.5);
    EXPECT_EQ(record.nazioneIVA, "IT");
    EXPECT_EQ(record.fe_CodiceSDI, "");
    EXPECT_EQ(record.giorniInvenduto, 30);
}

// Here 1 does not count as true, because -1 is the stored form of a set flag. A null flag reads as
// false.
TEST(ClientiFornitori, DatabaseRowReadsOnlyMinusOneAsTrue) {
    const ClientiFornitori record = ClientiFornitori::fromJson(
        {{"fullKey", "C00001"}, {"locked", 1}, {"deleted", -1}, {"flagNew", QVariant()}});

    EXPECT_FALSE(record.locked);
    EXPECT_TRUE(record.deleted);
    EXPECT_FALSE(record.flagNew);
    EXPECT_FALSE(record.enabled); // a row without the flag is not active
}

// A number as key and a missing key are both rejected, and so is a list where ragSociale expects a
// text.
TEST(ClientiFornitori, KeyThatIsNotATextFailsTheRecord) {
    EXPECT_THROW(ClientiFornitori::fromJson({{"fullKey", 12}}), JsonTypeError);
    EXPECT_THROW(ClientiFornitori::fromJson({{"ragSociale", "Senza chiave"}}), JsonTypeError);
    EXPECT_THROW(ClientiFornitori::fromJson({{"fullKey", "C00001"}, {"ragSociale", QVariantList{}}}),
                 JsonTypeError);
}

TEST(ClientiFornitori, VatNumberTexts) {
    const struct {
        const char *nazioneIVA, *partitaIVA, *codiceFisc, *flagEstero, *full, *descrizione;
    } cases[] = {
        {"IT", "01234567890", "01234567890", "I", "IT01234567890", "P.IVA: IT01234567890"},
        {"", "01234567890", " RSSMRA80A01A944X", "I", "IT01234567890",
         "P.IVA: 01234567890 - C.F.:  RSSMRA80A01A944X"},
        {"", "ATU1234567", nullptr, "C", "ATU1234567", "P.IVA: ATU1234567"},
        {"DE", " ", "RSSMRA80A01A944X", "C", "", "C.F.: RSSMRA80A01A944X"},
        {nullptr, nullptr, nullptr, "I", "", ""},
    };
    for (const auto& c : cases) {
        ClientiFornitori record("C00001");
        record.nazioneIVA = c.nazioneIVA ? QString(c.nazioneIVA) : QString();
        record.partitaIVA = c.partitaIVA ? QString(c.partitaIVA) : QString();
        record.codiceFisc = c.codiceFisc ? QString(c.codiceFisc) : QString();
        record.flagEstero = c.flagEstero;
        EXPECT_EQ(record.partitaIVAFull(), c.full) << c.partitaIVA;
        EXPECT_EQ(record.descrizionePIVAeCF(), c.descrizione) << c.partitaIVA;
    }
}

// Limits are inclusive: latitude -90 and longitude 180 pass, while 90.01 and -180.5 fail. The pair
// 999, 999 fails too, so a record with the default latitude has no valid position.
TEST(ClientiFornitori, PositionIsValidWithinTheBounds) {
    const struct {
        double latitude, longitude;
        bool valid;
    } cases[] = {
        {44.5, 11.3, true}, {-90, 180, true}, {90.01, 0, false}, {0, -180.5, false}, {999, 999, false}};
    for (const auto& c : cases) {
        ClientiFornitori record("C00001");
        record.geoLatitude = c.latitude;
        record.geoLongitude = c.longitude;
        EXPECT_EQ(record.haveValidGeo(), c.valid) << c.latitude << ", " << c.longitude;
    }
}

// saldoPrevExtra already includes saldoPrev, so the extra text shows 150.5 - 100 = 50.50. The
// switch chooses which of the two is shown; a zero gives an empty text there, but € 0,00 in the
// total.
TEST(ClientiFornitori, ForecastBalanceFollowsTheShowExtraSwitch) {
    ClientiFornitori record("C00001");
    record.saldoPrev = 100;
    record.saldoPrevExtra = 150.5;
    record.giorniInvenduto = 0;

    globals().showExtra = false;
    EXPECT_EQ(record.formattedSaldoPrevisionaleShow(), "€ 100,00");
    globals().showExtra = true;
    EXPECT_EQ(record.formattedSaldoPrevisionaleShow(), "€ 150,50");
    globals().showExtra = false;
    EXPECT_EQ(record.formattedSaldoPrevisionaleExtra(), "€ 50,50");
    EXPECT_EQ(record.formattedGiorniInvenduto(), "");

    record.saldoPrev = 0;
    EXPECT_EQ(record.formattedSaldoPrevisionaleShow(), "");
    record.saldoPrevExtra = 0;
    EXPECT_EQ(record.formattedSaldoPrevisionaleTotale(), "€ 0,00");
}

TEST(ClientiFornitori, SaveInsertsANewPartyAndLaterUpdatesIt) {
    CompanyDbFixture company;
    ClientiFornitori record = party();
    record.flagNew = true;

    // flagNew decides between insert and update. The save clears it only in the record, so the
    // stored row keeps -1 until the next save.
    waitForTask(record.save());
    EXPECT_FALSE(record.flagNew);
    QVariantMap row = company.rows("ClientiFornitori").value(0);
    EXPECT_EQ(row["flagNew"], -1); // written as it was before the save
    EXPECT_EQ(row["codice"], "00077");
    EXPECT_EQ(row["fido"], 0.0);

    // Stands for a change made outside the record. fido is not in the saved map, so the update
    // must leave 500, although the record still holds 1000.
    company.db().execute("UPDATE ClientiFornitori SET fido = 500");
    record.ragSociale = "Rossi Mario Srl";
    EXPECT_EQ(waitForTask(record.save()), 1);

    ASSERT_EQ(company.count("ClientiFornitori"), 1);
    row = company.rows("ClientiFornitori").value(0);
    EXPECT_EQ(row["flagNew"], 0);
    EXPECT_EQ(row["ragSociale"], "Rossi Mario Srl");
    EXPECT_EQ(row["fido"], 500.0); // the server's
    const auto found = waitForTask(ClientiFornitori::findByFullKey("C00077"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->toMap(), record.toMap());
    EXPECT_EQ(found->fido, 500.0);
}

namespace {
// A company whose parameters row has the given columns.
class WithParams : public ::testing::Test {
protected:
    void open(const QVariantMap& columns) {
        params.insertRow(QString(), columns);
        ASSERT_TRUE(waitForTask(Params::openParams()));
    }

    CompanyDbFixture company;
    ParamsFixture params{company};
};
} // namespace

// The amount is fido less saldoExtra, 1000 - 200 = 800, or less saldoPrevExtra with
// fidoIncludePrev on, 1000 - 250 = 750. A fido of 0 means unlimited and 0.01 none; both are
// returned without the subtraction. At 200 - 200 = 0 the amount is left blank. Type N and
// suppliers give no text, though fidoShow still returns 800.
TEST_F(WithParams, CreditLimitTexts) {
    const struct {
        const char* fullKey;
        double fido;
        bool includePrev;
        QString fidoTipo;
        double fidoShow;
        QString text;
    } cases[] = {
        {"C00001", 0, false, "A", 0, "Fido illimitato"},
        {"C00001", 0.01, false, "B", 0.01, "Nessun fido"},
        {"C00001", 1000, false, "A", 800, "Fido: € 800,00"},
        {"C00001", 1000, true, "A", 750, "Fido: € 750,00"},
        {"C00001", 200, false, "A", 0, "Fido: "},
        {"C00001", 1000, false, "N", 800, ""},
        {"F00001", 1000, false, "A", 800, ""},
    };
    for (const auto& c : cases) {
        Params::close();
        company.db().execute("DELETE FROM Params");
        open({{"fidoTipo", c.fidoTipo}, {"fidoIncludePrev", c.includePrev ? -1 : 0}});
        ClientiFornitori record(c.fullKey);
        record.fido = c.fido;
        record.saldoExtra = 200;
        record.saldoPrevExtra = 250;
        EXPECT_DOUBLE_EQ(record.fidoShow(), c.fidoShow) << c.fido << " " << c.includePrev;
        EXPECT_EQ(record.formattedFido(), c.text) << c.fido << " " << c.includePrev;
    }
}

// With parameters of type A a fido of 0 gives the unlimited text; with none open there is no text
// at all.
TEST(ClientiFornitori, NoCreditLimitTextWithoutParameters) {
    ClientiFornitori record("C00001");
    record.fido = 0;
    EXPECT_EQ(record.formattedFido(), "");
}

TEST_F(WithParams, PellavoCustomersOnlyInTheirVariant) {
    // The temporary QSettings writes the file when it is destroyed at the end of the statement, so
    // the setting is on disk before the reset that follows.
    QSettings(AppPaths::preferencesFile(), QSettings::IniFormat)
        .setValue("deployment/customerCodesOndraq", "345678");
    CustomerVariants::resetForTests();
    // Three conditions must hold together: the matricola is the listed one, the party is a
    // customer, and codStrutturato matches in capitals, as KX-001 does. Each false row breaks one
    // of them.
    const struct {
        const char* matricola;
        const char* fullKey;
        QString codStrutturato;
        bool pellavo;
    } cases[] = {
        {"345678", "C00001", "KX-001", true},  {"345678", "F00001", "KX-001", false},
        {"345678", "C00001", "kx-001", false}, {"345678", "C00001", QString(), false},
        {"999999", "C00001", "KX-001", false},
    };
    for (const auto& c : cases) {
        Params::close();
        company.db().execute("DELETE FROM Params");
        open({{"matricola", c.matricola}});
        ClientiFornitori record(c.fullKey);
        record.codStrutturato = c.codStrutturato;
        EXPECT_EQ(record.isClientePellavo(), c.pellavo) << c.matricola << " " << c.fullKey;
    }
    CustomerVariants::resetForTests();
}
