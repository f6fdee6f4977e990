/*
 * The tests check how a party's destinations are found, by list, provider, favourite and full key,
 * and how their texts are built. A party is named by kind and code together, and the helper stores
 * rows with the joined keys that the lookups use. Most lookups return nothing when part of the key
 * is blank, but a missing company database is an error even then.
 */
#include "models/DestDiverse.h"
#include "MasterDataFixture.h"
#include "core/AppErrors.h"
#include "data/OVMDatabase.h"
#include "support/WaitForTask.h"

namespace {
class DestDiverseTest : public MasterDataFixture {
protected:
    // Builds both keys from the parts: C, 00001 and D1 give the full key C00001D1 and the party
    // key C00001. They go in after the extra columns, so a test cannot make them disagree. The
    // name is a QVariant so that it can be null.
    void destinazione(const QString& flagCF, const QString& cliFor, const QString& codice,
                      const QVariant& nome, const QVariantMap& columns = {}) {
        QVariantMap row = columns;
        row.insert("fullKey", flagCF + cliFor + codice);
        row.insert("fullKeyCliFor", flagCF + cliFor);
        row.insert("flagCF", flagCF);
        row.insert("clienteFornitore", cliFor);
        row.insert("codice", codice);
        row.insert("nome", nome);
        company.insert("DestDiverse", row);
    }
    static QStringList listed(const QString& flagCF, const QString& cliFor, const QString& search = "") {
        return codes(waitForTask(DestDiverse::findModels(flagCF, cliFor, search, 50, 0)));
    }
};
} // namespace

TEST_F(DestDiverseTest, ListsThePartysDestinationsByNameWhateverTheirFlags) {
    destinazione("C", "00001", "D2", "Magazzino", {{"deleted", -1}});
    destinazione("C", "00001", "D1", "Filiale", {{"enabled", 0}, {"isFavourite", -1}});
    destinazione("F", "00001", "D3", "Deposito");
    destinazione("C", "00002", "D4", "Negozio");

    // D3 has the same code but is a supplier's, and D4 belongs to another customer. Filiale comes
    // before Magazzino although it was stored later.
    EXPECT_EQ(listed("C", "00001"), QStringList({"D1", "D2"}));
    EXPECT_EQ(listed("F", "00001"), QStringList({"D3"}));
}

TEST_F(DestDiverseTest, SearchTakesTheTrimmedWordInsideTheName) {
    destinazione("C", "00001", "D1", "Filiale Nord");
    destinazione("C", "00001", "D2", "Magazzino");

    // Case does not matter, and the word may stand anywhere in the name.
    EXPECT_EQ(listed("C", "00001", "  nord "), QStringList({"D1"}));
}

TEST_F(DestDiverseTest, WithoutKindOrCodeNothingMatches) {
    // This row really has an empty party code, so a plain comparison would find it for the second
    // call. The empty list shows that a blank argument is turned away and not compared.
    destinazione("C", "", "D1", "Senza codice");

    EXPECT_EQ(listed("", "00001"), QStringList());
    EXPECT_EQ(listed("C", ""), QStringList());
}

TEST_F(DestDiverseTest, ProviderTakesThePartyFromItsFilters) {
    destinazione("C", "00001", "D1", "Filiale");
    destinazione("C", "00002", "D2", "Negozio");
    // The filter keys are flagCF and cliFor, although the column for the code is named
    // clienteFornitore.
    const auto provider = DestDiverse::createProvider({{"flagCF", "C"}, {"cliFor", "00002"}});

    EXPECT_EQ(codes(firstPage(*provider)), QStringList({"D2"}));
}

TEST_F(DestDiverseTest, FavouriteIsTheFirstFavouriteByName) {
    destinazione("C", "00001", "D1", "Zeta", {{"isFavourite", -1}});
    destinazione("C", "00001", "D2", "Alfa", {{"isFavourite", -1}});
    // Marked with 1 and not -1. It would come first by name, so the result D2 shows that only -1
    // counts as favourite.
    destinazione("C", "00001", "D3", "Aaa", {{"isFavourite", 1}});
    destinazione("C", "00002", "D4", "Aaa", {{"isFavourite", -1}});

    // Of the two real favourites Alfa precedes Zeta. D4 also sorts earlier but belongs to another
    // customer.
    EXPECT_EQ(waitForTask(DestDiverse::findFavourite("C", "00001"))->codice, "D2");
    EXPECT_FALSE(waitForTask(DestDiverse::findFavourite("C", "00003")));
    EXPECT_FALSE(waitForTask(DestDiverse::findFavourite("", "00001")));
}

TEST_F(DestDiverseTest, FindByFullKeyReadsTheRowWithANullNameAsEmpty) {
    destinazione("C", "00001", "D1", QVariant(), {{"indirizzo", "Via Po 2"}});

    const auto found = waitForTask(DestDiverse::findByFullKey("C00001D1"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->codice, "D1");
    // Needed beside the comparison below, because in Qt a null string also equals "".
    EXPECT_FALSE(found->nome.isNull());
    EXPECT_EQ(found->nome, "");
    EXPECT_EQ(found->indirizzo, "Via Po 2");
    EXPECT_FALSE(waitForTask(DestDiverse::findByFullKey("C00001D9")));
    // A blank key gives no destination rather than an error, as long as a company is open.
    EXPECT_FALSE(waitForTask(DestDiverse::findByFullKey(" ")));
}

TEST_F(DestDiverseTest, WithoutACompanyEvenABlankKeyFails) {
    // Takes away the open company. The empty key would otherwise just return nothing, so the
    // exception shows that the database is asked for before the key is looked at.
    OVMDatabase::resetForTests();

    EXPECT_THROW(waitForTask(DestDiverse::findByFullKey("")), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(DestDiverse::findModels("C", "00001", "", 50, 0)), DatabaseInvalidError);
}

TEST_F(DestDiverseTest, AddressOnOneOrTwoLines) {
    const DestDiverse d = DestDiverse::fromJson(
        {{"indirizzo", "Via Po 2  "}, {"cap", " 10100 "}, {"comune", "Torino"}, {"provincia", "TO"}});

    EXPECT_EQ(d.formattedIndirizzo(), "Via Po 2 10100 - Torino (TO)");
    // With true the street ends in a line break instead of a space; the second line stays the
    // same.
    EXPECT_EQ(d.formattedIndirizzo(true), "Via Po 2\n10100 - Torino (TO)");
    EXPECT_EQ(d.toString(), d.formattedIndirizzo());
    // Missing parts leave no leading space and no empty brackets, but the dash after the postal
    // code stays.
    EXPECT_EQ(DestDiverse::fromJson({{"cap", "10100"}}).formattedIndirizzo(), "10100 - ");
}

TEST_F(DestDiverseTest, DescriptionsKeepTheStoredValue) {
    const DestDiverse d = DestDiverse::fromJson({{"eMail", " a@b.it "}, {"telefono", " "}});

    // The text is returned with its spaces, unlike that of a contact, which is trimmed. Spaces
    // alone still count as missing, as the next check shows.
    EXPECT_EQ(d.eMailDesc(), " a@b.it ");
    EXPECT_EQ(d.telefonoDesc(), "Nessun telefono");
    EXPECT_EQ(d.cellulareDesc(), "Nessun cellulare");
}
