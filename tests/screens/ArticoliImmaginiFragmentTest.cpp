#include "screens/articoli/ArticoliImmaginiFragment.h"

#include "ScanScreensFixture.h"
#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/ErrorReport.h"
#include "core/EventBus.h"
#include "screens/articoli/ArticoliImagesPager.h"
#include "session/ImagesCacheManager.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ToastHost.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/CameraFab.h"
#include "widgets/ContentInfoWidget.h"
#include "widgets/ImagePicker.h"
#include "widgets/PagerDots.h"
#include "widgets/ZoomableWidget.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

using namespace std::chrono_literals;

namespace {
// Hands out the picture a test chose, as the gallery would.
class ChosenPicture : public ImagePicker {
public:
    // Returns whatever path holds at the moment of the call, so a test can change the answer
    // between two clicks. An empty optional stands for a user who closed the gallery without
    // choosing.
    QCoro::Task<std::optional<QString>> pickImage(QWidget*) override {
        ++asked;
        co_return path;
    }

    std::optional<QString> path;
    int asked = 0;
};

// Encodes a small one-colour image in memory. Uploads use red and the images already on the server
// use blue, so their bytes differ.
QByteArray png(const QColor& color) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ArticoliImmaginiFragmentTest : public ScanScreensFixture {
protected:
    // The tax rate, the parameters and the article row come first, since open() looks the article
    // up in the database. haveImages starts at 0 so that the upload test can see it turn true. The
    // picker is shared with the installed service, so a later change of picker->path still reaches
    // the page.
    void SetUp() override {
        addIva("22", 22);
        loadParamsWithRights({});
        addArticolo("00123", {{"descrizione", "Tasselli"}, {"haveImages", 0}});
        ImagesCacheManager::initialize();
        ImagePicker::install(picker);
        // Both kinds of report land in the same list, so an empty list shows that neither handler
        // was called.
        ErrorReport::install({[this](const QString& message) { reports << message; },
                              [this](const QString& text, const QVariantMap&) {
                                  reports << text;
                              }});
        // Each event becomes one string, with "+doc" or "+new" added when docId or isNew is set. A
        // plain "00123" therefore also proves that both were unset.
        changes = eventbus().listen<ChangedArticoloEvent>(&window, [this](const ChangedArticoloEvent& event) {
            changed << event.codice + (event.docId ? "+doc" : "") + (event.isNew ? "+new" : "");
        });
        picture = png(Qt::red);
        const QString path = QDir(AppPaths::tempDir()).filePath("foto.png");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture);
        picker->path = path;
    }

    // The window goes first, while the error handlers, the picker and the image cache that its
    // page may use are still in place.
    void TearDown() override {
        window.tearDown();
        ErrorReport::uninstall();
        ImagePicker::install(nullptr);
        ImagesCacheManager::finalize();
    }

    // Adds the Images row and the matching server picture under one id. indice is set to the id as
    // well, so images added as 1, 2, 3 also have rising positions.
    void image(qint64 id) {
        company.insert("Images",
                       {{"id", id}, {"classe", "ART"}, {"chiave", "00123"}, {"rv", "1"}, {"indice", id}});
        server.images.insert(QString::number(id), png(Qt::blue));
    }

    // gtest's ASSERT macros need a function returning void, so the page is handed over through the
    // member instead of a return value. The wait covers both the end of loading and the camera
    // button, because upload() clicks that button straight away.
    void open() {
        const auto found = waitForTask(Articoli::findByCodice("00123"));
        ASSERT_TRUE(found);
        BaseFragment view;
        view.scaffoldBloc = bloc.get();
        page = new ArticoliImmaginiFragment(*found, view);
        window.showBody(page, 400);
        ASSERT_TRUE(processEventsUntil([this] { return !page->isWaiting() && page->cameraFab(); }));
    }

    // Picks the picture through the camera button and waits for the upload's toast.
    void upload() {
        // Toasts expire on their own time: counting the shown ones could miss a new one as an old one goes.
        window.toastHost->dismissAll();
        QTest::mouseClick(page->cameraFab(), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([&] { return !toasts().isEmpty(); }));
        // Leaves time for a second toast or a late report, which the exact comparisons in the
        // tests would then catch.
        processEventsFor(100ms);
    }

    static QString imagesFolder() {
        return QDir(AppPaths::documentsDir()).filePath("fake erp/images_articoli");
    }

    std::shared_ptr<ChosenPicture> picker = std::make_shared<ChosenPicture>();
    // The exact bytes written to foto.png, kept to compare with the request body and with the
    // stored file.
    QByteArray picture;
    QStringList reports;
    QStringList changed;
    EventSubscription changes;
    ArticoliImmaginiFragment* page = nullptr;
};
} // namespace

