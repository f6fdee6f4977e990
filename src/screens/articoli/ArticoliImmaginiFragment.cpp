/*
 * Shows an article's images in a pager with a camera button above them, and sends new pictures
 * from the device to the server. loadData and reload fill m_images, from which buildHasData
 * chooses the pager, an empty text or an error; a tap on a page flips m_showCameraFab and fades
 * the button. A picture from the button goes through sendImageToServer: upload sends and stores
 * it, the article is marked as having images and saved, an event announces it, and reload queries
 * the images again and rebuilds the page.
 */
#include "screens/articoli/ArticoliImmaginiFragment.h"

#include "api/OrvanePlusApi.h"
#include "core/AppEvents.h"
#include "core/ErrorReport.h"
#include "screens/articoli/ArticoliCachedImage.h"
#include "screens/articoli/ArticoliImagesPager.h"
#include "session/ImagesCacheManager.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"
#include "widgets/CameraFab.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/ContentInfoWidget.h"
#include "widgets/FadeVisibility.h"

#include <QFile>
#include <QGridLayout>
#include <stdexcept>

namespace {
constexpr int fabMargin = 16;
constexpr int dotSize = 12;
constexpr int fabSwitchMs = 100;

// Throws when the file cannot be opened, so that upload's catch turns it into the failure toast
// and no empty picture is sent.
QByteArray readPicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Unable to read %1: %2").arg(path, file.errorString()).toStdString());
    return file.readAll();
}
} // namespace

ArticoliImmaginiFragment::ArticoliImmaginiFragment(Articoli articolo, BaseFragment view, QWidget* parent)
    : BaseAppBarFragment(std::move(view), parent), m_articolo(std::move(articolo)) {
    setObjectName(QStringLiteral("ArticoliImmaginiFragment"));
}

ArticoliImagesPager* ArticoliImmaginiFragment::pager() const {
    return m_pager;
}

// isVisible also counts the ancestors, so the result is null while the page itself is hidden, not
// just when the button has faded out.
CameraFab* ArticoliImmaginiFragment::cameraFab() const {
    auto* fab = m_fabSlot ? m_fabSlot->findChild<CameraFab*>() : nullptr;
    return fab && fab->isVisible() && fab->isEnabled() ? fab : nullptr;
}

// Unlike reload, this does not catch: a failing query reaches the caller through the returned task
// and leaves m_images as it was.
QCoro::Task<bool> ArticoliImmaginiFragment::loadData() {
    auto finding = Images::findByArticolo(m_articolo.codice);
    m_images = co_await std::move(finding);
    co_return true;
}

QCoro::Task<> ArticoliImmaginiFragment::reload() {
    QPointer<ArticoliImmaginiFragment> self(this);
    // Stays empty when the query throws; moved into m_images it then makes buildHasData show the
    // error instead of the former list.
    std::optional<QList<Images>> images;
    try {
        auto finding = Images::findByArticolo(m_articolo.codice);
        images = co_await std::move(finding);
    } catch (const std::exception& e) {
        ErrorReport::captureException(e);
    }
    // The page may be gone after the await, so self is tested before the member call mounted().
    if (!self || !mounted())
        co_return;
    m_images = std::move(images);
    rebuild();
}

QWidget* ArticoliImmaginiFragment::buildHasData() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("immaginiBody"));
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    QWidget* content = nullptr;
    // An unset list means that no query result is held, an empty one that the article has no
    // images: the two get different widgets.
    if (!m_images) {
        content = new ContentErrorWidget;
    } else if (m_images->isEmpty()) {
        content = new ContentInfoWidget(emptyMessage, AppIcons::Icon::Image);
    } else {
        QPointer<ArticoliImmaginiFragment> self(this);
        // Only this branch sets m_pager; being a QPointer, it turns null by itself once an earlier
        // pager is deleted.
        m_pager = new ArticoliImagesPager(
            *m_images,
            [self](const Images& image) {
                auto* picture = new ArticoliCachedImage(QString::number(image.id.value_or(0)),
                                                        ArticoliCachedImage::Fit::Zoomable,
                                                        ArticoliCachedImage::Failure::Picture, true);
                picture->setOnTap([self] {
                    if (self)
                        self->toggleCameraFab();
                });
                return picture;
            },
            true, dotSize);
        content = m_pager;
    }
    // The content and the button's slot share cell 0,0, so the button floats over the picture; the
    // slot is added later and therefore lies on top.
    grid->addWidget(content, 0, 0);

    QPointer<ArticoliImmaginiFragment> self(this);
    auto* fab = new CameraFab([self](const QString& path) {
        // The task is dropped on purpose: a QCoro coroutine starts at once and runs on without its
        // task object.
        if (self)
            static_cast<void>(self->sendImageToServer(path));
    });
    fab->setObjectName(QStringLiteral("cameraFab"));
    m_fabSlot = new QWidget;
    auto* slotLayout = new QGridLayout(m_fabSlot);
    slotLayout->setContentsMargins(0, 0, fabMargin, fabMargin);
    slotLayout->addWidget(fab);
    // Starting from m_showCameraFab keeps a button hidden by a tap hidden after a rebuild too.
    m_fabFade = new FadeVisibility(fab, fabSwitchMs, m_showCameraFab);
    grid->addWidget(m_fabSlot, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    return body;
}

