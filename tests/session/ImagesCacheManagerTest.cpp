/*
 * Follows a picture key to a local file. The key is resolved to a row of Images; a file on disk is
 * used if the version recorded in ImagesCache equals the row's rv, and otherwise the picture is
 * fetched and stored with that version. Tests set up rows, files and server answers, then count
 * requests to tell a kept file from a download. retrieveImage passes failures on, while getFile
 * turns them into no file. Opening and closing the company's parameters creates and drops the
 * shared manager.
 */
#include "session/ImagesCacheManager.h"
#include "core/AppErrors.h"
#include "core/AppPaths.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "models/ImagesCache.h"
#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/TaskOutcome.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Lets a test start a request without waiting for it. The task is taken by value and so lives in
// the coroutine's frame; QCoro keeps that running when the returned task is discarded. The vector
// must outlive it.
QCoro::Task<> collect(QCoro::Task<std::optional<ImageFile>> task,
                      std::vector<std::optional<ImageFile>>* into) {
    into->push_back(co_await std::move(task));
}

class ImagesCacheManagerTest : public ::testing::Test {
protected:
    // Runs once the server, the company and the database exist, and TearDown runs while they still
    // do.
    void SetUp() override { ImagesCacheManager::initialize(); }
    void TearDown() override { ImagesCacheManager::finalize(); }

