/*
 * Checks how a device's settings row becomes a Params object and what opening it does to the rest
 * of the program. The plain tests build a row in memory and hand it to Params::fromJson; the
 * fixture tests put rows into a company database and run the asynchronous Params::open to its end.
 * A successful opening changes process-wide state: the current Params and ParamsLocal, the
 * decimals given by DecimalsManager and the showExtra flag in globals(). Tests that change such
 * state therefore reset or close it themselves, or leave it to the fixture.
 */
#include "data/Params.h"
#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/CustomerVariants.h"
#include "core/DecimalsManager.h"
#include "core/EventBus.h"
#include "core/Globals.h"
#include "core/JsonTypeError.h"
#include "data/OVMDatabase.h"
#include "data/ParamsLocal.h"
#include "data/SqliteConnection.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/TestEnvironment.h"

#include <QCoro/QCoroTask>
#include <QSettings>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Blocks on the coroutine by running an event loop until it ends, so queued work may run
// meanwhile. The result tells whether a row was loaded; false is an ordinary outcome here, not an
// exception.
bool openParams() {
    return QCoro::waitFor(Params::open(std::nullopt));
}

// The id is inserted after the caller's columns are copied, so it replaces any uniqueId among
// them. Every row built here therefore belongs to device "D".
Params paramsWith(const QVariantMap& columns) {
    QVariantMap row = columns;
    row.insert("uniqueId", "D");
    return Params::fromJson(row);
}

// The database is declared before the params helper that is built on it; members are built in this
// order and destroyed in reverse, so the helper never outlives the database.
class ParamsOpenTest : public ::testing::Test {
protected:
    // The decimals source is static and outlives the fixture. Without clearing it, a row opened
    // with 4 decimals could still decide the amounts of a later test.
    void TearDown() override { DecimalsManager::setSource({}); }

    void addWarehouse(const QString& codice) {
        db.insert("Magazzini", {{"codice", codice}, {"descrizione", codice}});
    }
    // A missing row and a NULL column both end as a null variant, because value(0) on an empty
    // list gives an empty map. Callers checking isNull() therefore can't tell the two apart.
    QVariant storedWarehouse() { return db.rows("ParamsLocal").value(0).value("magazzino"); }

    CompanyDbFixture db;
    ParamsFixture params{db};
};

// Counts the events of one class fired from now on.
template <typename E> class EventCounter {
public:
    // The handler captures this, so the counter has to stay at its address while subscribed; the
    // QObject member already rules out copying it.
    EventCounter() : m_subscription(eventbus().listen<E>(&m_context, [this](const E&) { ++count; })) {}
    int count = 0;

private:
    // Declared before the subscription because the constructor passes its address to listen. On
    // destruction the order is reversed: the subscription goes first, while the context and the
    // count still exist.
    QObject m_context;
    EventSubscription m_subscription;
};
} // namespace

TEST(Params, MissingOrUnusableColumnsGiveTheDefaults) {
    // Three ways a value can be unusable: "due" is not a number and gives 2, a font size of 0
    // gives 16, and a text of blanks gives "N". The other fields checked below have no column at
    // all.
    const Params p = paramsWith({{"decTotali", "due"}, {"printESCPOS_FontA", 0}, {"fidoTipo", "  "}});
    EXPECT_EQ(p.decQuantita, 0);
    EXPECT_EQ(p.decPrezziNetti, 3);
    EXPECT_EQ(p.decPrezziLordi, 2);
    EXPECT_EQ(p.decTotali, 2);
    EXPECT_EQ(p.printESCPOS_FontA, 16);
    EXPECT_EQ(p.printESCPOS_FontB, 16);
    EXPECT_EQ(p.fidoTipo, "N");
    EXPECT_EQ(p.priorityPrice, "C");
    EXPECT_EQ(p.showSaldiCF, "N");
    EXPECT_EQ(p.sede, "");
    EXPECT_TRUE(p.agente.isNull());
    EXPECT_FALSE(p.updateData.has_value());
    EXPECT_FALSE(p.rights.articoli);
}

TEST(Params, ReadsTheDatabaseEncodings) {
    const Params p = paramsWith({{"decPrezziNetti", 4},
                                 {"printESCPOS_FontB", 24},
                                 {"gestioneLotti", -1},
                                 {"offlineImages", 1},
                                 {"updateData", "2024-05-06 10:20:30"},
                                 {"tender2", 7},
                                 {"priorityPrice", "L"},
                                 {"permissions", R"({"articoli": true})"}});
    EXPECT_EQ(p.decPrezziNetti, 4);
    EXPECT_EQ(p.printESCPOS_FontB, 24);
    EXPECT_TRUE(p.gestioneLotti);
    EXPECT_FALSE(p.offlineImages); // true is -1 only
    // The stored text carries no time zone and is read as local time.
    EXPECT_EQ(p.updateData, OVDateTime::local(2024, 5, 6, 10, 20, 30));
    EXPECT_EQ(p.tender2, 7);
    EXPECT_EQ(p.priorityPrice, "L");
    EXPECT_TRUE(p.rights.articoli);
}

