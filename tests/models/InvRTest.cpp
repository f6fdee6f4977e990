/*
 * Checks how a stock count row turns a scanned code into an article and a quantity, and how it is
 * read, copied and encoded. Rows start from InvT::addRow, then processFind looks the code up in
 * the fixture's articles and barcodes, and changeQuantita applies the pack quantity found there.
 * The sounds played on the way are collected in a list through a global player hook. Most cases
 * work on rows in memory that are never stored.
 */
#include "models/InvR.h"

#include "ArticoliFixture.h"
#include "core/Sounds.h"
#include "data/SqliteConnection.h"
#include "models/InvT.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <QStringList>

using namespace std::chrono_literals;

namespace {
// Stores articles and barcodes chosen to separate the lookup paths: a short code, a six-digit
// code, a pack barcode and a barcode whose article does not exist.
class InvRTest : public ArticoliFixture {
protected:
    void SetUp() override {
        addIva("22", 22);
        // Zero decimals for quantities, which is why 2.6 is expected to become 3 further down.
        loadParamsWithRights({}, {{"decQuantita", 0}});
        addArticolo("00123", {{"descrizione", "Viti"}});
        addArticolo("123456", {{"descrizione", "Codice lungo"}});
        addArticolo("00777", {{"descrizione", "Bulloni"}});
        addBarcode("00777", "8000000000006", 6);
        addBarcode("99999", "8000000000099", 4); // its article is missing
        // The player keeps a pointer to this fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        Sounds::setPlayer([this](const QString& asset) { sounds << asset; });
    }
    void TearDown() override { Sounds::setPlayer({}); }

    void addBarcode(const QString& articolo, const QString& barcode, double qtaConf) {
        company.insert("Barcodes",
                       {{"codiceArticolo", articolo}, {"barcode", barcode}, {"qtaConf", qtaConf}});
    }

    // Leaves the article code and description null so that processFind has to resolve the row from
    // the scanned code alone.
    InvR scanned(const QString& code, bool playSound = true) {
        InvR row = InvT::addRow(code, QString(), QString());
        waitForTask(row.processFind(playSound));
        return row;
    }

    QStringList sounds;
};
} // namespace

TEST_F(InvRTest, ANewRowBelongsToNoCountAndCountsNothing) {
    const InvR row = InvT::addRow("8000000000006", "00777", "Bulloni");
    EXPECT_EQ(row.id, -1);
    EXPECT_EQ(row.idInv, -1);
    EXPECT_EQ(row.barcode, "8000000000006");
    EXPECT_EQ(row.codiceArticolo, "00777");
    EXPECT_EQ(row.descrizione, "Bulloni");
    EXPECT_EQ(row.quantita, 0);
    EXPECT_EQ(row.qtaConf, 0);
    EXPECT_EQ(row.qtaUnitaria, 0);
}

// Runs one scan per case and checks code, article, pack quantity and sound together, because a
// lookup can succeed in part: 8000000000099 yields its pack of 4 but no article.
TEST_F(InvRTest, ScannedCodesResolveByBarcodeThenByPaddedShortCode) {
    struct Case {
        QString code;
        QString articolo; // null: no article
        double qtaConf;
        bool notFoundSound;
    };
    const std::vector<Case> cases = {
        {"8000000000006", "00777", 6, false}, // a pack barcode
        {"123", "00123", 0, false},           // short code padded with zeros
        {"00123", "00123", 0, false},
        {"123456", QString(), 0, true},         // longer codes are never tried as article codes
        {"8000000000099", QString(), 4, false}, // barcode of a missing article: pack taken, no sound
        {"4711", QString(), 0, true},
    };
    for (const Case& c : cases) {
        // The list is shared by the whole test, so it is emptied before each scan to count only
        // that scan's sounds.
        sounds.clear();
        const InvR row = scanned(c.code);
        EXPECT_EQ(row.codiceArticolo, c.articolo) << c.code.toStdString();
        // QString compares a null and an empty string as equal, so the null state needs a check of
        // its own.
        EXPECT_EQ(row.codiceArticolo.isNull(), c.articolo.isNull()) << c.code.toStdString();
        EXPECT_EQ(row.articolo.has_value(), !c.articolo.isNull()) << c.code.toStdString();
        EXPECT_EQ(row.haveArticolo(), !c.articolo.isNull()) << c.code.toStdString();
        EXPECT_EQ(row.qtaConf, c.qtaConf) << c.code.toStdString();
        EXPECT_EQ(sounds.size(), c.notFoundSound ? 1 : 0) << c.code.toStdString();
    }
}

TEST_F(InvRTest, NoSoundUnlessAsked) {
    scanned("4711", false);
    EXPECT_TRUE(sounds.isEmpty());
}

TEST_F(InvRTest, ThePackQuantityMultipliesTheEnteredQuantity) {
    InvR row = scanned("8000000000006");
    // The entered 2 stays in qtaUnitaria, while quantita becomes 2 x 6 = 12 from the pack barcode.
    row.changeQuantita(2);
    EXPECT_EQ(row.qtaUnitaria, 2);
    EXPECT_EQ(row.quantita, 12);
}

TEST_F(InvRTest, ADescriptionComesFromTheArticleOnlyWhenEmpty) {
    EXPECT_EQ(scanned("123").descrizione, "Viti");

    InvR typed = InvT::addRow("123", QString(), "Viti zincate");
    waitForTask(typed.processFind());
    EXPECT_EQ(typed.descrizione, "Viti zincate");
}

