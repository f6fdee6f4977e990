/*
 * Checks the label rows of the Etichette table: how a row is built from an article, converted to
 * and from column values, listed, searched, marked as printed and deleted. Most tests put rows
 * straight into the table with stored(), call the model and compare what it returns or what the
 * table then holds. The articles come from SetUp, while a stored code may also belong to no
 * article, which decides whether the row is listed and whether it carries an article.
 */
#include "models/Etichette.h"

#include "ArticoliFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "support/WaitForTask.h"

#include <QStringList>

namespace {
class EtichetteTest : public ArticoliFixture {
protected:
    void SetUp() override {
        addIva("22", 22);
        loadParamsWithRights({});
        // The words "vite" and "piana" are in the description of this article and in the
        // structured code of 00003, so one search can match through different fields.
        addArticolo("00001", {{"descrizione", "Vite testa piana"}, {"codStrutturato", "VT-01"}});
        addArticolo("00002", {{"descrizione", "Dado esagonale"}, {"codStrutturato", "DD-02"}});
        addArticolo("00003", {{"descrizione", "Rondella"}, {"codStrutturato", "VITE-PIANA"}});
    }

    // Writes the columns without going through the model. The value for printed is the raw one of
    // the database, where -1 means printed, and the code need not belong to an article. Returns
    // the id of the new row.
    qint64 stored(const QString& codice, double quantita = 1, int printed = 0) {
        return company.insert("Etichette",
                              {{"codiceArticolo", codice}, {"quantita", quantita}, {"printed", printed}});
    }

    // Keeps the order of the rows, so comparing the codes also checks the sorting.
    static QStringList codes(const QList<Etichette>& rows) {
        QStringList result;
        for (const Etichette& row : rows)
            result << row.codiceArticolo;
        return result;
    }

    // The result is dereferenced without a test, so the code must be that of an existing article.
    Articoli articolo(const QString& codice) { return *waitForTask(Articoli::findByCodice(codice)); }
};
} // namespace

TEST_F(EtichetteTest, ARowForAnArticleCountsOneLabelAndIsStoredOnlyWhenSaved) {
    Etichette row = waitForTask(Etichette::fromArticolo(articolo("00001")));

    EXPECT_EQ(row.codiceArticolo, "00001");
    EXPECT_EQ(row.quantita, 1);
    EXPECT_FALSE(row.printed);
    // -1 stands for a row that is not in the database yet. save() below writes the id of the
    // inserted row into this same object.
    EXPECT_EQ(row.id, -1);
    ASSERT_TRUE(row.articolo);
    EXPECT_EQ(row.articolo->descrizione, "Vite testa piana");
    EXPECT_EQ(company.count("Etichette"), 0);

    waitForTask(row.save());

    EXPECT_GT(row.id, 0);
    const auto rows = company.rows("Etichette");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("quantita").toDouble(), 1);
    EXPECT_EQ(rows[0].value("printed").toInt(), 0);
}

TEST_F(EtichetteTest, PrintedIsMinusOneInTheDatabaseAndABooleanInTheClone) {
    // Only -1 reads as printed: 1 and null both give false, so the column must not be read as an
    // ordinary boolean.
    const std::vector<std::pair<QVariant, bool>> cases = {
        {-1, true}, {0, false}, {1, false}, {QVariant(), false}};
    for (const auto& [stored, printed] : cases)
        EXPECT_EQ(Etichette::fromJson({{"printed", stored}}).printed, printed)
            << stored.toString().toStdString();

    Etichette row = waitForTask(Etichette::fromArticolo(articolo("00001")));
    row.printed = true;
    // Without arguments the map holds column values: printed is -1, and the id and the article are
    // left out. The clone made below with (false, true) keeps the boolean and nests the whole
    // article.
    EXPECT_EQ(row.toMap().value("printed"), QVariant(-1));
    EXPECT_FALSE(row.toMap().contains("id"));
    EXPECT_FALSE(row.toMap().contains("articolo"));
    const QVariantMap clone = row.toMap(false, true);
    EXPECT_EQ(clone.value("printed"), QVariant(true));
    EXPECT_EQ(clone.value("articolo").toMap().value("codice").toString(), "00001");

    const Etichette read =
        Etichette::fromJson({{"codiceArticolo", "00002"}, {"quantita", QVariant()}, {"id", 3}});
    // A null quantity becomes 0 and a null id becomes -1. Reading a row sets only the code, and
    // the article stays empty because nothing looks it up here.
    EXPECT_EQ(read.quantita, 0);
    EXPECT_EQ(read.id, 3);
    EXPECT_FALSE(read.articolo);
    EXPECT_EQ(Etichette::fromJson({{"id", QVariant()}}).id, -1);
}

TEST_F(EtichetteTest, CopyingARowAlsoCopiesItsArticle) {
    Etichette source = waitForTask(Etichette::fromArticolo(articolo("00002")));
    source.id = 8;
    source.quantita = 5;
    source.printed = true;
    Etichette target;

    waitForTask(target.copyFrom(source));

    // The id is copied too, so the target stands for the same stored row as the source.
    EXPECT_EQ(target.id, 8);
    EXPECT_EQ(target.codiceArticolo, "00002");
    EXPECT_EQ(target.quantita, 5);
    EXPECT_TRUE(target.printed);
    ASSERT_TRUE(target.articolo);
    EXPECT_EQ(target.articolo->descrizione, "Dado esagonale");
}