TEST(Params, ATextColumnOfAnotherKindFailsTheRow) {
    // A number is not turned into text: 1.5 in a text column rejects the whole row instead of
    // becoming "1.5" or the default.
    EXPECT_THROW(paramsWith({{"magazzinoDef", 1.5}}), JsonTypeError);
    // An unfinished rights text is an error for the row as well. It must not pass for a device
    // without rights, which is what "[]" means.
    EXPECT_THROW(paramsWith({{"permissions", "{"}}), std::invalid_argument);
}

// The key is one flag letter followed by the party code, so "C00042" splits into "C" and "00042"
// with the leading zeros kept. A null or blank key gives "N" and an empty code, and then no party
// is fixed.
TEST(Params, BoundParty) {
    const struct {
        QVariant key;
        const char* flag;
        const char* party;
    } cases[] = {{"C00042", "C", "00042"}, {QVariant(), "N", ""}, {"   ", "N", ""}, {"F12", "F", "12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toString().toStdString());
        const Params p = paramsWith({{"clienteFornitoreKey", c.key}});
        EXPECT_EQ(p.fixedFlagCF(), c.flag);
        EXPECT_EQ(p.fixedClienteFornitore(), c.party);
        EXPECT_EQ(p.useFixedClienteFornitore(), QString(c.party) != "");
    }
}

// "CO" belongs to registers 2 and 5 and the lower number wins. The search has to run in register
// order for this to hold.
TEST(Params, CashRegisterOfAPayment) {
    const Params p = paramsWith({{"cassa2Pagamento", "CO"},
                                 {"cassa5Pagamento", "CO"},
                                 {"cassa6Pagamento", "BM"},
                                 {"sospesiPagamento", "SO"}});
    EXPECT_EQ(p.numeroCassaDaPagamento("CO"), 2);
    EXPECT_EQ(p.numeroCassaDaPagamento("BM"), 6);
    // The payment for suspended amounts counts as a favourite but belongs to no numbered register,
    // so there is no number to give.
    EXPECT_EQ(p.numeroCassaDaPagamento("SO"), std::nullopt);
    EXPECT_EQ(p.numeroCassaDaPagamento(" "), std::nullopt);
    EXPECT_TRUE(p.pagamentoIsFavourite("CO"));
    EXPECT_TRUE(p.pagamentoIsFavourite("SO"));
    EXPECT_FALSE(p.pagamentoIsFavourite("RB"));
    EXPECT_FALSE(paramsWith({}).pagamentoIsFavourite("")); // no register has a payment either
}

// The margin check is on when there is a minimum or a reference price list: a minimum of 0 with
// list "L1" is enough, and so is a minimum of 5 alone. The right to go below the margin has no
// effect by itself; it counts once the check is on.
TEST(Params, MinimumMarginRules) {
    const struct {
        const char* rights;
        bool use;
        bool canDown;
    } cases[] = {
        {"[]", false, false},
        {R"({"documenti_marginemin": 0, "articoli_listinorif": "L1"})", true, false},
        {R"({"articoli_listinorif": "L1", "documenti_marginemin_candown": true})", true, true},
        {R"({"documenti_marginemin": 5})", true, false},
        {R"({"documenti_marginemin_candown": true})", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        const Params p = paramsWith({{"permissions", c.rights}});
        EXPECT_EQ(p.useMargineMin(), c.use);
        EXPECT_EQ(p.canDownMargineMin(), c.canDown);
    }
}

// Credit types "A" and "B" switch the limit on and "C" does not. For the first register a code of
// blanks is the same as none.
TEST(Params, CreditLimitAndFirstRegister) {
    EXPECT_TRUE(paramsWith({{"fidoTipo", "A"}}).useFido());
    EXPECT_TRUE(paramsWith({{"fidoTipo", "B"}}).useFido());
    EXPECT_FALSE(paramsWith({{"fidoTipo", "C"}}).useFido());
    EXPECT_TRUE(paramsWith({{"cassa1", "01"}}).checkCassa1());
    EXPECT_FALSE(paramsWith({{"cassa1", " "}}).checkCassa1());
}

TEST(Params, CustomerVariantsFollowTheConfiguredInstallationCodes) {
    {
        // The inner scope matters: QSettings writes its pending values to the file at the latest
        // when it is destroyed, so the codes are on disk before the variants are asked for.
        QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
        settings.setValue("deployment/customerCodesMerivost", QStringList{"123456", "234567"});
        // Written as a single string, while the other key holds a list. Both forms have to be
        // understood, since an INI file may hold either.
        settings.setValue("deployment/customerCodesOndraq", "345678");
    }
    // Drops codes read earlier in the process. It has to come after the file is written, or the
    // checks below could run on the old ones.
    CustomerVariants::resetForTests();
    EXPECT_TRUE(paramsWith({{"matricola", "234567"}})._isCustomMerivost());
    EXPECT_FALSE(paramsWith({{"matricola", "234567"}})._isCustomQuelvaro());
    EXPECT_TRUE(paramsWith({{"matricola", "345678"}})._isCustomOndraq());
    EXPECT_FALSE(paramsWith({{"matricola", "999999"}})._isCustomOndraq());
    EXPECT_FALSE(paramsWith({})._isCustomOndraq());
    // Keeps the codes of this test from deciding the variants in later ones.
    CustomerVariants::resetForTests();
}

// A missing database is an error and must stay distinct from a missing row, for which findParams
// gives null.
TEST(Params, FindingWithoutADatabaseFails) {
    OVMDatabase::resetForTests();
    EXPECT_THROW(Params::findParams("D"), DatabaseInvalidError);
    EXPECT_THROW(Params::findFirstParams(), DatabaseInvalidError);
}

// A row exists, but for another device. Opening then reports false and must not create the
// device-local row either; the static rights query answers false although there is no current
// Params.
TEST_F(ParamsOpenTest, WithoutARowForTheDeviceNothingIsLoaded) {
    db.insert("Params", {{"uniqueId", "OTHER"}});
    EXPECT_FALSE(openParams());
    EXPECT_FALSE(Params::isValid());
    EXPECT_FALSE(Params::canArticoliEdit());
    EXPECT_EQ(ParamsLocal::current(), nullptr);
    EXPECT_EQ(db.count("ParamsLocal"), 0);
}

TEST_F(ParamsOpenTest, MalformedRightsLoadNothing) {
    // The first text can't be parsed, the second parses but gives a number where a boolean
    // belongs. Params::open turns both into false, whereas fromJson lets the exception out.
    for (const char* rights : {"{not json", R"({"articoli": 1})"}) {
        SCOPED_TRACE(rights);
        // Both cases share one database, so the row of the previous case has to go before the next
        // is inserted.
        db.db().execute("DELETE FROM Params");
        params.insertRow(rights, {{"decPrezziNetti", 5}});
        EXPECT_FALSE(openParams());
        EXPECT_FALSE(Params::isValid());
        EXPECT_EQ(db.count("ParamsLocal"), 0);
        EXPECT_FALSE(globals().showExtra);
        // The row asks for 5 decimals. Still getting 3 shows that nothing of a rejected row took
        // effect, not even the columns that were fine.
        EXPECT_EQ(DecimalsManager::v_DU(), 3);
    }
}

// The net price decimals (4) come back through v_DU and the total decimals (3) through v_DG, so
// each column reaches its own getter.
TEST_F(ParamsOpenTest, OpeningLoadsTheRowAndCreatesTheDeviceSettingsOnce) {
    params.insertRow(ParamsFixture::rights({{"articoli_edit", true}}),
                     {{"decPrezziNetti", 4}, {"decTotali", 3}});
    ASSERT_TRUE(openParams());
    ASSERT_TRUE(Params::isValid());
    EXPECT_EQ(Params::current()->uniqueId, params.deviceId());
    EXPECT_TRUE(Params::canArticoliEdit());
    EXPECT_EQ(DecimalsManager::v_DU(), 4);
    EXPECT_EQ(DecimalsManager::v_DG(), 3);
    ASSERT_NE(ParamsLocal::current(), nullptr);
    EXPECT_EQ(ParamsLocal::current()->uniqueId, params.deviceId());

    // The second opening finds the device-local row made by the first and must not insert another,
    // or the count below would be 2.
    ASSERT_TRUE(openParams());
    const auto rows = db.rows("ParamsLocal");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("uniqueId"), params.deviceId());
    EXPECT_EQ(rows[0].value("syncVersionSaldiMag"), 0);
    EXPECT_TRUE(rows[0].value("magazzino").isNull());

    Params::close();
    // With no row loaded the getter goes back to 3, the same value a row without decPrezziNetti
    // gives.
    EXPECT_EQ(DecimalsManager::v_DU(), 3);
}

TEST_F(ParamsOpenTest, ShowExtraFollowsTheRightAtEveryOpeningWithoutAnEvent) {
    EventCounter<ShowExtraChanged> announced;
    params.insertRow(ParamsFixture::rights({{"forceextra", true}}));
    ASSERT_TRUE(openParams());
    EXPECT_TRUE(globals().showExtra);

    // The right is withdrawn in the database while the row is loaded, so the flag can change only
    // if the next opening reads the row again and also switches it off.
    db.db().execute("UPDATE Params SET permissions = '[]'");
    ASSERT_TRUE(openParams());
    EXPECT_FALSE(globals().showExtra);
    // A queued event would arrive only when the loop runs. Reading the count at once could give 0
    // for the wrong reason.
    processEventsFor(50ms);
    EXPECT_EQ(announced.count, 0);
}

TEST_F(ParamsOpenTest, TheSavedWarehouseIsCurrentOnlyWithTheRightWhileItExists) {
    const struct {
        bool right;
        bool exists;
        QString expected;
    } cases[] = {{true, true, "02"}, {true, false, QString()}, {false, true, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "right " << c.right << " exists " << c.exists);
        db.db().execute("DELETE FROM Params");
        db.db().execute("DELETE FROM Magazzini");
        db.db().execute("DELETE FROM ParamsLocal");
        // The loaded Params may also remember a warehouse, so clearing the tables is not enough:
        // without closing, one case could influence the next.
        Params::close();
        params.insertRow(ParamsFixture::rights({{"articoli_saldimag", c.right}}), {{"magazzinoDef", "01"}});
        db.insert("ParamsLocal", {{"uniqueId", params.deviceId()}, {"magazzino", "02"}});
        if (c.exists)
            addWarehouse("02");
        ASSERT_TRUE(openParams());
        EXPECT_EQ(Params::current()->currentMagazzino, c.expected);
    }
}

// Without the right the change is ignored without an exception: the current value, the stored one
// and the listeners all stay as they were.
TEST_F(ParamsOpenTest, ChangingTheWarehouseNeedsTheRight) {
    EventCounter<CurrentMagazzinoChangedEvent> announced;
    params.insertRow("[]");
    ASSERT_TRUE(openParams());
    QCoro::waitFor(Params::current()->changeCurrentMagazzino("02"));
    processEventsFor(50ms);
    EXPECT_TRUE(Params::current()->currentMagazzino.isNull());
    EXPECT_TRUE(storedWarehouse().isNull());
    EXPECT_EQ(announced.count, 0);
}

TEST_F(ParamsOpenTest, AChosenWarehouseSurvivesReopeningAndRestarting) {
    EventCounter<CurrentMagazzinoChangedEvent> announced;
    params.insertRow(ParamsFixture::rights({{"articoli_saldimag", true}}), {{"magazzinoDef", "01"}});
    // The warehouse has to exist before the reopenings below, because a saved code without its row
    // in Magazzini is not taken up.
    addWarehouse("02");
    ASSERT_TRUE(openParams());
    EXPECT_TRUE(Params::current()->currentMagazzino.isNull());

    QCoro::waitFor(Params::current()->changeCurrentMagazzino("02"));
    EXPECT_EQ(storedWarehouse(), "02");
    // The event may be delivered after the change has finished, so the loop runs until it arrives.
    EXPECT_TRUE(processEventsUntil([&] { return announced.count == 1; }));

    ASSERT_TRUE(openParams()); // as after a data download
    EXPECT_EQ(Params::current()->currentMagazzino, "02");

    Params::close(); // as after a restart: only the device-local settings remember it
    ASSERT_TRUE(openParams());
    EXPECT_EQ(Params::current()->currentMagazzino, "02");
}

TEST_F(ParamsOpenTest, FirstParamsSkipsRowsWithoutADevice) {
    // Inserted first on purpose: without the filter on blank ids this row would be the first one
    // found.
    db.insert("Params", {{"uniqueId", ""}, {"pin", "0"}});
    db.insert("Params", {{"uniqueId", "FIRST"}, {"pin", "1"}});
    db.insert("Params", {{"uniqueId", "SECOND"}, {"pin", "2"}});
    const auto first = Params::findFirstParams();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->uniqueId, "FIRST");
    EXPECT_EQ(Params::findParams("SECOND")->pin, "2");
    // The quote is part of the value compared and does not end a piece of SQL, so no row matches
    // and the result is null.
    EXPECT_EQ(Params::findParams("' OR 1=1 --"), nullptr);
}
