/*
 * Checks which customers and suppliers ClientiFornitori::findModels lists, and in which order, for
 * a kind letter, a search text, a filter map and a page. The fixture writes eight parties to a
 * company database and opens Params, since the lists come back empty without it. A table of cases
 * then runs one query per row and compares the keys in order. Further tests cover lookup by key,
 * descriptions taken from other tables, the two providers and calls without a database.
 */
#include "models/ClientiFornitori.h"

#include "core/AppErrors.h"
#include "core/Globals.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "models/CategorieCF.h"
#include "models/Clienti.h"
#include "models/Comuni.h"
#include "models/FasceScontoCF.h"
#include "models/Fornitori.h"
#include "models/ZoneCF.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <gtest/gtest.h>

namespace {
struct Party {
    const char* fullKey;
    const char* ragSociale;
    QVariantMap more = {};
};

// Listed by name: Bianchi Srl, Bloccato Snc, Disattivo Spa, Lead Prospect, Mario Verdi, Rossi Mario.
const QList<Party> parties = {
    {"C00012",
     "Rossi Mario",
     {{"telefono", "051 223344"},
      {"categoria", "K1"},
      {"zona", "Z1"},
      {"comune", "Bologna"},
      {"provincia", "BO"}}},
    {"C00120",
     "Bianchi Srl",
     {{"partitaIVA", "09876543210"},
      {"saldoPrev", 100.0},
      {"saldoPrevExtra", 100.0},
      {"categoria", "K2"},
      {"fasciaSconto", "S1"},
      {"comune", "Bologna"},
      {"provincia", ""}}},
    {"C00200",
     "Mario Verdi",
     {{"ragSociale2", "Rossi & C."}, {"saldoPrevExtra", 50.0}, {"zona", "Z1"}, {"comune", "Bologna"}}},
    {"C00300", "Disattivo Spa", {{"enabled", 0}}},
    {"C00400", "Bloccato Snc", {{"locked", -1}}},
    {"C00500", "Lead Prospect", {{"tipoAnagrafica", "L"}, {"info", "Conosciuto in fiera"}}},
    {"F00012", "Rossi Forniture"},
    {"F00600", "Immobile Srl", {{"tipoAnagrafica", "P"}}},
};

class PartiesDb : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Party& party : parties) {
            QVariantMap row = {{"fullKey", party.fullKey},
                               {"flagCF", QString(party.fullKey).left(1)},
                               {"codice", QString(party.fullKey).mid(1)},
                               {"ragSociale", party.ragSociale},
                               {"enabled", -1},
                               {"locked", 0},
                               {"tipoAnagrafica", "N"}};
            // Runs after the defaults because QVariantMap::insert replaces values under equal
            // keys: C00300 turns enabled from -1 into 0 here.
            row.insert(party.more);
            company.insert("ClientiFornitori", row);
        }
        // The parameters row has to be in place before openParams is called; a failed open stops
        // the test in the assertion.
        params.insertRow(QString());
        ASSERT_TRUE(waitForTask(Params::openParams()));
    }
    // showExtra is global to the process, so it is switched off again or a later test would filter
    // on the wrong balance.
    void TearDown() override { globals().showExtra = false; }

    // Keeps the order of the records, so comparing the result checks sorting as well as
    // membership.
    static QStringList keys(const QList<ClientiFornitori>& records) {
        QStringList result;
        for (const ClientiFornitori& record : records)
            result << record.fullKey;
        return result;
    }

    CompanyDbFixture company;
    ParamsFixture params{company};
};

// One query and the keys it should list, in name order. An absent filters value and an empty map
// are different inputs: with nullopt customers of kinds N and L both appear, while an empty map
// lists nobody.
struct FilterCase {
    const char* name;
    const char* flagCF;
    const char* search;
    std::optional<QVariantMap> filters;
    QStringList expected;
    bool showExtra = false;
};

const QVariantMap normali = {{"tipoanag_N", true}};

// Wraps a record of model T in a QVariant, with the code doubling as description. The type
// matters: the category filter ignores a value that holds a ZoneCF, and a plain text for the zone
// is ignored too.
template <typename T> QVariant picked(const QString& codice) {
    return QVariant::fromValue(T::fromJson({{"codice", codice}, {"descrizione", codice}}));
}

// Builds the fixed-width town key: Bologna padded with spaces to 30 characters, then the province.
// An empty province leaves just the padded name, which matches parties whose provincia is empty or
// null.
QVariant comune(const QString& provincia) {
    return QVariant::fromValue(
        Comuni::fromJson({{"fullKey", QString("Bologna").leftJustified(30) + provincia}}));
}