TEST_F(InvRTest, ARowWhoseCodeResolvesDirectlyKeepsItsQuantities) {
    // The article code is already set and exists, so it wins over the barcode, which belongs to
    // 00777.
    InvR row = InvT::addRow("8000000000006", "00123", QString());
    row.qtaConf = 6;
    row.qtaUnitaria = 2;
    // Deliberately not 2 x 6 = 12: a recalculation during the lookup would show as a changed
    // value.
    row.quantita = 5;

    waitForTask(row.processFind());

    EXPECT_EQ(row.codiceArticolo, "00123");
    EXPECT_EQ(row.qtaConf, 6);
    EXPECT_EQ(row.quantita, 5);
}

TEST_F(InvRTest, AFailedLookupIsShownForTenSecondsAndLeavesTheRowWithoutArticle) {
    // With the table renamed the article query fails with a database error, which is different
    // from finding nothing.
    company.db().execute("ALTER TABLE Articoli RENAME TO ArticoliAltrove");
    ScriptedViewContext context;
    InvR row = InvT::addRow("123", "00123", QString());

    waitForTask(row.processFind(true, &context));

    EXPECT_FALSE(row.articolo);
    // The code given to addRow is cleared as well, so a failed lookup does not leave an
    // unconfirmed article on the row.
    EXPECT_TRUE(row.codiceArticolo.isNull());
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_TRUE(context.toasts[0].text.startsWith("Errore: ")) << context.toasts[0].text.toStdString();
    // The text must be longer than its prefix, meaning that the error's own message follows it.
    EXPECT_GT(context.toasts[0].text.size(), QString("Errore: ").size());
    EXPECT_EQ(context.toasts[0].duration, 10s);
}

TEST_F(InvRTest, TheEnteredQuantityIsRoundedAndCapped) {
    // Pairs of entered and stored values. 1234567 is capped at 999999, 2.6 is rounded to 3, and
    // negative values pass through unchanged. The rows have no pack quantity, so quantita equals
    // the entered amount instead of being multiplied by 0.
    const std::vector<std::pair<double, double>> cases = {
        {1234567, 999999}, {999999.4, 999999}, {2.6, 3}, {-4, -4}, {0, 0}};
    for (const auto& [entered, stored] : cases) {
        InvR row;
        row.changeQuantita(entered);
        EXPECT_EQ(row.qtaUnitaria, stored) << entered;
        EXPECT_EQ(row.quantita, stored) << entered;
    }
}

TEST_F(InvRTest, ReadingKeepsCodesAndQuantitiesTheMapLacksButNotTheDescription) {
    InvR row = InvT::addRow("8000000000006", "00777", "Bulloni");
    row.qtaUnitaria = 3;

    // A null or absent code or quantity leaves the row's value alone: the barcode and the 3 units
    // survive. The absent description is overwritten with null.
    row.updateFromJson({{"barcode", QVariant()}, {"codiceArticolo", "00123"}, {"quantita", 18}});

    EXPECT_EQ(row.barcode, "8000000000006");
    EXPECT_EQ(row.codiceArticolo, "00123");
    EXPECT_EQ(row.quantita, 18);
    EXPECT_EQ(row.qtaUnitaria, 3);
    EXPECT_TRUE(row.descrizione.isNull());
    EXPECT_EQ(row.id, -1);

    // A row built from a map has no earlier values to keep, so its absent codes come out as empty
    // strings.
    const InvR read = InvR::fromJson({{"idInv", 4}, {"id", 9}});
    EXPECT_EQ(read.idInv, 4);
    EXPECT_EQ(read.id, 9);
    EXPECT_EQ(read.barcode, "");
    EXPECT_EQ(read.codiceArticolo, "");
}

TEST_F(InvRTest, CopyingARowKeepsItsCountAndArticle) {
    InvR target = scanned("123");
    target.idInv = 3;
    InvR source = InvT::addRow("8000000000006", "00777", "Bulloni");
    source.id = 12;
    source.idInv = 8;
    source.qtaUnitaria = 2;

    // The id, codes and quantities come from the source, but the target stays in its own count, 3
    // and not 8.
    waitForTask(target.copyFrom(source));

    EXPECT_EQ(target.id, 12);
    EXPECT_EQ(target.idInv, 3);
    EXPECT_EQ(target.codiceArticolo, "00777");
    EXPECT_EQ(target.qtaUnitaria, 2);
    ASSERT_TRUE(target.articolo);
    // The loaded article is not copied: it is still 00123 although codiceArticolo now says 00777.
    EXPECT_EQ(target.articolo->codice, "00123");
}

TEST_F(InvRTest, TheDatabaseRowNamesTheCountAndAddsTheIdOnceStored) {
    InvR row = InvT::addRow("123", "00123", "Viti");
    // The id is left out while it is -1, so an insert can let the database assign one.
    EXPECT_FALSE(row.toMap().contains("id"));
    EXPECT_EQ(row.toMap().value("idInv").toLongLong(), -1);
    row.id = 5;
    EXPECT_EQ(row.toMap().value("id").toLongLong(), 5);
    // QVariantMap returns its keys sorted, so this list must be in alphabetical order.
    EXPECT_EQ(row.toMap().keys(), QStringList({"barcode", "codiceArticolo", "descrizione", "id", "idInv",
                                               "qtaConf", "qtaUnitaria", "quantita"}));
}
