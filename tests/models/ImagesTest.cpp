/*
 * Checks the picture records of Images and the versions that ImagesCache notes for the files on
 * the device. The helpers image() and cached() insert rows into the two tables, and the tests read
 * them back through the models. The version text rv ties the tables together: a picture has to be
 * fetched when the normal or the small size has no cached row or one with another version. The
 * last test takes the database away and expects an error from the calls.
 */
#include "models/Images.h"
#include "core/AppErrors.h"
#include "data/OVMDatabase.h"
#include "models/ImagesCache.h"
#include "support/CompanyDbFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <gtest/gtest.h>

namespace {
class ImagesTest : public ::testing::Test {
protected:
    // isMain takes the database value, where -1 means main. rv is a QVariant so that a test can
    // store a picture without a version.
    void image(qint64 id, const QVariant& rv, const QString& chiave = "00001", int isMain = 0,
               const QString& classe = "ART") {
        company.insert("Images",
                       {{"id", id}, {"classe", classe}, {"chiave", chiave}, {"isMain", isMain}, {"rv", rv}});
    }
    // One row for each size of a picture: "N" is the normal file and "S" the small one.
    void cached(qint64 id, const QString& imageType, const QVariant& rv) {
        company.insert("ImagesCache", {{"id", id}, {"imageType", imageType}, {"rv", rv}});
    }
    // A picture without an id shows as -1 in the list instead of being dropped, so the comparison
    // would reveal it.
    static QList<qint64> ids(const QList<Images>& images) {
        QList<qint64> result;
        for (const Images& image : images)
            result << image.id.value_or(-1);
        return result;
    }

    CompanyDbFixture company;
};
} // namespace

TEST_F(ImagesTest, MainPictureOfAnArticleAmongItsPictures) {
    image(10, "a", "00123");
    image(11, "b", "00123", -1);
    image(12, "c", "00124", -1);
    // Same key and also marked as main, but of another class, so it must count neither as main
    // picture nor among those of the article.
    image(13, "d", "00123", -1, "CAT");

    const auto main = waitForTask(Images::findMainByArticolo("00123"));
    ASSERT_TRUE(main);
    EXPECT_EQ(main->id, 11);
    EXPECT_TRUE(main->isMain);
    EXPECT_EQ(main->rv, "b");
    QList<qint64> all = ids(waitForTask(Images::findByArticolo("00123")));
    // Sorted here because the order of the pictures is not part of the check.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (QList<qint64>{10, 11}));
    EXPECT_FALSE(waitForTask(Images::findMainByArticolo("00999")));
    EXPECT_TRUE(waitForTask(Images::findByArticolo("00999")).isEmpty());
}

TEST_F(ImagesTest, RowReadingRules) {
    // An id that is not a number leaves the field empty. An index of 0 or a missing one becomes 1,
    // while 3 is kept.
    const Images read = Images::fromJson({{"id", "x"}, {"isMain", -1}, {"indice", 0}, {"rv", "r1"}});
    EXPECT_FALSE(read.id);
    EXPECT_TRUE(read.isMain);
    EXPECT_EQ(read.indice, 1);
    EXPECT_EQ(Images::fromJson({{"indice", 3}}).indice, 3);
    EXPECT_EQ(Images::fromJson({}).indice, 1);
    EXPECT_EQ(read.toMap().value("isMain"), -1);
    EXPECT_EQ(Images::fromJson({{"isMain", 0}}).toMap().value("isMain"), 0);
}

TEST_F(ImagesTest, SavingInsertsANewPictureAndUpdatesAKnownOne) {
    Images uploaded = Images::fromJson({{"id", 7}, {"classe", "ART"}, {"chiave", "00001"}, {"rv", "v1"}});
    waitForTask(uploaded.save());
    // The id was already set before the first save, so having an id does not make a picture known:
    // what counts is whether its row exists.
    uploaded.rv = "v2";
    uploaded.isMain = true;
    waitForTask(uploaded.save());

    const auto rows = company.rows("Images");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("rv"), "v2");
    EXPECT_EQ(rows[0].value("isMain"), -1);
}

// Each picture whose normal or small file is missing or outdated is listed once, so that one pass
// fetches both of its sizes once.
TEST_F(ImagesTest, PicturesToDownloadAreThoseWithAMissingOrOutdatedSize) {
    image(1, "a"); // nothing on the device
    image(2, "b");
    cached(2, "N", "b");
    cached(2, "S", "b"); // up to date
    image(3, "c");
    cached(3, "N", "c");
    cached(3, "S", "old"); // small outdated
    image(4, "d");
    cached(4, "N", "old");
    cached(4, "S", "older"); // both outdated: still once
    image(5, "e");
    cached(5, "N", "e");  // small never fetched
    image(6, QVariant()); // no version, nothing on the device
    image(7, QVariant());
    // With no version on the server there is nothing to compare, so the "x" of the small size
    // below is not outdated. Only a missing size makes such a picture due, as for 6.
    cached(7, "N", QVariant());
    cached(7, "S", "x"); // no version, both sizes there
    image(8, "h");
    cached(8, "S", "h");  // normal never fetched
    cached(99, "N", "z"); // a picture no longer on the server

    // The search starts from the pictures, so the leftover cached row 99 gives nothing, and 4
    // appears once although both of its sizes are outdated.
    EXPECT_EQ(ids(waitForTask(Images::findNeedToBeDownloaded())), (QList<qint64>{1, 3, 4, 5, 6, 8}));
}

TEST_F(ImagesTest, StoringAVersionReplacesTheOneOfTheSameSize) {
    // Without a size the version is stored for "N", so the third call replaces this row and leaves
    // the small one alone: three calls, two rows.
    waitForTask(ImagesCache::store(5, "v1"));
    waitForTask(ImagesCache::store(5, "s1", "S"));
    waitForTask(ImagesCache::store(5, "v2"));

    EXPECT_EQ(company.count("ImagesCache"), 2);
    EXPECT_EQ(waitForTask(ImagesCache::readRowVersion(5, "N")), "v2");
    EXPECT_EQ(waitForTask(ImagesCache::readRowVersion(5, "S")), "s1");
    EXPECT_EQ(waitForTask(ImagesCache::readRowVersion(6, "N")), std::nullopt);
}

TEST_F(ImagesTest, WithoutACompanyDatabaseEveryOperationFails) {
    // Drops the database that the fixture opened. The calls must then throw instead of giving an
    // empty result, which would look like a company without pictures.
    OVMDatabase::resetForTests();
    EXPECT_THROW(waitForTask(Images::findById(1)), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(Images::findMainByArticolo("00001")), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(Images::findNeedToBeDownloaded()), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(ImagesCache::store(1, "v")), DatabaseInvalidError);
    EXPECT_THROW(waitForTask(ImagesCache::readRowVersion(1, "N")), DatabaseInvalidError);
}