// Takes filters by value, so the shared normali map stays as it is; on equal keys the entry from
// more wins.
QVariantMap with(QVariantMap filters, const QVariantMap& more) {
    filters.insert(more);
    return filters;
}

class PartyFilterTest : public PartiesDb, public ::testing::WithParamInterface<FilterCase> {};

// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// FilterCase. It makes failure messages show the case name.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}
} // namespace

TEST_P(PartyFilterTest, ListsExactlyTheMatchingParties) {
    globals().showExtra = GetParam().showExtra;

    const auto found = waitForTask(
        ClientiFornitori::findModels(GetParam().flagCF, GetParam().search, GetParam().filters, -1, -1));

    EXPECT_EQ(keys(found), GetParam().expected);
}

// Search 12 finds only C00012: it is padded to 00012 and compared with the code, so C00120 does
// not match although it contains 12. Search 223 is found inside the phone number. For mario rossi
// both words must be in one column, which drops C00200, where they are split over ragSociale and
// ragSociale2. With onlyWithSaldo, C00200 has just an extra balance of 50 and appears only while
// showExtra is on.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartyFilterTest,
    ::testing::Values(
        FilterCase{"NoMapListsActiveUnblockedOfAnyKind",
                   "C",
                   "",
                   std::nullopt,
                   {"C00120", "C00500", "C00200", "C00012"}},
        FilterCase{"NoMapSuppliers", "F", "", std::nullopt, {"F00600", "F00012"}},
        FilterCase{"NormalOnly", "C", "", normali, {"C00120", "C00200", "C00012"}},
        FilterCase{"NormalAndLead",
                   "C",
                   "",
                   with(normali, {{"tipoanag_L", true}}),
                   {"C00120", "C00500", "C00200", "C00012"}},
        FilterCase{"EmptyMapListsNothing", "C", "", QVariantMap(), {}},
        FilterCase{
            "KindFlagMustHoldTrue", "C", "", QVariantMap{{"tipoanag_N", -1}, {"tipoanag_L", false}}, {}},
        FilterCase{"BalanceSheetKindNeverForCustomers", "C", "", QVariantMap{{"tipoanag_P", true}}, {}},
        FilterCase{"BalanceSheetSuppliers", "F", "", QVariantMap{{"tipoanag_P", true}}, {"F00600"}},
        FilterCase{"ShowDisabled",
                   "C",
                   "",
                   with(normali, {{"showDisabled", true}}),
                   {"C00120", "C00300", "C00200", "C00012"}},
        FilterCase{"ShowLocked",
                   "C",
                   "",
                   with(normali, {{"showLocked", true}}),
                   {"C00120", "C00400", "C00200", "C00012"}},
        FilterCase{"DigitsFindThePaddedCode", "C", "12", std::nullopt, {"C00012"}},
        FilterCase{"PaddedCodeOfTheListKindOnly", "F", " 012 ", std::nullopt, {"F00012"}},
        FilterCase{"SixDigitsSearchWordsOnly", "C", "000012", std::nullopt, {}},
        FilterCase{"DigitsWithALetterSearchWordsOnly", "C", "12a", std::nullopt, {}},
        FilterCase{"DigitsAlsoMatchWords", "C", "223", std::nullopt, {"C00012"}},
        FilterCase{"WordInAnyColumn", "C", "rossi", normali, {"C00200", "C00012"}},
        FilterCase{"BothWordsInTheSameColumn", "C", "mario  rossi ", normali, {"C00012"}},
        FilterCase{"VatNumberIsSearched", "C", "8765", std::nullopt, {"C00120"}},
        FilterCase{"InfoIsSearched", "C", "FIERA", QVariantMap{{"tipoanag_L", true}}, {"C00500"}},
        FilterCase{
            "Category", "C", "", with(normali, {{"categoria_cf", picked<CategorieCF>("K1")}}), {"C00012"}},
        FilterCase{"Zone", "C", "", with(normali, {{"zona_cf", picked<ZoneCF>("Z1")}}), {"C00200", "C00012"}},
        FilterCase{"DiscountBand",
                   "C",
                   "",
                   with(normali, {{"fasciasconto_cf", picked<FasceScontoCF>("S1")}}),
                   {"C00120"}},
        FilterCase{"PickerOfAnotherKindIsIgnored",
                   "C",
                   "",
                   with(normali, {{"categoria_cf", picked<ZoneCF>("Z1")}, {"zona_cf", "Z1"}}),
                   {"C00120", "C00200", "C00012"}},
        FilterCase{"TownWithProvince", "C", "", with(normali, {{"comune", comune("BO")}}), {"C00012"}},
        FilterCase{"TownWithoutProvinceMatchesEmptyOrNull",
                   "C",
                   "",
                   with(normali, {{"comune", comune("")}}),
                   {"C00120", "C00200"}},
        FilterCase{"OnlyWithForecastBalance", "C", "", with(normali, {{"onlyWithSaldo", true}}), {"C00120"}},
        FilterCase{"OnlyWithForecastBalanceWithExtra",
                   "C",
                   "",
                   with(normali, {{"onlyWithSaldo", true}}),
                   {"C00120", "C00200"},
                   true},
        FilterCase{"OnlyWithSaldoNullIsOff",
                   "C",
                   "",
                   with(normali, {{"onlyWithSaldo", QVariant()}}),
                   {"C00120", "C00200", "C00012"}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// Limit 2 and offset 1: of the four customers in name order C00120, C00500, C00200, C00012 the
// first is skipped and the next two are returned.
TEST_F(PartiesDb, PagesFollowTheNameOrder) {
    const auto page = waitForTask(ClientiFornitori::findModels("C", "", std::nullopt, 2, 1));
    EXPECT_EQ(keys(page), (QStringList{"C00500", "C00200"}));
}

TEST_F(PartiesDb, RowsCarryTheDescriptionsOfTheirCodes) {
    company.insert("Pagamenti", {{"codice", "RB30"}, {"descrizione", "RiBa 30 gg"}});
    company.insert("Zone_CF", {{"codice", "Z1"}, {"descrizione", "Centro"}});
    // The update is needed since the seeded party has no payment or bank code. No bank is inserted
    // for NONE, and the party must still be found, with the code kept and an empty description.
    company.db().execute("UPDATE ClientiFornitori SET pagamento = 'RB30', zona = 'Z1', banca = 'NONE' "
                         "WHERE fullKey = 'C00012'");

    const auto found = waitForTask(ClientiFornitori::findByFullKey("C00012"));

    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->pagamentoDescrizione, "RiBa 30 gg");
    EXPECT_EQ(found->zonaDescrizione, "Centro");
    EXPECT_EQ(found->banca, "NONE");
    EXPECT_EQ(found->bancaDescrizione, ""); // no such bank
    EXPECT_EQ(found->telefono, "051 223344");
}

// A key lookup applies none of the list filters: C00300 is disabled and still found. An unknown
// key and a blank one both give an empty optional.
TEST_F(PartiesDb, LookupByKeyFindsAnyPartyAndNothingForAnEmptyKey) {
    EXPECT_EQ(waitForTask(ClientiFornitori::findByFullKey("C00300"))->ragSociale, "Disattivo Spa");
    EXPECT_FALSE(waitForTask(ClientiFornitori::findByFullKey("C99999")).has_value());
    EXPECT_FALSE(waitForTask(ClientiFornitori::findByFullKey(" ")).has_value());
}

TEST_F(PartiesDb, WithoutParametersListsAreEmptyWhileLookupByKeyWorks) {
    // Undoes the open from SetUp. Lists then come back empty and do not throw, even with a search
    // and filters.
    Params::close();

    EXPECT_TRUE(waitForTask(ClientiFornitori::findModels("C", "", std::nullopt, -1, -1)).isEmpty());
    EXPECT_TRUE(waitForTask(ClientiFornitori::findModels("F", "rossi", normali, -1, -1)).isEmpty());
    EXPECT_TRUE(waitForTask(ClientiFornitori::findByFullKey("F00012")).has_value());
}

TEST_F(PartiesDb, ProvidersListTheirOwnKind) {
    auto clienti = Clienti::createProvider(normali);
    auto fornitori = Fornitori::createProvider(QVariantMap{{"tipoanag_N", true}, {"tipoanag_P", true}});
    // Asks each provider to load; the results arrive through the event loop, so items are read
    // only once both states are loaded.
    clienti->filtersChanged();
    fornitori->filtersChanged();

    ASSERT_TRUE(
        processEventsUntil([&] { return clienti->state().isLoaded() && fornitori->state().isLoaded(); }));
    QStringList customers, suppliers;
    for (const auto& item : clienti->items())
        customers << item->fullKey;
    for (const auto& item : fornitori->items())
        suppliers << item->fullKey;
    EXPECT_EQ(customers, (QStringList{"C00120", "C00200", "C00012"}));
    EXPECT_EQ(suppliers, (QStringList{"F00600", "F00012"}));
}

// No company database is open here. The error comes out of waitForTask, in contrast to the empty
// lists given when only the parameters are closed.
TEST(ClientiFornitoriWithoutDatabase, ListAndLookupFail) {
    EXPECT_THROW(waitForTask(ClientiFornitori::findModels("C", "", std::nullopt, -1, -1)),
                 DatabaseInvalidError);
    EXPECT_THROW(waitForTask(ClientiFornitori::findByFullKey("C00001")), DatabaseInvalidError);
}
