/*
 * Checks the pass that fetches the pictures missing on the device, first alone in its dialog and
 * then as a step of the drawer's data update. The dialog tests list pictures in Images, give the
 * fake server their bytes and call start(), then compare the number returned, the progress
 * messages, the files and the versions noted in ImagesCache. Pictures, bytes and delays have to be
 * in place before start(), because the pass begins there. The drawer test runs the whole update
 * and watches the progress text on screen until the final alert appears.
 */
#include "DialogDriver.h"
#include "HomePageFixture.h"

#include "core/AppPaths.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "screens/articoli/ArticoliScreens.h"
#include "screens/articoli/DownloadImagesDialog.h"
#include "session/ImagesCacheManager.h"
#include "session/ImagesDownloader.h"
#include "shell/DrawerCommand.h"
#include "shell/HomePage.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"
#include "widgets/AlertDialog.h"
#include "widgets/DialogsCommon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// Runs the dialog over a bare host window. A test fills db and server, calls start() and hands its
// outcome to result(), which keeps events running until the pass has ended.
class DownloadImagesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        toastHost = new ToastHost(host.get());
        host->resize(400, 700);
        host->show();
        // Set up when the members below already exist, and finalized in TearDown, which runs
        // before they are destroyed.
        ImagesCacheManager::initialize();
    }
    void TearDown() override { ImagesCacheManager::finalize(); }

    // The rv is the version that the pass compares with ImagesCache: a picture whose N and S
    // entries both carry the same rv is not fetched again.
    void image(qint64 id, const QString& rv) {
        db.insert("Images", {{"id", id}, {"classe", "ART"}, {"chiave", "00001"}, {"rv", rv}});
    }
    // Starts the dialog and records every progress message of its pass.
    std::shared_ptr<Outcome<std::optional<int>>> start() {
        // The progress signal is connected only after launch() has returned, so a message sent
        // during launch itself would not be recorded.
        auto outcome = launch(downloadImagesDialog(host.get()));
        dialog = DialogDriver::visible<DownloadImagesDialog>();
        if (dialog)
            QObject::connect(dialog->findChild<ImagesDownloader*>(), &ImagesDownloader::progress,
                             [this](const QString& message) { messages << message; });
        return outcome;
    }
    // Gives the pass ten seconds. The value is the number of pictures handled, failed ones
    // included, or -1 when the pass broke down before the first one.
    std::optional<int> result(const std::shared_ptr<Outcome<std::optional<int>>>& outcome) {
        EXPECT_TRUE(processEventsUntil([&] { return outcome->done; }, std::chrono::seconds(10)));
        return outcome->value;
    }
    static QString fileOf(const QString& name) {
        return QDir(AppPaths::documentsDir()).filePath("fake erp/images_articoli/" + name);
    }
    // The sizes noted for one picture, N for the full one and S for the small one. Sorting by
    // imageType puts N first, so a complete picture reads "N=v1", "S=v1".
    QStringList versions(qint64 id) {
        QStringList found;
        for (const QVariantMap& row : db.rows("ImagesCache", "imageType"))
            if (row.value("id").toLongLong() == id)
                found << row.value("imageType").toString() + "=" + row.value("rv").toString();
        return found;
    }

    // The server is declared before the company because the company is built on it; members are
    // created in this order and destroyed in reverse.
    FakeErpServer server;
    ErpTestCompany company{server};
    CompanyDbFixture db;
    std::unique_ptr<QWidget> host;
    ToastHost* toastHost = nullptr;
    // A QPointer, because the dialog closes by itself when the pass ends.
    QPointer<DownloadImagesDialog> dialog;
    QStringList messages;
};
// The drawer's data update on a company that keeps its pictures on the device.
class DrawerImagesDownloadTest : public ::testing::Test, protected HomePageFixture {
protected:
    DrawerImagesDownloadTest() { ArticoliScreens::registerAll(); }
    ~DrawerImagesDownloadTest() override { ScreenRegistry::reset(); }

    // The command's result is dropped on purpose: the test follows the dialogs that appear
    // instead.
    void runCommand(DrawerCommand command) {
        static_cast<void>(home()->navigation().executeCommand(command));
    }
    // The visible alert showing the text, or null.
    static AlertDialog* alertShowing(const QString& text) {
        // Another alert in front gives null as well, so a caller can poll this until the one it
        // expects has come.
        auto* alert = DialogDriver::visible<AlertDialog>();
        return alert && DialogDriver::shownTexts(alert).contains(text) ? alert : nullptr;
    }

    const QString done = QStringLiteral("Dati aggiornati ricevuti con successo");
};
} // namespace

