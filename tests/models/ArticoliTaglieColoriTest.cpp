/*
 * Checks how the server's size and colour answer is turned into a matrix of quantities, and how an
 * article's movements are read. The first tests pass hand-made maps straight to
 * ArticoliTaglieColori::fromJson and compare the matrix as short texts, so order and content are
 * checked together. The later ones go through fetch and the fake server, which adds the request
 * parameters and the handling of refused or malformed answers.
 */
#include "models/ArticoliTaglieColori.h"
#include "core/Globals.h"
#include "core/JsonTypeError.h"
#include "models/ArticoliMovimenti.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/WaitForTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
QVariantMap size(const QString& codice, const QString& name) {
    return {{"codice", codice}, {"name", name}};
}

// A cell belongs to a size by its position alone. The article code keeps that position, so
// colour("Rosso", {1, 2}) yields Rosso-0 with 1 and Rosso-1 with 2, and a test can tell which
// input cell ended up where.
QVariantMap colour(const QString& name, const QList<double>& quantities) {
    QVariantList cells;
    for (int i = 0; i < quantities.size(); ++i)
        cells << QVariantMap{{"articolo", QStringLiteral("%1-%2").arg(name).arg(i)},
                             {"esistenza", quantities.at(i)}};
    return {{"name", name}, {"taglie", cells}};
}

// The matrix as "size/colour=quantity" texts, in order.
QStringList cells(const ArticoliTaglieColori::Matrice& matrice) {
    QStringList result;
    // Sizes are the outer level and colours the inner one, so all colours of the first size come
    // before the second size.
    for (const auto& [taglia, row] : matrice)
        for (const auto& [colore, cell] : row)
            result << QStringLiteral("%1/%2=%3").arg(taglia, colore).arg(cell.esistenza);
    return result;
}

// Shows a size even when its row holds no colours; cells would give no text for it.
QStringList sizeNames(const ArticoliTaglieColori::Matrice& matrice) {
    QStringList result;
    for (const auto& entry : matrice)
        result << entry.first;
    return result;
}
} // namespace

TEST(ArticoliTaglieColoriTest, ColoursAreCutToTheSizes) {
    const auto record = ArticoliTaglieColori::fromJson(
        {{"taglie", QVariantList{size("S", "Small"), size("M", "Medium"), size("L", "Large")}},
         {"colori", QVariantMap{{"R", colour("Rosso", {1, 2, 3, 4})}}},
         {"codiceStr", "X"}});

    // Rosso brings four quantities for three sizes. The fourth has no size to belong to and is
    // dropped, both from the colour and from the matrix.
    EXPECT_EQ(record.taglie.size(), 3);
    ASSERT_EQ(record.colori.size(), 1);
    EXPECT_EQ(record.colori.at(0).first, "R");
    EXPECT_EQ(record.colori.at(0).second.taglie.size(), 3);
    EXPECT_EQ(cells(record.matrice), QStringList({"Small/Rosso=1", "Medium/Rosso=2", "Large/Rosso=3"}));
    // Entry 1 is Medium, and its first colour holds the second input cell.
    EXPECT_EQ(record.matrice.at(1).second.at(0).second.articolo, "Rosso-1");
}

TEST(ArticoliTaglieColoriTest, SizeWithoutCodeTakesItsCellsAway) {
    const auto record = ArticoliTaglieColori::fromJson(
        {{"taglie", QVariantList{size("S", "Small"), size("", "Senza"), size("L", "Large")}},
         {"colori", QVariantMap{{"R", colour("Rosso", {1, 2, 3})}, {"V", colour("Verde", {4, 5, 6})}}}});

    // The size without a code sits at position 1, so each colour loses its cell 1 as well: Rosso
    // goes from 1, 2, 3 to 1, 3. Removing the size alone would shift the 2 under Large.
    ASSERT_EQ(record.taglie.size(), 2);
    EXPECT_EQ(record.colori.at(1).second.taglie.size(), 2);
    // Large keeps its own quantities, not those of the dropped size.
    EXPECT_EQ(cells(record.matrice),
              QStringList({"Small/Rosso=1", "Small/Verde=4", "Large/Rosso=3", "Large/Verde=6"}));
}