TEST_F(ArticoliImmaginiFragmentTest, AnUploadIsStoredHereAndShownAtOnce) {
    // The id the server will give the new image. The same 41 must come back in the file name, in
    // both rows and in "rv41".
    server.nextImageId = 41;
    open();
    EXPECT_TRUE(processEventsUntil([this] { return title() == "Immagini"; }));
    auto* info = page->findChild<ContentInfoWidget*>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->message(), "Nessuna immagine");

    upload();
    EXPECT_EQ(toasts(), QStringList({"Immagine inviata con successo"}));
    const auto requests = server.requestsAt("/articolo/sendimage");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query.queryItemValue("codice"), "00123");
    EXPECT_EQ(requests[0].query.queryItemValue("encoded"), "true");
    // The body travels as base64, matching encoded=true. Once decoded it must equal the picked
    // file byte for byte, so the page may not recompress the picture.
    EXPECT_EQ(QByteArray::fromBase64(requests[0].body), picture);

    // The stored name ends in .jpg although the content is a PNG: the extension is fixed and the
    // bytes are kept as picked.
    QFile stored(QDir(imagesFolder()).filePath("41.jpg"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), picture);
    const auto images = company.rows("Images");
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].value("id").toLongLong(), 41);
    EXPECT_EQ(images[0].value("classe"), "ART");
    EXPECT_EQ(images[0].value("chiave"), "00123");
    EXPECT_EQ(images[0].value("indice").toInt(), 0);
    EXPECT_EQ(images[0].value("rv"), "rv41");
    EXPECT_FALSE(images[0].value("isMain").toBool());
    const auto cached = company.rows("ImagesCache");
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(cached[0].value("id").toLongLong(), 41);
    EXPECT_EQ(cached[0].value("rv"), "rv41");
    EXPECT_EQ(cached[0].value("imageType"), "N");

    // The flag must change in two places, the database row and the article object held by the
    // page.
    EXPECT_TRUE(company.rows("Articoli").at(0).value("haveImages").toBool());
    EXPECT_TRUE(page->articolo().haveImages);
    // The event and the rebuilt pager may arrive after the toast, so both are waited for instead
    // of being read at once.
    ASSERT_TRUE(processEventsUntil([this] { return !changed.isEmpty(); }));
    EXPECT_EQ(changed, QStringList{"00123"});
    ASSERT_TRUE(processEventsUntil([this] { return page->pager() != nullptr; }));
    EXPECT_EQ(page->pager()->count(), 1);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ArticoliImmaginiFragmentTest, ThreeImagesAreThreePagesAndAnUploadGoesBackToTheFirst) {
    for (const qint64 id : {1, 2, 3})
        image(id);
    server.nextImageId = 10;
    open();
    ASSERT_NE(page->pager(), nullptr);
    EXPECT_EQ(page->pager()->count(), 3);
    ASSERT_NE(page->pager()->dots(), nullptr);
    EXPECT_EQ(page->pager()->dots()->count(), 3);
    EXPECT_EQ(page->pager()->dots()->dotSize(), 12);
    EXPECT_EQ(page->pager()->currentIndex(), 0);
    // Moves off the first page, otherwise index 0 after the upload would prove nothing.
    page->pager()->setCurrentIndex(2);

    upload();
    // The pager is fetched again on each pass and checked for null, so the wait still works if the
    // page replaces it while reloading.
    ASSERT_TRUE(processEventsUntil([this] { return page->pager() && page->pager()->count() == 4; }));
    EXPECT_EQ(page->pager()->currentIndex(), 0);
}

TEST_F(ArticoliImmaginiFragmentTest, ATapOnThePictureHidesAndShowsTheCameraButton) {
    image(5);
    open();
    ZoomableWidget* zoomable = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        zoomable = page->findChild<ZoomableWidget*>();
        return zoomable && zoomable->isVisible();
    }));
    // The pointer is taken before the tap, because page->cameraFab() turns null as soon as the
    // button starts to go while the widget itself is still fading.
    auto* fab = page->findChild<CameraFab*>();
    ASSERT_NE(fab, nullptr);
    QTest::mouseClick(zoomable, Qt::LeftButton, {}, zoomable->rect().center());
    // It fades out, refusing taps from the start, and is then gone.
    EXPECT_TRUE(processEventsUntil([this] { return page->cameraFab() == nullptr; }));
    EXPECT_FALSE(fab->isEnabled());
    EXPECT_TRUE(processEventsUntil([fab] { return fab->isHidden(); }));
    // Keeps the next click from pairing with the first as a double click.
    processEventsFor(500ms);
    QTest::mouseClick(zoomable, Qt::LeftButton, {}, zoomable->rect().center());
    EXPECT_TRUE(processEventsUntil([this] { return page->cameraFab() != nullptr; }));
}