TEST_F(DownloadImagesDialogTest, ShowsItsTitleProgressAndCancelButton) {
    image(1, "v1");
    server.images.insert("1", "picture");
    // The delay keeps the pass busy, so the dialog is still open while its texts and buttons are
    // read.
    server.delay("/image/1", 300);

    const auto outcome = start();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title(), "Download immagini");
    EXPECT_EQ(dialog->progressText(), "Inizializzazione download immagini");
    EXPECT_EQ(DialogDriver::captions(dialog), QStringList{"ANNULLA"});
    // Both are sent while the picture is still on its way; the result stays 1, the only picture of
    // the pass.
    DialogDriver::pressKey(dialog, Qt::Key_Escape);
    DialogDriver::clickOutside(dialog);
    EXPECT_EQ(result(outcome), 1);
}

TEST_F(DownloadImagesDialogTest, NothingToDownloadClosesAtOnceWithZero) {
    image(1, "v1");
    // Both sizes are noted with the rv of the picture, so nothing is missing. The pass then ends
    // with 0 and without a single request.
    db.insert("ImagesCache", {{"id", 1}, {"imageType", "N"}, {"rv", "v1"}});
    db.insert("ImagesCache", {{"id", 1}, {"imageType", "S"}, {"rv", "v1"}});

    EXPECT_EQ(result(start()), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(DownloadImagesDialogTest, FailedPictureIsCountedAndThePassGoesOn) {
    image(1, "v1");
    image(2, "v2");
    image(3, "v3");
    // Picture 2 has no bytes at all and fails. Picture 3 has no small entry, yet both its sizes
    // are noted below; an entry that exists but is empty is another case, with its own test.
    server.images.insert("1", "full-1");
    server.smallImages.insert("1", "small-1");
    server.images.insert("3", "full-3");

    EXPECT_EQ(result(start()), 3);
    // Each message goes out before its picture is fetched, so the failure of picture 2 shows only
    // in the third message. The result is still 3, as a failed picture counts as handled.
    EXPECT_EQ(messages,
              (QStringList{"Download immagine\n1 di 3, errori 0", "Download immagine\n2 di 3, errori 0",
                           "Download immagine\n3 di 3, errori 1"}));
    QFile full(fileOf("1.jpg"));
    QFile small(fileOf("1-small.jpg"));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly) && small.open(QIODevice::ReadOnly));
    EXPECT_EQ(full.readAll(), "full-1");
    EXPECT_EQ(small.readAll(), "small-1");
    EXPECT_EQ(versions(1), (QStringList{"N=v1", "S=v1"}));
    // A failed picture leaves no version behind, so it is not taken for one already on the device.
    EXPECT_TRUE(versions(2).isEmpty());
    EXPECT_EQ(versions(3), (QStringList{"N=v3", "S=v3"}));
}

TEST_F(DownloadImagesDialogTest, CancelStopsBeforeTheNextPicture) {
    for (int id = 1; id <= 5; ++id) {
        image(id, "v");
        server.images.insert(QString::number(id), "picture");
    }
    // Holds the second picture back long enough for the cancel to arrive in the middle of its
    // download.
    server.delay("/image/2", 300);

    const auto outcome = start();
    // The second message means that picture 2 has been started, the moment the cancel is meant to
    // hit.
    ASSERT_TRUE(processEventsUntil([&] { return messages.size() == 2; }));
    DialogDriver::clickButton(dialog, "ANNULLA");
    // A second click on the button must change nothing: the result is 2 of the 5 pictures, the one
    // finished before and the one under way.
    DialogDriver::clickButton(dialog, "ANNULLA");

    EXPECT_EQ(result(outcome), 2);
    EXPECT_EQ(versions(2), (QStringList{"N=v", "S=v"})) << "the picture being fetched is finished";
    EXPECT_TRUE(server.requestsAt("/image/3").empty());
}

TEST_F(DownloadImagesDialogTest, SmallSizeWithoutBytesIsNoFailure) {
    image(1, "v1");
    server.images.insert("1", "full-1");
    // The entry exists but is empty: no S version is noted and no file written, while the error
    // count stays 0.
    server.smallImages.insert("1", "");

    EXPECT_EQ(result(start()), 1);
    EXPECT_EQ(messages, QStringList{"Download immagine\n1 di 1, errori 0"});
    EXPECT_EQ(versions(1), QStringList{"N=v1"});
    EXPECT_FALSE(QFile::exists(fileOf("1-small.jpg")));
}

