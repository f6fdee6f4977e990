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

    QList<QVariantMap> read;
    std::optional<SqliteRowValues> values;
    db->selectEach(sql, {}, [&](const SqliteStatement& row) {
        if (!values)
            values.emplace(row);
        QVariantMap map;
        for (const QString& name : names)
            if (values->contains(name))
                map.insert(name, values->value(name));
        EXPECT_FALSE(values->value("missing").isValid());
        EXPECT_EQ(JsonExtension(*values).toNStr("b"), JsonExtension(maps.at(read.size())).toNStr("b"));
        read << map;
    });

    EXPECT_EQ(read, maps);
    EXPECT_EQ(read.at(0).value("a"), "x");
    EXPECT_TRUE(read.at(0).value("c").isNull());
}
