/*
 * Checks how a town record splits its fixed-width key, how the search finds towns, and that the
 * provider lists them. Towns are inserted through a helper that builds the key, then read back as
 * display texts.
 */
#include "models/Comuni.h"
#include "MasterDataFixture.h"
#include "support/WaitForTask.h"

namespace {
class ComuniTest : public MasterDataFixture {
protected:
    // The key is the name padded to 30 characters plus the province, the layout that comune() and
    // provincia() rely on.
    void comune(const QString& nome, const QString& provincia, const QString& cap = "") {
        company.insert("Comuni",
                       {{"fullKey", nome.leftJustified(30) + provincia}, {"comune", nome}, {"cap", cap}});
    }
    static QStringList listed(const QString& search) {
        QStringList names;
        for (const Comuni& c : waitForTask(Comuni::findModels(search, 50, 0)))
            names << c.toString();
        return names;
    }
};
} // namespace

TEST_F(ComuniTest, KeyGivesTownAndProvince) {
    const Comuni bologna = Comuni::fromJson({{"fullKey", QString("Bologna").leftJustified(30) + "BO"}});
    // comune() keeps the padding, while toString() trims it; a key shorter than 30 characters has
    // no province and is shown without brackets.
    EXPECT_EQ(bologna.comune(), QString("Bologna").leftJustified(30));
    EXPECT_EQ(bologna.provincia(), "BO");
    EXPECT_EQ(bologna.toString(), "Bologna (BO)");

    const Comuni estero = Comuni::fromJson({{"fullKey", "Parigi"}});
    EXPECT_EQ(estero.comune(), "Parigi");
    EXPECT_EQ(estero.provincia(), "");
    EXPECT_EQ(estero.toString(), "Parigi");
}

TEST_F(ComuniTest, SearchFindsTownsContainingTheTextByKey) {
    comune("San Lazzaro di Savena", "BO", "40068");
    comune("Bologna", "BO", "40100");
    comune("Modena", "MO");

    // The text is trimmed and matched anywhere in the name: ena is in Modena and in Savena.
    // Results come in key order, not in the order of insertion.
    EXPECT_EQ(listed(" ena "), QStringList({"Modena (MO)", "San Lazzaro di Savena (BO)"}));
    EXPECT_EQ(listed(""), QStringList({"Bologna (BO)", "Modena (MO)", "San Lazzaro di Savena (BO)"}));
    EXPECT_EQ(waitForTask(Comuni::findModels("Bologna", 50, 0)).first().cap, "40100");
}

TEST_F(ComuniTest, TypographicApostropheSearchesAsAPlainOne) {
    comune("Sant'Agata Bolognese", "BO");

    EXPECT_EQ(listed("Sant\u2019Agata"), QStringList({"Sant'Agata Bolognese (BO)"}));
}

TEST_F(ComuniTest, ProviderListsTheTowns) {
    comune("Bologna", "BO");
    const auto provider = Comuni::createProvider();

    EXPECT_EQ(firstPage(*provider).first().toString(), "Bologna (BO)");
}