TEST(ArticoliTaglieColoriTest, UnnamedNullAndShortColours) {
    // Four odd colours for two sizes: A has an empty name, B is null, C has one quantity too few
    // and D has no quantities at all.
    const auto record =
        ArticoliTaglieColori::fromJson({{"taglie", QVariantList{size("S", "Small"), size("M", "Medium")}},
                                        {"colori", QVariantMap{{"A", colour("", {1, 1})},
                                                               {"B", QVariant()},
                                                               {"C", colour("Blu", {7})},
                                                               {"D", QVariantMap{{"name", "Nero"}}}}}});

    // Three colours stay in the list but two reach the matrix, so colori and matrice cannot be
    // matched by position.
    EXPECT_EQ(record.colori.size(), 3);
    // A missing cell counts as 0: Blu has 7 for Small and nothing for Medium, Nero nothing for
    // either.
    EXPECT_EQ(cells(record.matrice),
              QStringList({"Small/Blu=7", "Small/Nero=0", "Medium/Blu=0", "Medium/Nero=0"}));
}

TEST(ArticoliTaglieColoriTest, AnswerWithoutSizesIsEmpty) {
    // Colours mean nothing without sizes to place them in, so they are dropped too, and this is
    // not an error.
    const auto record =
        ArticoliTaglieColori::fromJson({{"colori", QVariantMap{{"R", colour("Rosso", {1})}}}});
    EXPECT_TRUE(record.taglie.isEmpty());
    EXPECT_TRUE(record.colori.isEmpty());
    EXPECT_TRUE(record.matrice.isEmpty());
    // A missing list is accepted, but a text in its place is not.
    EXPECT_THROW(ArticoliTaglieColori::fromJson({{"taglie", "S"}}), JsonTypeError);
}

TEST(ArticoliTaglieColoriTest, CleanedMatriceDropsSizesAndColoursWithoutStock) {
    const auto record = ArticoliTaglieColori::fromJson(
        {{"taglie", QVariantList{size("S", "Small"), size("M", "Medium"), size("L", "Large")}},
         {"colori", QVariantMap{{"R", colour("Rosso", {0, 4, 0})},
                                {"V", colour("Verde", {0, 0, -2})},
                                {"G", colour("Giallo", {0, 0, 0})}}}});

    // Small is 0 in every colour and Giallo is 0 in every size, so both go. Verde stays because of
    // its -2 under Large: negative stock counts as stock.
    const auto cleaned = record.cleanedMatrice();

    EXPECT_EQ(sizeNames(cleaned), QStringList({"Medium", "Large"}));
    // Medium/Verde and Large/Rosso remain although they are 0, since a whole size or colour is
    // removed and never a single cell. The result stays a full grid.
    EXPECT_EQ(cells(cleaned),
              QStringList({"Medium/Rosso=4", "Medium/Verde=0", "Large/Rosso=0", "Large/Verde=-2"}));
    // Cleaning returns a new matrix; the record keeps its three sizes and three colours.
    EXPECT_EQ(record.matrice.size(), 3);
    EXPECT_EQ(record.matrice.at(0).second.size(), 3);
}

TEST(ArticoliTaglieColoriTest, CleanedMatriceOfNoStockIsEmpty) {
    const auto record = ArticoliTaglieColori::fromJson(
        {{"taglie", QVariantList{size("S", "Small")}}, {"colori", QVariantMap{{"R", colour("Rosso", {0})}}}});
    EXPECT_TRUE(record.cleanedMatrice().isEmpty());
}

namespace {
class ArticoliServerReadsTest : public ::testing::Test {
protected:
    // The setting is global and outlives the fixture, so it is put back for the tests that follow.
    void TearDown() override { globals().showExtra = false; }

    // Created before the company, which is built on a reference to it.
    FakeErpServer server;
    ErpTestCompany company{server};
};
} // namespace

TEST_F(ArticoliServerReadsTest, SizeColourAnswerIsRead) {
    server.taglieColori.insert(
        "00001", QJsonObject::fromVariantMap({{"taglie", QVariantList{size("S", "Small")}},
                                              {"colori", QVariantMap{{"R", colour("Rosso", {3})}}}}));
    globals().showExtra = true;

    const auto answer =
        waitForTask(ArticoliTaglieColori::fetch("00001", ArticoloTaglieColoriTipo::disponibilitaContabile));

    ASSERT_TRUE(answer.result);
    ASSERT_TRUE(answer.record);
    EXPECT_EQ(cells(answer.record->matrice), QStringList({"Small/Rosso=3"}));
    const auto request = server.requestsAt("/articolo/tagliecolori").at(0);
    // Sent because showExtra is on. Decoding fully makes the check independent of whether the sign
    // was percent-encoded in the URL.
    EXPECT_EQ(request.query.queryItemValue("extra", QUrl::FullyDecoded), "@");
    EXPECT_EQ(request.query.queryItemValue("tipo"), "C");
}

