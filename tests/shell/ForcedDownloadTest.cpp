/*
 * Opens a company that has no local database yet, which forces a download from a fake server. Each
 * test first decides what "/db/get" answers: a database with this device's parameters, one with
 * another device's, or status 500. It then adds the company through the dialog, taps its row and
 * waits for a route, a toast or the end of the busy state. The device id set in SetUp has to match
 * a uniqueId in the served Params rows for the tap to lead on to the PIN page.
 */
#include "CompanyPageFixture.h"
#include "DialogDriver.h"

#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "session/DatabaseUpdater.h"
#include "shell/AddNewItem.h"
#include "shell/CompanyDialogWidget.h"
#include "shell/CompanyListWidget.h"
#include "shell/EntryItem.h"
#include "shell/PinPage.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/FakeErpServer.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"
#include "widgets/KeyPad.h"
#include "widgets/WaitingDialog.h"

#include <QDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// The company database the server sends: its parameters rows are for the given devices.
QByteArray serverDatabase(const QStringList& devices) {
    ServerDatabaseBuilder builder(QDir(testRoot()).filePath(QStringLiteral("server.sqlite")));
    builder.generate({.articoli = 5, .listini = 1, .magazzini = 1, .clientiFornitori = 2});
    // A list without this device's id still gives a readable database, just one with no parameters
    // for it. The PIN 2468 is the one tapped in the first test.
    for (const QString& device : devices)
        builder.insert(QStringLiteral("Params"),
                       {{"uniqueId", device}, {"pin", "2468"}, {"permissions", "{}"}, {"syncVersion", 7}});
    return builder.gzipped();
}

class ForcedDownloadTest : public ::testing::Test, protected CompanyPageFixture {
protected:
    void SetUp() override {
        // Set before the page shows. This stands in SetUp because ASSERT_TRUE cannot be used in a
        // constructor.
        ASSERT_TRUE(PrefManager::_changeDeviceId(QStringLiteral("DEVICE-1")));
        show();
    }
    // Runs before the fixture's members are destroyed, so the updater is reset while the server
    // still exists.
    void TearDown() override { DatabaseUpdater::resetForTests(); }

    // A new company reached at the fake server, added through the dialog as the user does.
    EntryItem* addThroughTheDialog(const QString& name) {
        QTest::mouseClick(list()->addRow()->tile(), Qt::LeftButton);
        CompanyDialogWidget* dialog = nullptr;
        processEventsUntil(
            [&] { return (dialog = DialogDriver::visible<CompanyDialogWidget>()) != nullptr; });
        // One more turn of the event loop for the dialog that has just become visible, before it
        // gets any keys.
        QCoreApplication::processEvents();
        DialogDriver::type(dialog, name);
        // Return leaves the name field, so the next text goes into the host field.
        DialogDriver::pressKey(dialog, Qt::Key_Return);
        DialogDriver::type(dialog, server.remoteHost());
        DialogDriver::clickButton(dialog, QStringLiteral("CONFERMA"));
        // The list starts empty, so the first row to appear is the new company's and row(0) can
        // return it.
        processEventsUntil([&] { return !list()->rows().isEmpty(); });
        return row(0);
    }

    FakeErpServer server;
};
} // namespace

TEST_F(ForcedDownloadTest, ANewCompanyDownloadsItsDataThenAsksThePinAndReachesHome) {
    server.database = serverDatabase({QStringLiteral("DEVICE-1")});
    // The delay keeps the download running long enough to see the waiting dialog and the busy
    // marks.
    server.delay(QStringLiteral("/db/get"), 200);
    CompanyListWidget* companies = list();
    EntryItem* company = addThroughTheDialog(QStringLiteral("Nuova srl"));
    ASSERT_NE(company, nullptr);
    // The file name is asked for with the company's name in lower case. As no file exists, the tap
    // has to download one.
    EXPECT_FALSE(QFile::exists(OVMDatabase::databaseFilename(QStringLiteral("nuova srl"))));

    tap(company);
    WaitingDialog* waiting = nullptr;
    ASSERT_TRUE(
        processEventsUntil([&] { return (waiting = DialogDriver::visible<WaitingDialog>()) != nullptr; }));
    EXPECT_TRUE(DialogDriver::shownTexts(waiting).contains(QStringLiteral("Aggiornamento dati...")));
    EXPECT_TRUE(company->isBusy());
    EXPECT_TRUE(companies->isBusy());

    ASSERT_TRUE(processEventsUntil([&] { return app->currentRoute() == QStringLiteral("/login"); }, 10s));
    EXPECT_EQ(server.requestsAt(QStringLiteral("/db/get")).size(), 1u);
    // Version 0 asks for the whole database, as there is no local version to continue from.
    EXPECT_EQ(server.requestsAt(QStringLiteral("/db/get")).front().query.queryItemValue("syncVersion"), "0");
    ASSERT_TRUE(Params::current());
    EXPECT_EQ(Params::current()->uniqueId, QStringLiteral("DEVICE-1"));

    auto* pin = qobject_cast<PinPage*>(app->currentPage());
    ASSERT_NE(pin, nullptr);
    // No confirm key is tapped: the page moves on by itself after the fourth digit.
    for (const QString digit : {"2", "4", "6", "8"})
        QTest::mouseClick(pin->keyPad()->key(digit), Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return app->currentRoute() == QStringLiteral("/home"); }));
    // Neither the PIN page nor the company selection is left below the home page.
    EXPECT_EQ(app->depth(), 1);
}

TEST_F(ForcedDownloadTest, AFailedDownloadLeavesTheRowIdleAndTheCompanyOpenWithoutParameters) {
    server.failWithStatus(QStringLiteral("/db/get"), 500);
    EntryItem* company = addThroughTheDialog(QStringLiteral("Nuova"));
    tap(company);
    // The row turning idle marks the end of the failed attempt, so the checks below see its final
    // state.
    ASSERT_TRUE(processEventsUntil([&] { return !company->isBusy(); }, 10s));
    EXPECT_FALSE(list()->isBusy());
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/company_select"));
    EXPECT_FALSE(Params::current());
    EXPECT_TRUE(OVMDatabase::db()) << "the database stays open";
    // The updater's red toast.
    EXPECT_EQ(toasts(), QStringList{QStringLiteral(
                            "Si è verificato un problema durante la ricezione dei dati dal server")});
    EXPECT_EQ(app->toastHost()->toasts().front()->background(),
              ToastHost::background(ViewContext::ToastKind::Error));
}

// The download itself succeeds, but its one Params row belongs to "ALTRO". Asking again would
// bring the same data, so a single request must go out. The requests are counted only once the row
// is idle, when a repeat would already have been sent.
TEST_F(ForcedDownloadTest, ADownloadWithoutThisDevicesParametersIsNotRepeated) {
    server.database = serverDatabase({QStringLiteral("ALTRO")});
    EntryItem* company = addThroughTheDialog(QStringLiteral("Nuova"));
    tap(company);
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return toasts().contains(
                QStringLiteral("Nessun parametro per questo dispositivo nei dati ricevuti dal server"));
        },
        10s));
    ASSERT_TRUE(processEventsUntil([&] { return !company->isBusy(); }));
    EXPECT_EQ(server.requestsAt(QStringLiteral("/db/get")).size(), 1u);
    EXPECT_EQ(app->currentRoute(), QStringLiteral("/company_select"));
}
