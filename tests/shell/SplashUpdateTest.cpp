/*
 * Starts the whole app against a fake cloud and follows the update check, once without a newer
 * build and once with a download that is cancelled. Both runs must reach the company page with the
 * update's files gone. The cloud is configured before the app exists and, being declared first,
 * outlives it.
 */
#include "DialogDriver.h"
#include "api/CloudApi.h"
#include "core/AppPaths.h"
#include "shell/OVMApp.h"
#include "support/FakeCloud.h"
#include "support/TestEnvironment.h"
#include "widgets/DownloadProgressDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
class SplashUpdateTest : public ::testing::Test {
protected:
    void TearDown() override { CloudApi::finalize(); }

    static bool reachesCompanyPage(const OVMApp& app) {
        return processEventsUntil([&app] { return app.currentRoute() == QStringLiteral("/company_select"); },
                                  std::chrono::seconds(10));
    }

    // Creates an empty file. A failed assertion leaves only this helper, and the calling test goes
    // on.
    static void touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

DownloadProgressDialog* shownDownloadDialog() {
    return DialogDriver::visible<DownloadProgressDialog>();
}
} // namespace

TEST_F(SplashUpdateTest, WithoutANewerBuildTheLeftOversOfTheLastUpdateGo) {
    FakeCloud cloud;
    cloud.configureClient();
    const QDir executableDir(AppPaths::executableDir());
    touch(executableDir.filePath(QStringLiteral("_updated")));
    touch(executableDir.filePath(QStringLiteral("orvane.dll.deleteme")));

    OVMApp app;
    app.show();
    ASSERT_TRUE(reachesCompanyPage(app));
    EXPECT_FALSE(executableDir.exists(QStringLiteral("_updated")));
    EXPECT_FALSE(executableDir.exists(QStringLiteral("orvane.dll.deleteme")));
}

TEST_F(SplashUpdateTest, CancellingTheDownloadLeadsToTheCompanyPage) {
    FakeCloud cloud;
    cloud.configureClient();
    cloud.updatesData = 5;
    // Half a mebibyte, served slowly, keeps the download running long enough for the dialog to be
    // found and its button clicked.
    cloud.archive = QByteArray(512 * 1024, 'z');
    cloud.slowDownload = true;

    OVMApp app;
    app.show();
    ASSERT_TRUE(
        processEventsUntil([] { return shownDownloadDialog() != nullptr; }, std::chrono::seconds(10)));
    // Takes the first push button found in the dialog, which relies on that being the one that
    // cancels.
    auto* cancel = shownDownloadDialog()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();

    ASSERT_TRUE(reachesCompanyPage(app));
    EXPECT_FALSE(QFile::exists(CloudApi::updateArchivePath()));
}