TEST_F(EtichetteTest, TheListShowsRowsOfKnownArticlesNewestFirst) {
    stored("00001");
    stored("00404"); // not an article
    stored("00002");
    const qint64 newest = stored("00001", 3);

    const auto provider = Etichette::createProvider();
    const QList<Etichette> rows = firstPage(*provider);

    // Four rows are stored and three are listed, because 00404 belongs to no article. The others
    // come in the reverse order of their insertion, and the two rows for 00001 are not merged.
    EXPECT_EQ(codes(rows), QStringList({"00001", "00002", "00001"}));
    EXPECT_EQ(rows[0].id, newest);
    EXPECT_EQ(rows[0].quantita, 3);
    for (const Etichette& row : rows)
        EXPECT_TRUE(row.articolo);
}

TEST_F(EtichetteTest, EveryWordMustMatchTheSameField) {
    stored("00001");
    stored("00002");
    stored("00003");
    // The search text is split at blanks, case is ignored, and all words have to be found in one
    // field of an article. "vite piana" finds "Vite testa piana" as well as "VITE-PIANA", whereas
    // "vite-piana" is a single word that only the second contains. A blank text filters nothing
    // out. Results come newest first, hence 00003 before 00001.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {"vite piana", {"00003", "00001"}}, // both words in the description, or in the structured code
        {"VT 01", {"00001"}},               // both in the structured code
        {"00003", {"00003"}},               // the code
        {"vite-piana", {"00003"}},          // the structured code of another article
        {"dado vt", {}},                    // one word in each of two fields
        {"  ", {"00003", "00002", "00001"}},
    };
    for (const auto& [search, expected] : cases)
        EXPECT_EQ(codes(waitForTask(Etichette::findModels(search, -1, -1))), expected)
            << search.toStdString();
}

TEST_F(EtichetteTest, FindByIdAndByArticle) {
    const qint64 first = stored("00001", 2, -1);
    stored("00002");
    stored("00001");

    const auto found = waitForTask(Etichette::findById(first));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->printed);
    EXPECT_EQ(found->quantita, 2);
    ASSERT_TRUE(found->articolo);
    // An id that does not exist gives an empty result, not an error.
    EXPECT_FALSE(waitForTask(Etichette::findById(999)));
    EXPECT_EQ(codes(waitForTask(Etichette::findByArticolo("00001"))), QStringList({"00001", "00001"}));
    // A blank code finds no rows, unlike the blank search text above, which finds all of them.
    EXPECT_TRUE(waitForTask(Etichette::findByArticolo("  ")).isEmpty());
}

TEST_F(EtichetteTest, AnUnknownCodeLeavesTheRowWithoutArticleEvenWhenItIsABarcode) {
    // The barcode leads to the existing article 00002. A lookup that also tried barcodes would
    // attach that article to the row, which must not happen.
    company.insert("Barcodes", {{"codiceArticolo", "00002"}, {"barcode", "8000000000006"}});
    const qint64 id = stored("8000000000006");

    const auto found = waitForTask(Etichette::findById(id));

    ASSERT_TRUE(found);
    EXPECT_FALSE(found->articolo);
    EXPECT_EQ(found->codiceArticolo, "8000000000006");
}

TEST_F(EtichetteTest, MarkingPrintedSavesAndAnnouncesOnlyTheRowsNotPrintedYet) {
    stored("00001");
    // This row is printed already, so it must not be announced again.
    stored("00002", 1, -1);
    QList<qint64> announced;
    QObject listener;
    auto subscription = eventbus().listen<ChangedEtichetteEvent>(
        &listener, [&announced](const ChangedEtichetteEvent& event) { announced << event.id; });
    // Newest first: rows[0] is the printed 00002 and rows[1] is 00001, the one that has to change.
    const QList<Etichette> rows = waitForTask(Etichette::findModels(QString(), -1, -1));

    const QList<Etichette> marked = waitForTask(Etichette::markPrinted(rows));

    // The returned list holds rows that all read as printed, including the one that already was.
    for (const Etichette& row : marked)
        EXPECT_TRUE(row.printed);
    for (const QVariantMap& row : company.rows("Etichette"))
        EXPECT_EQ(row.value("printed").toInt(), -1);
    // Wait for the first event, then a little longer, so that a surplus event for the other row
    // would be seen as well.
    processEventsUntil([&] { return !announced.isEmpty(); });
    processEventsFor(std::chrono::milliseconds(20));
    EXPECT_EQ(announced, QList<qint64>({rows[1].id}));
}

TEST_F(EtichetteTest, EmptyingTheListDeletesEveryRow) {
    stored("00001");
    // The list hides this row because its code has no article, yet emptying must delete and count
    // it too.
    stored("00404");

    EXPECT_EQ(waitForTask(Etichette::deleteAll()), 2);
    EXPECT_EQ(company.count("Etichette"), 0);
}

TEST_F(EtichetteTest, TheNumberOfLabelsShowsWithDynamicDecimals) {
    Etichette row;
    // A new row starts from 0 labels, while one built from an article starts from 1. Whole numbers
    // show no decimals.
    EXPECT_EQ(row.formattedQuantita(), "0");
    row.quantita = 12;
    EXPECT_EQ(row.formattedQuantita(), "12");
}