TEST_F(ArticoliServerReadsTest, MalformedOrRefusedSizeColourAnswerIsAnError) {
    // A number where the list of sizes belongs. fromJson alone would throw; fetch turns this into
    // a failed answer with a message and no record.
    server.taglieColori.insert("00001", QJsonObject{{"taglie", 5}});
    auto answer = waitForTask(ArticoliTaglieColori::fetch("00001", ArticoloTaglieColoriTipo::esistenza));
    EXPECT_FALSE(answer.result);
    EXPECT_FALSE(answer.record);
    EXPECT_TRUE(answer.error_msg.startsWith("Valore non valido")) << answer.error_msg.toStdString();

    // Even with status 500 the body is read, so the user sees the server's own text and not a
    // general HTTP error.
    server.failWithStatus("/articolo/tagliecolori", 500,
                          R"({"result": false, "error_msg": "Articolo inesistente"})");
    answer = waitForTask(ArticoliTaglieColori::fetch("00002", ArticoloTaglieColoriTipo::esistenza));
    EXPECT_FALSE(answer.result);
    EXPECT_EQ(answer.error_msg, "Articolo inesistente");
}

TEST_F(ArticoliServerReadsTest, MovementsAreRead) {
    // The first movement fills most fields, while the second leaves out the date, the number and
    // the flags to show what they become.
    server.movimenti.insert("00001", QJsonArray{QJsonObject{{"data", "2024-02-10T00:00:00"},
                                                            {"tipoDoc", "RE"},
                                                            {"numero", 4},
                                                            {"carichi", 2.5},
                                                            {"flagExtra", true},
                                                            {"isCarico", true},
                                                            {"magazzino", "M1"}},
                                                QJsonObject{{"tipoDoc", "FT"}, {"scarichi", 1}}});

    // The first flag asks for the extra movements and the second for the normal ones, as the query
    // values at the end confirm.
    const auto answer = waitForTask(ArticoliMovimenti::fetch("00001", true, false));

    ASSERT_TRUE(answer.result);
    ASSERT_EQ(answer.items.size(), 2);
    const ArticoliMovimenti& first = answer.items.at(0);
    EXPECT_EQ(first.data, OVDateTime::local(2024, 2, 10));
    // Document type "RE" makes a movement an adjustment; the second one, with "FT", is not.
    EXPECT_TRUE(first.isRettifica());
    EXPECT_EQ(first.numero, 4);
    EXPECT_EQ(first.carichi, 2.5);
    EXPECT_TRUE(first.flagExtra);
    EXPECT_TRUE(first.isCarico);
    EXPECT_FALSE(first.isScarico);
    const ArticoliMovimenti& second = answer.items.at(1);
    EXPECT_FALSE(second.isRettifica());
    // A missing date stays empty, while a missing number is read as 0.
    EXPECT_FALSE(second.data);
    EXPECT_EQ(second.numero, 0);
    EXPECT_EQ(second.scarichi, 1);
    const auto request = server.requestsAt("/articolo/movimenti").at(0);
    EXPECT_EQ(request.query.queryItemValue("extra"), "true");
    EXPECT_EQ(request.query.queryItemValue("normali"), "false");
}

TEST_F(ArticoliServerReadsTest, MovementOfTheWrongKindFailsTheAnswer) {
    // The first movement is fine and the second has a text as flag. One bad entry rejects the
    // whole answer, so the caller never gets a partial list.
    server.movimenti.insert("00001", QJsonArray{QJsonObject{{"carichi", 1}}, QJsonObject{{"flagExtra", "si"}}});
    const auto answer = waitForTask(ArticoliMovimenti::fetch("00001", false, true));
    EXPECT_FALSE(answer.result);
    EXPECT_TRUE(answer.items.isEmpty());
}