    // A picture of an article: chiave is the article's code, rv the version of the picture. The
    // main picture has isMain -1.
    void image(qint64 id, const QVariant& rv, const QString& chiave = "00001", int isMain = 0) {
        db.insert("Images",
                  {{"id", id}, {"classe", "ART"}, {"chiave", chiave}, {"isMain", isMain}, {"rv", rv}});
    }
    static std::optional<ImageFile> retrieve(const QString& key) {
        return waitForTask(ImagesCacheManager::current()->retrieveImage(key));
    }
    static QString folder() { return QDir(AppPaths::documentsDir()).filePath("fake erp/images_articoli"); }
    static QString fileOf(const QString& name) { return QDir(folder()).filePath(name); }
    static QByteArray contentOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Writes past the manager, so the file has no recorded version.
    static void writeFile(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(folder());
        QFile file(fileOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    std::size_t downloads(const QString& id) const { return server.requestsAt("/image/" + id).size(); }
    // Size "N" goes with 57.jpg and "S" with 57-small.jpg. Their versions are kept separately.
    std::optional<QString> version(qint64 id, const QString& size) {
        return waitForTask(ImagesCache::readRowVersion(id, size));
    }

    FakeErpServer server;
    ErpTestCompany company{server};
    CompanyDbFixture db;
};
} // namespace

TEST_F(ImagesCacheManagerTest, MissingFileIsFetchedStoredWithItsVersionAndKept) {
    image(57, "v1");
    server.images.insert("57", "jpeg-57");

    const auto file = retrieve("57");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, QFileInfo(fileOf("57.jpg")).absoluteFilePath());
    // A fixed date far ahead: whether a file is outdated is decided by its version and not by
    // time.
    EXPECT_EQ(file->validTill, QDateTime(QDate(2051, 1, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(contentOf(file->path), "jpeg-57");
    EXPECT_EQ(version(57, "N"), "v1");
    EXPECT_EQ(server.requestsAt("/image/57").front().query.queryItemValue("small"), "false");

    EXPECT_EQ(retrieve("57"), file) << "a key that gave a file keeps it";
    // A fresh manager remembers no keys, so this answer has to come from the file and its recorded
    // version. The count below stays at 1.
    ImagesCacheManager::initialize();
    EXPECT_EQ(retrieve("57"), file) << "a file of the current version is not fetched again";
    EXPECT_EQ(downloads("57"), 1u);
}

TEST_F(ImagesCacheManagerTest, MainKeyOfAnArticleResolvesTheSmallFileOfItsMainPicture) {
    image(20, "a", "00123");
    image(21, "b", "00123", -1);
    server.smallImages.insert("21", "small-21");

    // Of rows 20 and 21, the second has isMain -1, so the key leads to 21-small.jpg. The request
    // asks for the small form and version "b" is recorded for size S; N stays empty because the
    // full picture was not fetched.
    const auto file = retrieve("MAIN:00123-small");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, QFileInfo(fileOf("21-small.jpg")).absoluteFilePath());
    EXPECT_EQ(contentOf(file->path), "small-21");
    EXPECT_EQ(version(21, "S"), "b");
    EXPECT_EQ(version(21, "N"), std::nullopt);
    EXPECT_EQ(server.requestsAt("/image/21").front().query.queryItemValue("small"), "true");
}

TEST_F(ImagesCacheManagerTest, OutdatedFileIsFetchedAgainAndItsVersionUpdated) {
    image(57, "v2");
    writeFile("57.jpg", "old picture");
    // The file counts as v1 while its row says v2, which makes it outdated although it exists.
    waitForTask(ImagesCache::store(57, "v1"));
    server.images.insert("57", "new picture");

    const auto file = retrieve("57");
    ASSERT_TRUE(file);
    EXPECT_EQ(contentOf(file->path), "new picture");
    EXPECT_EQ(version(57, "N"), "v2");
    // The recorded version is replaced and no second row is added.
    EXPECT_EQ(db.count("ImagesCache"), 1);
}

TEST_F(ImagesCacheManagerTest, FileWithoutRecordedVersionIsFetchedAgain) {
    image(57, "v1");
    // With no recorded version nothing tells which picture this is, so the existing file is not
    // trusted and is overwritten.
    writeFile("57.jpg", "unknown picture");
    server.images.insert("57", "picture");

    ASSERT_TRUE(retrieve("57"));
    EXPECT_EQ(contentOf(fileOf("57.jpg")), "picture");
    EXPECT_EQ(downloads("57"), 1u);
}

TEST_F(ImagesCacheManagerTest, EmptyAnswerStoresNothingAndIsAskedAgainNextTime) {
    image(57, "v1");
    // An empty body counts as no picture: neither a file nor a version may remain, or the empty
    // result would be kept as current.
    server.images.insert("57", "");

    EXPECT_EQ(retrieve("57"), std::nullopt);
    EXPECT_FALSE(QFile::exists(fileOf("57.jpg")));
    EXPECT_EQ(db.count("ImagesCache"), 0);

    server.images.insert("57", "picture");
    EXPECT_TRUE(retrieve("57"));
    // The same manager asked twice, so it does not remember that a key gave nothing.
    EXPECT_EQ(downloads("57"), 2u);
}

TEST_F(ImagesCacheManagerTest, FailedDownloadReachesTheRequestAndIsTriedAgain) {
    image(57, "v1");

    // The server holds no picture 57, so the request fails.
    const auto failed = waitForOutcome(ImagesCacheManager::current()->retrieveImage("57"));
    EXPECT_TRUE(failed.error);
    EXPECT_EQ(waitForTask(ImagesCacheManager::getFile("57")), std::nullopt) << "views only see no file";

    server.images.insert("57", "picture");
    EXPECT_TRUE(waitForTask(ImagesCacheManager::getFile("57")));
    // One request failed through retrieveImage, one failed through getFile and one succeeded.
    EXPECT_EQ(downloads("57"), 3u);
}

TEST_F(ImagesCacheManagerTest, ConcurrentRequestsForAKeyShareOneDownload) {
    image(57, "v1");
    server.images.insert("57", "picture");
    // Keeps the first download open while the other nine requests start.
    server.delay("/image/57", 200);

    std::vector<std::optional<ImageFile>> files;
    for (int i = 0; i < 10; ++i)
        static_cast<void>(collect(ImagesCacheManager::current()->retrieveImage("57"), &files));
    ASSERT_TRUE(processEventsUntil([&] { return files.size() == 10; }));

    EXPECT_EQ(downloads("57"), 1u);
    for (const auto& file : files)
        EXPECT_EQ(file, files.front());
    // Ten empty results would also be equal to one another.
    EXPECT_TRUE(files.front());
}

TEST_F(ImagesCacheManagerTest, KeysThatNameNoPictureGiveNothingWithoutAsking) {
    image(57, "v1");
    server.images.insert("57", "picture");
    // Picture 57 exists, so a lenient reading of "57abc", "+57" or " 57" would return it. The keys
    // with "../" matter because the number becomes part of a file name. "58" is well formed but
    // has no row.
    for (const QString key :
         {"abc", "57abc", "-57", "+57", " 57", "57/../../x", "../57", "MAIN:00999", "MAIN:00999-small", "58"})
        EXPECT_EQ(retrieve(key), std::nullopt) << key.toStdString();
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(ImagesCacheManagerTest, ArticleWithoutMainPictureIsLookedUpAgainLater) {
    server.images.insert("30", "picture");
    EXPECT_EQ(retrieve("MAIN:00777"), std::nullopt);

    // The article gets its main picture after the first lookup; the earlier miss must not be kept.
    image(30, "v1", "00777", -1);
    const auto file = retrieve("MAIN:00777");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->path, QFileInfo(fileOf("30.jpg")).absoluteFilePath());
}

TEST_F(ImagesCacheManagerTest, WithoutCompanyDatabaseTheRequestFails) {
    OVMDatabase::resetForTests();
    EXPECT_THROW(retrieve("57"), DatabaseInvalidError);
}

TEST_F(ImagesCacheManagerTest, DownloadEndingAfterTheCompanyClosedRecordsNothing) {
    image(57, "v1");
    server.images.insert("57", "picture");
    server.delay("/image/57", 200);

    std::vector<std::optional<ImageFile>> files;
    static_cast<void>(collect(ImagesCacheManager::getFile("57"), &files));
    // Drops the manager during the 200 ms delay. The request still ends, without a file for the
    // caller and without a recorded version.
    ImagesCacheManager::finalize();
    ASSERT_TRUE(processEventsUntil([&] { return files.size() == 1; }));

    EXPECT_EQ(files.front(), std::nullopt);
    EXPECT_EQ(db.count("ImagesCache"), 0);
}

TEST_F(ImagesCacheManagerTest, CompanyParametersOpenAndDropTheCache) {
    // SetUp has already created a manager, which would make the first expectation true without
    // Params::open.
    ImagesCacheManager::finalize();
    QCoro::waitFor(Params::open(std::nullopt));
    EXPECT_TRUE(ImagesCacheManager::current());
    Params::close();
    EXPECT_FALSE(ImagesCacheManager::current());
}

TEST_F(ImagesCacheManagerTest, AnAnswerCutShortStoresNothingAndIsAskedAgainNextTime) {
    image(57, "v1");
    server.route("GET", "/mobile/image/57", [](const FakeErpServer::Request&) {
        FakeErpServer::Response response{200, "jpeg-", "image/jpeg", {}};
        // The header promises 100000 bytes and the body has 5, so the transfer breaks off. The
        // part received must be neither stored nor recorded as v1.
        response.announcedLength = 100000;
        return response;
    });

    EXPECT_TRUE(waitForOutcome(ImagesCacheManager::current()->retrieveImage("57")).error);
    EXPECT_FALSE(QFile::exists(fileOf("57.jpg")));
    EXPECT_EQ(version(57, "N"), std::nullopt);
}