TEST_F(DownloadImagesDialogTest, FullSizeWithoutBytesStillFetchesTheSmallOne) {
    image(1, "v1");
    // The reverse case: an empty full size must not end the work on the picture before its small
    // size is fetched.
    server.images.insert("1", "");
    server.smallImages.insert("1", "small-1");

    EXPECT_EQ(result(start()), 1);
    EXPECT_EQ(versions(1), QStringList{"S=v1"});
    EXPECT_FALSE(QFile::exists(fileOf("1.jpg")));
}

TEST_F(DownloadImagesDialogTest, FailureBeforeTheFirstPictureShowsAToastAndGivesMinusOne) {
    image(1, "v1");
    // Without the database the pass cannot even read its list. It gives -1, which a caller can
    // tell from 0, nothing to download.
    OVMDatabase::resetForTests();

    EXPECT_EQ(result(start()), -1);
    // Asserted rather than expected, because front() on an empty list would be undefined.
    ASSERT_EQ(toastHost->toasts().size(), 1u);
    EXPECT_EQ(toastHost->toasts().front()->text(), "Si è verificato un errore");
    EXPECT_EQ(toastHost->toasts().front()->background(),
              ToastHost::background(ViewContext::ToastKind::Plain));
}

TEST_F(DrawerImagesDownloadTest, AnUpdateWithOfflineImagesDownloadsTheMissingPicturesBeforeTheDoneDialog) {
    // Flags are stored as -1 for true, here and in the database that the server sends.
    openParams({}, {{"offlineImages", -1}});
    ASSERT_TRUE(Params::current()->offlineImages);
    ServerDatabaseBuilder builder(QDir(testRoot()).filePath(QStringLiteral("server.sqlite")));
    // The downloaded data brings its own Params row for this device, with offlineImages set there
    // too, so the option holds on both sides of the update.
    builder.insert(QStringLiteral("Params"), {{"uniqueId", params.deviceId()},
                                              {"permissions", ParamsFixture::rights({})},
                                              {"offlineImages", -1},
                                              {"syncVersion", 2}});
    for (const int id : {7, 8})
        builder.insert(QStringLiteral("Images"), {{"id", id},
                                                  {"classe", "ART"},
                                                  {"chiave", "00001"},
                                                  {"isMain", id == 7 ? -1 : 0},
                                                  {"indice", id},
                                                  {"rv", 3}});
    server.database = builder.gzipped();
    server.images.insert(QStringLiteral("7"), QByteArrayLiteral("full-7"));
    server.images.insert(QStringLiteral("8"), QByteArrayLiteral("full-8"));
    // The last step stays on screen long enough to be sampled, also on a busy machine.
    server.delay(QStringLiteral("/image/8"), 100);
    show();

    QStringList progress;
    runCommand(DrawerCommand::COMMAND_SYNCDATA);
    AlertDialog* question = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] { return (question = alertShowing(QStringLiteral("Confermi la sincronizzazione dei dati?"))); }));
    DialogDriver::clickButton(question, QStringLiteral("AGGIORNA"));
    AlertDialog* finished = nullptr;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            // The wait does two jobs at each turn: it collects every new progress text from the
            // visible labels and then looks for the final alert. A text seen before is skipped, so
            // progress keeps the order of first appearance.
            for (auto* label : QApplication::topLevelWidgets()) {
                for (auto* text : label->findChildren<QLabel*>())
                    if (text->isVisible() && text->text().startsWith(QStringLiteral("Download immagine\n")) &&
                        !progress.contains(text->text()))
                        progress << text->text();
            }
            return (finished = alertShowing(done));
        },
        10s));
    // The text is sampled between event batches, so a busy machine may skip the first step.
    ASSERT_FALSE(progress.isEmpty());
    // The final text is certain to be the second picture's, as the delay on /image/8 keeps it on
    // screen.
    EXPECT_EQ(progress.back(), "Download immagine\n2 di 2, errori 0");
    for (const QString& step : progress)
        EXPECT_TRUE(step == "Download immagine\n1 di 2, errori 0" || step == progress.back())
            << step.toStdString();
    // Both sizes are requested under the same path, hence two requests for one picture.
    EXPECT_EQ(server.requestsAt(QStringLiteral("/image/7")).size(), 2u) << "full and small size";
    const QDir folder(
        QDir(AppPaths::documentsDir()).filePath(PrefManager::currentCompany()->path() + "/images_articoli"));
    // Only full bytes were given for picture 8, yet its small file exists, as for picture 3 in the
    // dialog test.
    EXPECT_TRUE(folder.exists(QStringLiteral("8-small.jpg")));
    // Closes the alert through its first button, so that it is not left open when the test ends.
    DialogDriver::click(DialogDriver::button(finished, DialogDriver::captions(finished).front()));
}
