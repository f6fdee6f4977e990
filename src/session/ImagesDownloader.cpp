/*
 * Downloads the listed article pictures one at a time and stores them through the image cache. run
 * takes the cache that is current at the start and passes it to download, which fetches the normal
 * size, then the small one, and turns an exception into a counted error.
 */
#include "session/ImagesDownloader.h"

#include "api/OrvanePlusApi.h"
#include "session/ImagesCacheManager.h"

#include <QDebug>
#include <QPointer>
#include <stdexcept>

QString ImagesDownloader::progressMessage(int n, int total, int errors) {
    return QStringLiteral("Download immagine\n%1 di %2, errori %3").arg(n).arg(total).arg(errors);
}

QCoro::Task<int> ImagesDownloader::run() {
    const QPointer<ImagesDownloader> self(this);
    const auto cache = ImagesCacheManager::current();
    if (!cache)
        throw std::runtime_error("No image cache is open");
    // Creating the folder first lets a failure here end the pass at once instead of counting as an
    // error for each picture.
    cache->checkPath();
    auto listing = Images::findNeedToBeDownloaded();
    const QList<Images> images = co_await std::move(listing);
    int attempted = 0;
    int errors = 0;
    for (const Images& image : images) {
        // The downloader may have been destroyed during the last download, so `self` must be
        // tested before the member is read.
        if (!self || m_stopped)
            break;
        ++attempted;
        Q_EMIT progress(progressMessage(attempted, images.size(), errors));
        auto fetch = download(cache, image);
        if (!co_await std::move(fetch))
            ++errors;
    }
    co_return attempted;
}

QCoro::Task<bool> ImagesDownloader::download(std::shared_ptr<ImagesCacheManager> cache, Images image) {
    bool done = false;
    try {
        auto full = downloadSize(cache, image, false);
        co_await std::move(full);
        auto small = downloadSize(cache, image, true);
        co_await std::move(small);
        done = true;
    } catch (const std::exception& e) {
        qDebug().noquote() << e.what();
    } catch (...) {
        qDebug().noquote() << "Image download failed";
    }
    co_return done;
}

QCoro::Task<> ImagesDownloader::downloadSize(std::shared_ptr<ImagesCacheManager> cache, Images image,
                                             bool small) {
    auto request = OrvanePlusApi::immagine(QString::number(ImagesCacheManager::imageId(image)), small);
    const QByteArray bytes = co_await std::move(request);
    // An empty answer stores nothing and is not counted as an error.
    if (bytes.isEmpty())
        co_return;
    auto save = cache->saveImage(image, small, bytes);
    if (!co_await std::move(save))
        throw std::runtime_error("Unable to save file");
}
