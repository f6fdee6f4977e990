/*
 * Tests the three steps of an upgrade: fetching the archive, starting the updater on it and
 * clearing what an upgrade leaves behind. The download tests share a fixture with a scripted cloud
 * and a view that records dialogs and toasts, and they check the result of the call against the
 * file on disk. The install test puts a small shell script in the updater's place, which reports
 * how it was called. The clean tests fill the executable's directory with files and links and look
 * at what remains.
 */
#include "session/AppUpgrade.h"
#include "api/CloudApi.h"
#include "core/AppPaths.h"
#include "core/Globals.h"
#include "support/FakeCloud.h"
#include "support/ScriptedViewContext.h"
#include "support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The letters A to Z in turn, with A again at byte 26: a lost or doubled byte shifts all that
// follow and shows in the comparison.
QByteArray archiveOf(int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char('A' + i % 26));
    return bytes;
}

class AppUpgradeDownloadTest : public ::testing::Test {
protected:
    // The build number set here ends the path of the download request, and the client is pointed
    // at the scripted cloud before CloudApi starts.
    void SetUp() override {
        globals().resetForTests();
        globals().deviceId = "DEV-0001";
        globals().buildNumber = "412";
        cloud.archive = archiveOf(64 * 1024);
        cloud.updatesData = 1;
        cloud.configureClient();
        CloudApi::initialize();
    }
    void TearDown() override {
        CloudApi::finalize();
        globals().resetForTests();
    }

    std::optional<QString> download() { return QCoro::waitFor(AppUpgrade::download(view)); }

    FakeCloud cloud;
    ScriptedViewContext view;
};
} // namespace

// An older archive already lies at the target path, so the test passes only if the download
// replaces its content. The progress must never fall and must end at exactly 1.
TEST_F(AppUpgradeDownloadTest, DownloadsTheArchiveBehindAProgressDialog) {
    writeFile(CloudApi::updateArchivePath(), "an older archive");

    const auto archive = download();

    ASSERT_EQ(archive, CloudApi::updateArchivePath());
    EXPECT_EQ(readFile(*archive), cloud.archive);
    ASSERT_EQ(view.progressDialogs.size(), 1u);
    const auto& dialog = *view.progressDialogs[0];
    EXPECT_EQ(dialog.title, "Download aggiornamento");
    EXPECT_EQ(dialog.buttonCaption, "ANNULLA");
    EXPECT_FALSE(dialog.open);
    ASSERT_FALSE(dialog.progress.empty());
    EXPECT_DOUBLE_EQ(dialog.progress.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(dialog.progress.begin(), dialog.progress.end()));
    EXPECT_TRUE(view.toasts.empty());
    EXPECT_EQ(cloud.requestsTo("/api2/updates/download/orvanemobile/412").size(), 1u);
}

// Without a total length no fraction can be worked out, so each value reported is 0 while the
// archive still arrives whole.
TEST_F(AppUpgradeDownloadTest, WithoutALengthTheProgressStaysAtZero) {
    cloud.downloadWithoutLength = true;
    cloud.slowDownload = true;

    const auto archive = download();

    ASSERT_TRUE(archive.has_value());
    EXPECT_EQ(readFile(*archive), cloud.archive);
    const auto& progress = view.progressDialogs[0]->progress;
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [](double value) { return value == 0.0; }));
}

// The button is pressed at a progress of 0.01, about 655 of the 65536 bytes, and the slow download
// leaves time for the press to take effect before the end.
TEST_F(AppUpgradeDownloadTest, CancellingLeavesNoArchiveAndNoToast) {
    cloud.slowDownload = true;
    view.pressProgressButtonAt = 0.01;

    const auto archive = download();

    EXPECT_FALSE(archive.has_value());
    EXPECT_TRUE(view.progressDialogs[0]->buttonPressed);
    EXPECT_FALSE(view.progressDialogs[0]->open);
    EXPECT_LT(view.progressDialogs[0]->progress.back(), 1.0) << "the download was cut short";
    EXPECT_FALSE(QFileInfo::exists(CloudApi::updateArchivePath()));
    EXPECT_TRUE(view.toasts.empty());
}

TEST_F(AppUpgradeDownloadTest, AFailedDownloadShowsAPlainToastAndLeavesNoArchive) {
    cloud.injectFault("/api2/updates/download", {TestHttpPeer::Fault::Kind::Status, 0, 500, false});

    EXPECT_FALSE(download().has_value());

    ASSERT_EQ(view.toasts.size(), 1u);
    EXPECT_EQ(view.toasts[0].text, "Si è verificato un errore durante il download degli aggiornamenti");
    EXPECT_EQ(view.toasts[0].kind, ViewContext::ToastKind::Plain);
    EXPECT_FALSE(view.progressDialogs[0]->open);
    EXPECT_FALSE(QFileInfo::exists(CloudApi::updateArchivePath()));
}