void ArticoliImmaginiFragment::toggleCameraFab() {
    m_showCameraFab = !m_showCameraFab;
    if (m_fabFade)
        m_fabFade->setShown(m_showCameraFab);
}

QCoro::Task<> ArticoliImmaginiFragment::sendImageToServer(QString path) {
    QPointer<ArticoliImmaginiFragment> self(this);
    // The article is taken now: once the server has the picture, the article records it whatever became
    // of the page meanwhile.
    Articoli articolo = m_articolo;
    // upload gets the window and copies, not the page, so it can finish and show its toasts after
    // the page has closed.
    auto uploading = upload(window(), articolo.codice, std::move(path));
    const bool sent = co_await std::move(uploading);
    if (!sent)
        co_return;
    articolo.haveImages = true;
    // The local copy is what gets saved; the member is set as well so that articolo() agrees with
    // it while the page lives.
    if (self)
        m_articolo.haveImages = true;
    try {
        auto saving = articolo.save();
        co_await std::move(saving);
    } catch (const std::exception& e) {
        // A failed save is only reported: the server has the picture already, so the event and the
        // reload still follow.
        ErrorReport::captureException(e);
    }
    // Fired before the check of the page, so that listeners hear of the change even when the page
    // is gone.
    eventbus().fire(ChangedArticoloEvent(articolo.codice, std::nullopt, false));
    if (!self || !mounted())
        co_return;
    auto reloading = reload();
    co_await std::move(reloading);
}

QCoro::Task<bool> ArticoliImmaginiFragment::upload(QWidget* window, QString codice, QString path) {
    WidgetViewContext context(window);
    auto busy =
        context.openBusyDialog(QStringLiteral("Attendere"), QStringLiteral("Invio immagine in corso..."));
    // refusal is set when the server answers that it did not take the picture, failure when
    // something throws. Both wait here until the busy dialog is closed, and each has its own
    // report and toast.
    std::optional<QString> refusal;
    std::optional<QString> failure;
    try {
        const QByteArray bytes = readPicture(path);
        auto sending = OrvanePlusApi::sendImageArticolo(codice, QString::fromLatin1(bytes.toBase64()));
        const ApiSendImageResult result = co_await std::move(sending);
        if (!result.result) {
            refusal = result.error_msg;
        } else {
            Images image;
            image.id = result.id;
            image.classe = QStringLiteral("ART");
            image.chiave = codice;
            image.isMain = result.isMain;
            image.indice = 0;
            image.rv = result.rv;
            const auto cache = ImagesCacheManager::current();
            if (!cache)
                throw std::runtime_error("No image cache is open");
            // The file and its cache row first: a record without its file would be fetched again.
            auto writing = cache->saveImage(image, false, bytes);
            co_await std::move(writing);
            auto saving = image.save();
            co_await std::move(saving);
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // Closed on each of the three outcomes before a toast is shown.
    busy.reset();
    if (refusal) {
        ErrorReport::captureMessage(refusedMessage + u' ' + *refusal);
        context.toastError(refusedMessage);
        co_return false;
    }
    if (failure) {
        ErrorReport::captureException(*failure);
        context.toast(failedMessage);
        co_return false;
    }
    context.toastSuccess(sentMessage);
    co_return true;
}