TEST_F(ArticoliImmaginiFragmentTest, ARefusalKeepsNothingAndReportsTheServersText) {
    // The server's own text, "Disco pieno", must reach the report only. The toast shows the
    // general message without it.
    server.failWithStatus("/articolo/sendimage", 500, R"({"result": false, "error_msg": "Disco pieno"})");
    open();
    upload();
    EXPECT_EQ(toasts(), QStringList({"Si è verificato un errore durante l'invio dell'immagine"}));
    EXPECT_TRUE(reports.contains("Si è verificato un errore durante l'invio dell'immagine Disco pieno"))
        << reports.join('\n').toStdString();
    EXPECT_TRUE(company.rows("Images").isEmpty());
    EXPECT_TRUE(company.rows("ImagesCache").isEmpty());
    EXPECT_TRUE(QDir(imagesFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(company.rows("Articoli").at(0).value("haveImages").toBool());
    // An event that must not come can only be checked by giving it time to arrive.
    processEventsFor(100ms);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_NE(page->findChild<ContentInfoWidget*>(), nullptr);
}

TEST_F(ArticoliImmaginiFragmentTest, AnUnreadablePictureSendsNothing) {
    // No file is ever written under this name, so the picker succeeds and reading the picture
    // fails.
    picker->path = QDir(AppPaths::tempDir()).filePath("sparita.png");
    open();
    upload();
    EXPECT_EQ(toasts(),
              QStringList({"Si è verificato un errore durante l'inizializzione del processo di invio"}));
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(server.requestsAt("/articolo/sendimage").empty());

    // Now the picker returns nothing, as on a cancel. The button is clicked directly because
    // upload() would wait for a toast that must not appear. asked reaches 2, one for each click,
    // and the only toast is still the one from the failed read.
    picker->path.reset();
    QTest::mouseClick(page->cameraFab(), Qt::LeftButton);
    processEventsFor(200ms);
    EXPECT_EQ(picker->asked, 2);
    EXPECT_EQ(toasts().size(), 1);
}

TEST_F(ArticoliImmaginiFragmentTest, SidewaysDragsTurnThePicturesUpToTheLastAndAZoomedInPicturePans) {
    for (const qint64 id : {1, 2, 3})
        image(id);
    open();
    ArticoliImagesPager* pager = page->pager();
    ASSERT_NE(pager, nullptr);
    // The picture shown, once loaded.
    auto current = [pager]() -> ZoomableWidget* {
        for (ZoomableWidget* zoomable : pager->findChildren<ZoomableWidget*>()) {
            if (zoomable->isVisible())
                return zoomable;
        }
        return nullptr;
    };
    ASSERT_TRUE(processEventsUntil([&] { return current() != nullptr; }));
    // The events go to the window's handle and not to one widget, so Qt itself decides which
    // widget receives them, as with a real pointer. The way is split into eight moves: for dx =
    // -150 the offsets run -18, -37 and so on, with integer division, and end at exactly -150.
    auto drag = [&](int dx) {
        QWindow* handle = window.windowHandle();
        const QPoint start = pager->mapTo(&window, pager->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, {}, start);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(handle, start + QPoint(dx * step / 8, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, start + QPoint(dx, 0));
        // Past the wait for a second click, so that a drag taken for a tap would have shown.
        processEventsFor(500ms);
    };

    // The drags run in order, each starting on the page the last one left. Two to the left go from
    // 0 to 2, a third stays on 2 because it is the last page, and one to the right returns to 1.
    const struct {
        int dx;
        int shown;
    } drags[] = {{-150, 1}, {-150, 2}, {-150, 2}, {150, 1}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.dx);
        drag(d.dx);
        EXPECT_EQ(pager->currentIndex(), d.shown);
        EXPECT_EQ(pager->dots()->current(), d.shown);
    }
    // None of the drags was a tap on the picture, which would have hidden the camera button.
    EXPECT_NE(page->cameraFab(), nullptr);

    ZoomableWidget* zoomable = current();
    const QPointF centre = zoomable->rect().center();
    // An angle delta of 240 is two notches of a common mouse wheel.
    QWheelEvent zoomIn(centre, zoomable->mapToGlobal(centre), {}, {0, 240}, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(zoomable, &zoomIn);
    ASSERT_GT(zoomable->state().zoom, 1);
    // The same drag that turned the page above must now leave the index at 1 and move the picture
    // instead, to a negative x offset.
    drag(-150);
    EXPECT_EQ(pager->currentIndex(), 1);
    EXPECT_LT(zoomable->state().panOffset.x(), 0);
}