// The checksum comes with the update answer, so checkForUpdates() has to run after archiveSha256
// is set and before the download. The right digest is given in upper case, which shows that case
// does not matter. The second case runs with the archive of the first still on disk, and that file
// must be gone too.
TEST_F(AppUpgradeDownloadTest, TheArchiveMustMatchTheChecksumOfTheUpdateAnswer) {
    const QString good = QCryptographicHash::hash(cloud.archive, QCryptographicHash::Sha256).toHex();
    struct Case {
        QString sha256;
        bool accepted;
    };
    for (const auto& c : {Case{good.toUpper(), true}, Case{QString(64, QChar('0')), false}}) {
        cloud.archiveSha256 = c.sha256;
        ASSERT_TRUE(QCoro::waitFor(CloudApi::checkForUpdates()));
        view.toasts.clear();

        const auto archive = download();

        EXPECT_EQ(archive.has_value(), c.accepted) << c.sha256.toStdString();
        EXPECT_EQ(QFileInfo::exists(CloudApi::updateArchivePath()), c.accepted);
        EXPECT_EQ(view.toasts.size(), c.accepted ? 0u : 1u);
    }
}

TEST(AppUpgradeInstall, StartsTheUpdaterOnTheArchiveAndExitsOneSecondLater) {
    const QString binDir = AppPaths::executableDir();
    const QString report = QDir(testRoot()).filePath("updater-report.txt");
    const QString updater = QDir(binDir).filePath("updater.exe");
    // The script writes its working directory, the number of its arguments and then each argument
    // on a line of its own.
    writeFile(updater, "#!/bin/sh\n{ pwd -P; echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" +
                           report.toUtf8() + "'\n");
    QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString archive = QDir(AppPaths::tempDir()).filePath("update orvane; rm -rf x.zip");
    std::optional<int> exitCode;
    QElapsedTimer sinceStart;
    qint64 exitedAfterMs = 0;
    // Takes the place of the real exit, which would end the test run, and notes the code and the
    // time elapsed.
    AppUpgrade::setExitHandler([&](int code) {
        exitCode = code;
        exitedAfterMs = sinceStart.elapsed();
    });
    ScriptedViewContext view;

    sinceStart.start();
    auto install = AppUpgrade::install(view, archive);
    ASSERT_TRUE(processEventsUntil([&] { return exitCode.has_value(); }));
    AppUpgrade::setExitHandler({});

    EXPECT_EQ(*exitCode, 0);
    // The bound lies below the full second because a Qt timer may fire a little early.
    EXPECT_GE(exitedAfterMs, 900) << "the updater gets a second before the application ends";
    EXPECT_EQ(view.waitingTexts, QStringList{"Installazione aggiornamento"});
    // The updater is a process of its own and may write its report after the exit handler has run.
    ASSERT_TRUE(processEventsUntil([&] { return QFileInfo(report).size() > 0; }));
    const QStringList lines = QString::fromUtf8(readFile(report)).split('\n', Qt::SkipEmptyParts);
    // The archive's name holds spaces and a semicolon; a count of 1 shows that the path arrived as
    // a single argument.
    EXPECT_EQ(lines, (QStringList{QDir(binDir).canonicalPath(), "1", archive}));
}

// The ending of the name decides: top.deleteme goes, and dir.deleteme goes with all it holds,
// while a/deleteme and a/keep.deleteme.txt do not end in .deleteme and stay.
TEST(AppUpgradeClean, WithTheMarkerRemovesLeftoversAtAnyDepthThenTheMarker) {
    const QDir bin(AppPaths::executableDir());
    const QDir outside(QDir(testRoot()).filePath("outside"));
    const QStringList removed = {"a/b/old.dll.deleteme", "top.deleteme", "dir.deleteme/inner.txt",
                                 ".hidden.deleteme"};
    const QStringList kept = {"a/b/new.dll", "a/keep.deleteme.txt", "a/deleteme", "orvane-mobile"};
    for (const QString& path : removed + kept)
        writeFile(bin.filePath(path));
    writeFile(outside.filePath("far.deleteme"));
    writeFile(outside.filePath("target.txt"));
    writeFile(bin.filePath("_updated"), "");
    // Two links lead to a directory outside, one of them within a directory that is removed, and a
    // third bears the ending itself. The links may go, but what they point to must stay.
    ASSERT_TRUE(QFile::link(outside.absolutePath(), bin.filePath("a/link-out")));
    ASSERT_TRUE(QFile::link(outside.absolutePath(), bin.filePath("dir.deleteme/link-out")));
    ASSERT_TRUE(QFile::link(outside.filePath("target.txt"), bin.filePath("a/file-link.deleteme")));

    AppUpgrade::clean();

    for (const QString& path : removed)
        EXPECT_FALSE(QFileInfo::exists(bin.filePath(path))) << path.toStdString();
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(bin.filePath(path))) << path.toStdString();
    EXPECT_FALSE(QFileInfo::exists(bin.filePath("dir.deleteme")));
    // isSymLink() asks about the link itself, while exists() would follow it to its target.
    EXPECT_FALSE(QFileInfo(bin.filePath("a/file-link.deleteme")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("far.deleteme")))
        << "links out of the directory are not followed";
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("target.txt")));
    EXPECT_FALSE(QFileInfo::exists(bin.filePath("_updated")));
}

// The same names that go when the marker is there stay without it, so the marker alone allows the
// removal.
TEST(AppUpgradeClean, WithoutTheMarkerNothingIsRemoved) {
    const QDir bin(AppPaths::executableDir());
    writeFile(bin.filePath("a/b/old.dll.deleteme"));
    writeFile(bin.filePath("top.deleteme"));

    AppUpgrade::clean();

    EXPECT_TRUE(QFileInfo::exists(bin.filePath("a/b/old.dll.deleteme")));
    EXPECT_TRUE(QFileInfo::exists(bin.filePath("top.deleteme")));
}
