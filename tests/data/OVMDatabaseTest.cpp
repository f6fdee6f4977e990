/*
 * Exercises OVMDatabase, which keeps one SQLite file per company, through creation, schema
 * upgrade, deletion, closing, choice of folder and files that cannot be written. A typical test
 * prepares the file on disk, calls OVMDatabase::open and inspects the result through dbEx(). The
 * upgrade tests swap the script loader to record, break or forbid scripts, then look at the file's
 * user version, which is 171 after a successful open. The database, the loader and the error
 * handler are reached through static calls and outlive a single test, so the fixture puts them
 * back afterwards.
 */
#include "data/OVMDatabase.h"
#include "core/AppErrors.h"
#include "core/AppPaths.h"
#include "core/ErrorReport.h"
#include "data/DatabaseMigration.h"
#include "data/SqliteConnection.h"
#include "data/SqliteError.h"
#include "support/CompanyDbFixture.h"
#include "support/TestEnvironment.h"
#include "support/UnwritableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
class OVMDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures this fixture, so it must be uninstalled in TearDown before the
        // fixture is destroyed.
        ErrorReport::install({[this](const QString& message) { reported << message; }, {}});
    }
    void TearDown() override {
        OVMDatabase::resetForTests();
        // A test's loader may hold references to that test's locals, such as the list of scripts
        // run, and must not survive it.
        DatabaseMigration::resetScriptLoader();
        ErrorReport::uninstall();
    }

    // Goes straight to SqliteConnection instead of OVMDatabase::open, so no upgrade runs: a test
    // can plant rows in an old file, or look at what a failed upgrade left behind.
    static std::shared_ptr<SqliteConnection> openFile(const QString& name) {
        return SqliteConnection::open(OVMDatabase::databaseFilename(name));
    }
    static bool hasColumn(SqliteConnection& db, const QString& table, const QString& column) {
        return db
            .selectFirst(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"), {table, column})
            .has_value();
    }
    // Makes an empty file in the database folder, which must already exist. A failed ASSERT here
    // leaves only this helper, not the calling test.
    static void touch(const QString& fileName) {
        QFile file(QDir(OVMDatabase::dbPath()).filePath(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Compared as a whole list, so an extra or repeated report fails a test just as a wrong one
    // does.
    QStringList reported;
};
} // namespace

TEST_F(OVMDatabaseTest, NewCompanyGetsItsFileInTheDbFolderAtTheCurrentSchema) {
    ASSERT_TRUE(OVMDatabase::open("acme srl"));

    const QString expected = QDir(AppPaths::executableDir()).filePath("db/acme srl.sqlite");
    EXPECT_EQ(OVMDatabase::databaseFilename("acme srl"), expected);
    EXPECT_TRUE(QFile::exists(expected));
    auto db = OVMDatabase::dbEx();
    EXPECT_EQ(db->userVersion(), 171);
    EXPECT_TRUE(hasColumn(*db, "DocT", "sourceGuid"));
    EXPECT_TRUE(hasColumn(*db, "ParamsLocal", "magazzino"));
    // foreign_keys, temp_store and synchronous belong to the connection and are not stored in the
    // file, so they have to be read through the connection that open() made. For temp_store, 2
    // means temporary tables are kept in memory.
    EXPECT_EQ(db->selectFirst("PRAGMA foreign_keys")->value("foreign_keys"), 1);
    EXPECT_EQ(db->selectFirst("PRAGMA temp_store")->value("temp_store"), 2);
    EXPECT_EQ(db->selectValue("PRAGMA page_size"), 32768) << "set before the first table";
    EXPECT_EQ(db->selectValue("PRAGMA synchronous"), 2) << "FULL";
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(OVMDatabaseTest, AFileOfTheCurrentVersionWithoutTheCatalogueIndexesGetsThem) {
    // Each index is paired with its columns in index order, written the way group_concat joins
    // them.
    const QList<std::pair<QString, QString>> indexes = {{"Articoli_Descrizione", "descrizione,codice"},
                                                        {"ClientiFornitori_FlagCFCodice", "flagCF,codice"}};
    ASSERT_TRUE(OVMDatabase::open("acme"));
    // Dropping an index leaves the user version at 171, so the next opening has no script to run
    // and must restore the indexes by a separate check.
    for (const auto& [name, columns] : indexes)
        OVMDatabase::dbEx()->executeScript("DROP INDEX " + name);
    OVMDatabase::close();

    ASSERT_TRUE(OVMDatabase::open("acme"));

    auto db = OVMDatabase::dbEx();
    EXPECT_EQ(db->userVersion(), 171);
    // Comparing the joined names checks presence and column order together: a missing index gives
    // NULL, and one on codice,descrizione would not match either.
    for (const auto& [name, columns] : indexes)
        EXPECT_EQ(db->selectValue("SELECT group_concat(name) FROM pragma_index_info(?)", {name}), columns)
            << name.toStdString();
}

TEST_F(OVMDatabaseTest, UpgradeRunsTheLaterScriptsAndKeepsTheData) {
    // Starting at 150 leaves scripts 151 to 171 to run, 21 in all.
    CompanyDbFixture::createAtVersion("acme", 150);
    openFile("acme")->execute("INSERT INTO Progressivi (chiave, prog) VALUES ('Documenti@', 7)");
    QList<int> ran;
    // Records each request and still hands back the real script, so the upgrade does its normal
    // work.
    DatabaseMigration::setScriptLoader([&ran](int version) {
        ran << version;
        return DatabaseMigration::resourceScript(version);
    });

    ASSERT_TRUE(OVMDatabase::open("acme"));

    QList<int> expected;
    for (int n = 151; n <= 171; ++n)
        expected << n;
    // List equality proves the order as well as the set: each script is loaded once, ascending,
    // starting just after the file's own version.
    EXPECT_EQ(ran, expected);
    auto db = OVMDatabase::dbEx();
    EXPECT_EQ(db->userVersion(), 171);
    EXPECT_TRUE(hasColumn(*db, "Params", "articoliUMDef"));
    EXPECT_EQ(db->selectFirst("SELECT prog FROM Progressivi")->value("prog"), 7);
}

// Earlier versions stored a customer created on the device still marked new once the server had taken it.
TEST_F(OVMDatabaseTest, ACustomerStoredAsNewByAnEarlierVersionOpensAsStored) {
    // One version behind, so that opening the file still has an upgrade to do.
    CompanyDbFixture::createAtVersion("acme", 170);
    {
        // The inner block drops this connection before OVMDatabase opens the same file.
        auto file = openFile("acme");
        file->insertRow("ClientiFornitori", {{"fullKey", "C90001"},
                                             {"flagCF", "C"},
                                             {"codice", "90001"},
                                             {"ragSociale", "Nuovo Cliente Srl"},
                                             {"flagNew", -1}});
        // A customer that is not new, as a control: its flag must still be 0 afterwards.
        file->insertRow("ClientiFornitori",
                        {{"fullKey", "C00001"}, {"flagCF", "C"}, {"codice", "00001"}, {"flagNew", 0}});
    }

    ASSERT_TRUE(OVMDatabase::open("acme"));

    const auto rows = OVMDatabase::dbEx()->select(
        "SELECT fullKey, ragSociale, flagNew FROM ClientiFornitori ORDER BY fullKey");
    // Sorting by fullKey puts the control C00001 in rows[0] and the formerly new C90001 in
    // rows[1], whose flag has gone from -1 to 0 with its name kept.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("flagNew"), 0);
    EXPECT_EQ(rows[1].value("fullKey"), "C90001");
    EXPECT_EQ(rows[1].value("ragSociale"), "Nuovo Cliente Srl");
    EXPECT_EQ(rows[1].value("flagNew"), 0);
}

TEST_F(OVMDatabaseTest, FailingScriptRollsBackTheWholeUpgradeAndIsReported) {
    CompanyDbFixture::createAtVersion("acme", 150);
    // Script 160 is replaced by two statements, separated by a line holding a slash. The first
    // succeeds and the second names a table that does not exist, so the failure comes halfway
    // through a script and after 151 to 159 have run.
    DatabaseMigration::setScriptLoader([](int version) {
        return version == 160
                   ? QStringLiteral("CREATE TABLE Nuova (a TEXT)\n/\nINSERT INTO Manca VALUES (1)\n/\n")
                   : DatabaseMigration::resourceScript(version);
    });

    EXPECT_THROW(OVMDatabase::open("acme"), SqliteError);

    // The message gives the script that failed and the target, not the version the file started
    // from, which was 150.
    EXPECT_EQ(reported, QStringList{"Upgrade database error from 160 to 171"});
    EXPECT_THROW(OVMDatabase::dbEx(), DatabaseInvalidError);
    // Version 150, no column from an earlier script and no table from the failing one: the upgrade
    // is a single transaction, not one per script.
    auto file = openFile("acme");
    EXPECT_EQ(file->userVersion(), 150);
    EXPECT_FALSE(hasColumn(*file, "Params", "articoliUMDef")); // added by script 157
    EXPECT_FALSE(file->selectFirst("SELECT 1 FROM sqlite_master WHERE name = 'Nuova'").has_value());
}

TEST_F(OVMDatabaseTest, MissingScriptFailsTheCreation) {
    // A throw expression may stand as one branch of the conditional; the lambda's return type then
    // comes from the other branch.
    DatabaseMigration::setScriptLoader([](int version) {
        return version == 3 ? throw std::runtime_error("missing")
                            : DatabaseMigration::resourceScript(version);
    });

    // The loader's exception reaches the caller with its own type, not wrapped in a SqliteError.
    EXPECT_THROW(OVMDatabase::open("acme"), std::runtime_error);

    EXPECT_EQ(reported, QStringList{"Upgrade database error from 3 to 171"});
    auto file = openFile("acme");
    // Version 0 and an empty sqlite_master show that whatever was created before script 3 was
    // undone too.
    EXPECT_EQ(file->userVersion(), 0);
    EXPECT_TRUE(file->select("SELECT name FROM sqlite_master").isEmpty());
}

TEST_F(OVMDatabaseTest, NewerFileOpensUnchangedAndIsMarkedCurrent) {
    CompanyDbFixture::createAtVersion("acme", 171);
    {
        auto file = openFile("acme");
        file->execute("CREATE TABLE DaVersioneFutura (a TEXT)");
        // 175 lies above the program's 171, as if a later version had already upgraded the file;
        // the extra table stands for what that version added.
        file->setUserVersion(175);
    }
    // Any attempt to load a script makes open() throw. The return type is spelled out because a
    // body that only throws would be deduced as void.
    DatabaseMigration::setScriptLoader([](int) -> QString { throw std::runtime_error("no script may run"); });

    ASSERT_TRUE(OVMDatabase::open("acme"));

    auto db = OVMDatabase::dbEx();
    EXPECT_EQ(db->userVersion(), 171);
    EXPECT_TRUE(db->selectFirst("SELECT 1 FROM sqlite_master WHERE name = 'DaVersioneFutura'").has_value());
}

TEST_F(OVMDatabaseTest, DeleteDatabaseRemovesOnlyThatCompanysFiles) {
    ASSERT_TRUE(OVMDatabase::open("acme"));
    // Relies on the folder that open() has just created. The first two files belong to acme and
    // must go. The other three must stay: "acme srl" shares the prefix, and "acmesqlite" would be
    // caught by a pattern in which the dot matches any character.
    touch("acme.sqlite-wal");
    touch("acme.sqlite-journal");
    touch("acme srl.sqlite");
    touch("acmesqlite");
    touch("beta.sqlite");

    OVMDatabase::deleteDatabase("acme");

    // Sorting by name fixes the order, so the remaining files can be compared as one list.
    EXPECT_EQ(QDir(OVMDatabase::dbPath()).entryList(QDir::Files, QDir::Name),
              (QStringList{"acme srl.sqlite", "acmesqlite", "beta.sqlite"}));
}

TEST_F(OVMDatabaseTest, DeleteWithoutTheFolderDoesNothing) {
    OVMDatabase::deleteDatabase("acme");
    // Needs a start without the db folder, and also shows that deleting does not create it.
    EXPECT_FALSE(QDir(OVMDatabase::dbPath()).exists());
}

TEST_F(OVMDatabaseTest, NoDatabaseIsDatabaseInvalidError) {
    try {
        OVMDatabase::dbEx();
        // Without this line a dbEx() that returned normally would let the test pass, since the
        // catch block would be skipped.
        FAIL() << "no error";
    } catch (const DatabaseInvalidError& error) {
        EXPECT_EQ(error.text(), "Dati locali non validi");
    }
    // db() answers null in the same state in which dbEx() throws.
    EXPECT_EQ(OVMDatabase::db(), nullptr);
}

TEST_F(OVMDatabaseTest, ClosedDatabaseIsStillReferencedButRefusesStatements) {
    ASSERT_TRUE(OVMDatabase::open("acme"));
    OVMDatabase::close();

    // close() keeps the connection object, so dbEx() does not throw here as it does when nothing
    // was ever opened; the error comes with the first statement instead.
    auto db = OVMDatabase::dbEx();
    EXPECT_FALSE(db->isOpen());
    EXPECT_THROW(db->select("SELECT 1"), SqliteError);
}

TEST_F(OVMDatabaseTest, OpeningAnotherCompanyClosesThePreviousOne) {
    ASSERT_TRUE(OVMDatabase::open("acme"));
    // Held here so that the first connection can still be examined after OVMDatabase has moved on
    // to the second.
    auto first = OVMDatabase::db();

    ASSERT_TRUE(OVMDatabase::open("beta"));

    EXPECT_FALSE(first->isOpen());
    EXPECT_TRUE(OVMDatabase::db()->fileName().endsWith("beta.sqlite"));
}

TEST_F(OVMDatabaseTest, UnusableFolderGivesDatabaseInvalidError) {
    QFile blocker(OVMDatabase::dbPath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be

    EXPECT_THROW(OVMDatabase::open("acme"), DatabaseInvalidError);
}

TEST_F(OVMDatabaseTest, AProgramFolderThatCannotBeWrittenKeepsTheDatabasesInTheUsersDataFolder) {
    EXPECT_EQ(OVMDatabase::dbPath(), QDir(AppPaths::executableDir()).filePath("db")) << "a portable install";

    // A system-wide install: nothing can be created in the program's folder.
    const QString root = QDir(testRoot()).filePath("system-wide");
    QDir().mkpath(root);
    // A plain file takes the place of the program folder. Nothing can be created beneath a file,
    // whoever runs the test, whereas a folder's permissions would not stop root.
    QFile programFolder(QDir(root).filePath("bin"));
    ASSERT_TRUE(programFolder.open(QIODevice::WriteOnly));
    programFolder.close();
    AppPaths::setRootForTests(root);

    EXPECT_EQ(OVMDatabase::dbPath(), QDir(AppPaths::appDataDir()).filePath("db"));
    ASSERT_TRUE(OVMDatabase::open("acme"));
    EXPECT_TRUE(QFile::exists(QDir(AppPaths::appDataDir()).filePath("db/acme.sqlite")));
}

// A company whose database file cannot be written opens to be read, and says why it cannot be written:
// the file, by its name.
TEST_F(OVMDatabaseTest, AFileThatCannotBeWrittenOpensToBeReadAndSaysWhy) {
    ASSERT_TRUE(OVMDatabase::open("acme srl"));
    OVMDatabase::dbEx()->execute("INSERT INTO Magazzini (codice, descrizione) VALUES ('01', 'Sede')");
    // Closed first, so that the row is stored and no connection holds the file when it is made
    // unwritable.
    OVMDatabase::close();
    const QString file = OVMDatabase::databaseFilename("acme srl");
    UnwritableFile unwritable(file);
    // Not every environment lets a file be made unwritable; the test is then skipped with the
    // reason instead of failing.
    if (!unwritable.made())
        GTEST_SKIP() << unwritable.why().toStdString();

    // Opening succeeds although writing is impossible; the obstacle is told by writeRefusal(), not
    // by a false result or an exception.
    ASSERT_TRUE(OVMDatabase::open("acme srl"));
    EXPECT_EQ(OVMDatabase::dbEx()->selectValue("SELECT descrizione FROM Magazzini"), "Sede");
    const std::optional<QString> refusal = OVMDatabase::writeRefusal();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(
        refusal->startsWith("I dati dell'azienda non possono essere scritti: il file del database \""))
        << refusal->toStdString();
    EXPECT_TRUE(refusal->contains(QDir::toNativeSeparators(file) + "\" è in sola lettura"))
        << refusal->toStdString();
    // A failed retry returns false and leaves the company open for reading.
    EXPECT_FALSE(OVMDatabase::retryWriting()) << "the file still cannot be written";

    unwritable.release();
    // The company is not opened again in between: a successful retry is enough to clear the
    // refusal and let the UPDATE below through.
    EXPECT_TRUE(OVMDatabase::retryWriting());
    EXPECT_FALSE(OVMDatabase::writeRefusal());
    OVMDatabase::dbEx()->execute("UPDATE Magazzini SET descrizione = 'Sede centrale'");
    EXPECT_EQ(OVMDatabase::dbEx()->selectValue("SELECT descrizione FROM Magazzini"), "Sede centrale");
}

// SQLite makes its log and its log's index with the database file's permissions: an opening while the
// file was read-only leaves them read-only. Once the file can be written again, so can they, and the
// company writes.
TEST_F(OVMDatabaseTest, CompanionFilesLeftReadOnlyByAnEarlierOpeningAreMadeWritableAgain) {
    if (!UnwritableFile::permissionsStopWrites())
        GTEST_SKIP()
            << "running as root, whom permissions do not stop: a companion file left read-only keeps "
               "nothing from being written (the next test has one that root cannot write)";
    ASSERT_TRUE(OVMDatabase::open("acme srl"));
    OVMDatabase::close();
    const QString file = OVMDatabase::databaseFilename("acme srl");
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    for (const QString suffix : {"-wal", "-shm"}) {
        QFile companion(file + suffix);
        // Both companions are created empty, so they hold no pages to recover; only their
        // permissions matter to the test.
        ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
        companion.close();
        ASSERT_TRUE(QFile::setPermissions(file + suffix, readOnly));
    }

    ASSERT_TRUE(OVMDatabase::open("acme srl"));
    // The message is evaluated only when the check fails, that is when there is a refusal to
    // dereference.
    EXPECT_FALSE(OVMDatabase::writeRefusal()) << OVMDatabase::writeRefusal()->toStdString();
    OVMDatabase::dbEx()->execute("INSERT INTO Magazzini (codice, descrizione) VALUES ('01', 'Sede')");
    EXPECT_EQ(OVMDatabase::dbEx()->selectValue("SELECT COUNT(*) FROM Magazzini"), 1);
    // Checked while the database is open, because SQLite normally removes both files when the last
    // connection closes; a missing file would report no permissions and fail.
    for (const QString suffix : {"-wal", "-shm"})
        EXPECT_TRUE(QFile::permissions(file + suffix) & QFileDevice::WriteOwner) << suffix.toStdString();
}

// A companion file that cannot be written is named as the reason; once it can, the company writes.
TEST_F(OVMDatabaseTest, ACompanionFileThatCannotBeWrittenIsNamed) {
    // The reverse of the previous test's condition, so on a given run one of the two is skipped.
    if (UnwritableFile::permissionsStopWrites())
        GTEST_SKIP()
            << "a companion file of this user's that its permissions keep read-only is made writable "
               "again at the opening (the previous test); only root's immutable attribute keeps one "
               "unwritable";
    ASSERT_TRUE(OVMDatabase::open("acme srl"));
    OVMDatabase::close();
    const QString shm = OVMDatabase::databaseFilename("acme srl") + "-shm";
    QFile companion(shm);
    ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
    companion.close();
    // Only the -shm file is blocked. The database file itself stays writable, so the refusal has
    // to name the companion.
    UnwritableFile unwritable(shm);
    if (!unwritable.made())
        GTEST_SKIP() << unwritable.why().toStdString();

    ASSERT_TRUE(OVMDatabase::open("acme srl"));
    const std::optional<QString> refusal = OVMDatabase::writeRefusal();
    ASSERT_TRUE(refusal.has_value());
    EXPECT_TRUE(refusal->contains("il file \"" + QDir::toNativeSeparators(shm) +
                                  "\", che accompagna il database, è in sola lettura"))
        << refusal->toStdString();

    unwritable.release();
    // As with the database file, a retry suffices once the obstacle is gone, and the INSERT proves
    // that writing really works.
    EXPECT_TRUE(OVMDatabase::retryWriting());
    OVMDatabase::dbEx()->execute("INSERT INTO Magazzini (codice, descrizione) VALUES ('01', 'Sede')");
    EXPECT_EQ(OVMDatabase::dbEx()->selectValue("SELECT COUNT(*) FROM Magazzini"), 1);
}
