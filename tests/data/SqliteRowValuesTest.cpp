/*
 * Reads the rows of a query through one SqliteRowValues object and compares them with the maps
 * that select gives for the same SQL. The object is built on the first row that selectEach hands
 * over and then kept, so it has to follow the statement from row to row instead of holding the
 * first row's values. Both tests order by rowid, which lets the n-th row be checked against the
 * n-th map.
 */
#include "data/SqliteRowValues.h"
#include "core/JsonExtension.h"
#include "data/SqliteConnection.h"
#include "data/SqliteStatement.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(SqliteRowValuesTest, ReadsEachRowByNameAsItsMapWould) {
    const auto db = SqliteConnection::open(QDir(testRoot()).filePath("rows.sqlite"));
    db->executeScript("CREATE TABLE T (a INTEGER, b TEXT, c REAL); "
                      "INSERT INTO T VALUES (1, 'uno', NULL); INSERT INTO T VALUES (2, NULL, 2.5)");
    // A repeated name keeps its last column, as a row map does.
    const QString sql = "SELECT a, b, c, 'x' AS a FROM T ORDER BY rowid";
    const QList<QVariantMap> maps = db->select(sql);
    const QStringList names = {"a", "b", "c", "missing"};

    // The rows read so far. Its size is also the index of the current row, because the map is
    // appended as the last step of the callback.
    QList<QVariantMap> read;
    std::optional<SqliteRowValues> values;
    db->selectEach(sql, {}, [&](const SqliteStatement& row) {
        // Built once, on the first row. Building it anew on each row would hide a mistake in
        // carrying column positions over to the next row.
        if (!values)
            values.emplace(row);
        QVariantMap map;
        // Only names that exist go into the map. Inserting "missing" with an invalid value would
        // add a key the expected maps lack, and the comparison at the end would fail.
        for (const QString& name : names)
            if (values->contains(name))
                map.insert(name, values->value(name));
        EXPECT_FALSE(values->value("missing").isValid());
        EXPECT_EQ(JsonExtension(*values).toNStr("b"), JsonExtension(maps.at(read.size())).toNStr("b"));
        read << map;
    });

    EXPECT_EQ(read, maps);
    // The query yields two columns named "a", 1 and 'x' in the first row, and the later one wins.
    EXPECT_EQ(read.at(0).value("a"), "x");
    // A NULL column is still contained, with a null value, unlike a name that is not in the query
    // at all.
    EXPECT_TRUE(read.at(0).value("c").isNull());
}

// Rows are read name by name, mostly in one order; a reader that asks in another order, skips names or
// asks for missing ones must still get each name's own column.
TEST(SqliteRowValuesTest, AnyOrderOfNamesGivesEachNamesColumn) {
    const auto db = SqliteConnection::open(QDir(testRoot()).filePath("order.sqlite"));
    db->executeScript("CREATE TABLE T (a INTEGER, b TEXT, c REAL, d TEXT); "
                      "INSERT INTO T VALUES (1, 'b1', 1.5, 'd1'); INSERT INTO T VALUES (2, 'b2', 2.5, 'd2'); "
                      "INSERT INTO T VALUES (3, 'b3', 3.5, 'd3'); INSERT INTO T VALUES (4, 'b4', 4.5, 'd4'); "
                      "INSERT INTO T VALUES (5, 'b5', 5.5, 'd5')");
    const QString sql = "SELECT a, b, c, d, b AS e FROM T ORDER BY rowid";
    const QList<QVariantMap> maps = db->select(sql);
    // One order of names for each of the five rows. The first two are the column order, the third
    // runs backwards with an unknown "x" and "a" asked twice, the fourth skips "d" and asks for
    // unknown names between known ones, and the fifth starts at the last column. "e" is a second
    // name for column b.
    const QList<QStringList> orders = {
        {"a", "b", "c", "d", "e"},      {"a", "b", "c", "d", "e"}, {"d", "c", "x", "b", "a", "a"},
        {"a", "x", "b", "y", "e", "c"}, {"e", "e", "b", "a", "d"},
    };
    int at = 0;
    std::optional<SqliteRowValues> values;
    db->selectEach(sql, {}, [&](const SqliteStatement& row) {
        if (!values)
            values.emplace(row);
        for (const QString& name : orders.at(at)) {
            EXPECT_EQ(values->contains(name), maps.at(at).contains(name)) << at << " " << name.toStdString();
            // For an unknown name the map gives an invalid QVariant, so the row values must give
            // one too.
            EXPECT_EQ(values->value(name), maps.at(at).value(name)) << at << " " << name.toStdString();
        }
        ++at;
    });
    // Shows that the callback ran for each of the five rows; with no rows the checks inside it
    // would pass unnoticed.
    EXPECT_EQ(at, 5);
}
