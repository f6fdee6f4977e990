/*
 * Turns an image key into a JPEG on the device, using the stored file when its recorded version
 * matches the image record and the ERP server otherwise. getFile asks the current cache;
 * retrieveImage joins or starts the key's attempt, which runs resolve and publishes the outcome
 * through a PendingImage. Attempts, image records and the folder path are remembered as long as
 * the cache object lives. Running coroutines keep a replaced cache alive, but saveImage then
 * refuses to write.
 */
#include "session/ImagesCacheManager.h"

#include "api/OrvanePlusApi.h"
#include "core/AppPaths.h"
#include "core/PrefManager.h"
#include "models/ImagesCache.h"
#include "session/ImagesCacheManagerArticoli.h"
#include "session/PendingImage.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace {
// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed or
// short write leaves the earlier picture whole.
void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("Unable to save file %1: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
}
} // namespace

ImagesCacheManager::~ImagesCacheManager() = default;

std::shared_ptr<ImagesCacheManager>& ImagesCacheManager::instanceSlot() {
    static std::shared_ptr<ImagesCacheManager> instance;
    return instance;
}

void ImagesCacheManager::initialize() {
    instanceSlot() = ImagesCacheManagerArticoli::create();
}

void ImagesCacheManager::finalize() {
    instanceSlot().reset();
}

std::shared_ptr<ImagesCacheManager> ImagesCacheManager::current() {
    return instanceSlot();
}

bool ImagesCacheManager::isCurrent() const {
    return instanceSlot().get() == this;
}

QCoro::Task<std::optional<ImageFile>> ImagesCacheManager::getFile(QString key) {
    const auto cache = current();
    if (!cache)
        co_return std::nullopt;
    std::optional<ImageFile> file;
    try {
        auto retrieval = cache->retrieveImage(key);
        file = co_await std::move(retrieval);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Image" << key << "not available:" << e.what();
    }
    co_return file;
}

QString ImagesCacheManager::checkPath() {
    if (m_folder)
        return *m_folder;
    const auto& company = PrefManager::currentCompany();
    if (!company)
        throw std::runtime_error("No company is open for its images");
    const QString folder = QDir(AppPaths::documentsDir()).filePath(company->path() + u'/' + folderName());
    if (!QDir().mkpath(folder))
        throw std::runtime_error(
            QStringLiteral("Unable to create %1").arg(QDir::toNativeSeparators(folder)).toStdString());
    // Remembered only once the folder exists, so a failed call tries again; from then on this
    // cache keeps its folder whichever company is current.
    m_folder = QFileInfo(folder).absoluteFilePath();
    return *m_folder;
}

// Id 42 gives "42.jpg", or "42-small.jpg" for the small size, so the two sizes never overwrite
// each other.
QString ImagesCacheManager::fileName(qint64 id, bool small) {
    return QString::number(id) + (small ? smallSuffix : QString()) + QStringLiteral(".jpg");
}

qint64 ImagesCacheManager::imageId(const Images& image) {
    if (!image.id)
        throw std::runtime_error("Image without id");
    return *image.id;
}

QString ImagesCacheManager::sizeLetter(bool small) {
    return small ? ImagesCache::smallSize : ImagesCache::normalSize;
}

QCoro::Task<bool> ImagesCacheManager::saveImage(Images image, bool small, QByteArray bytes) {
    // A cache left behind by a closed company must not write into the next one's database.
    if (!isCurrent())
        throw std::runtime_error("The image cache has been closed");
    const qint64 id = imageId(image);
    const QString path = QDir(checkPath()).filePath(fileName(id, small));
    // The bytes go to disk before their version is recorded; the other way round, a failed write
    // would leave an old file that resolve takes for the current one.
    writeFile(path, bytes);
    if (!QFileInfo::exists(path))
        co_return false;
    auto record = ImagesCache::store(id, image.rv, sizeLetter(small));
    co_await std::move(record);
    co_return true;
}

// A new entry has `retry` false, so requests made while its attempt runs join it; the flag is set
// only after an attempt ended without a file.
bool ImagesCacheManager::needsAttempt(const QString& key) const {
    const auto entry = m_entries.constFind(key);
    return entry == m_entries.cend() || (entry->retry && entry->pending->isDelivered());
}

QCoro::Task<std::optional<ImageFile>> ImagesCacheManager::retrieveImage(QString key) {
    const auto self = shared_from_this();
    if (needsAttempt(key)) {
        // A retry reuses the record found earlier, while a key that had none is looked up again.
        // If the lookup throws, the entries stay as they were and the next request repeats it.
        std::optional<Images> image = m_entries.value(key).image;
        if (!image) {
            auto lookup = findImage(key);
            image = co_await std::move(lookup);
        }
        auto pending = std::make_shared<PendingImage>();
        m_entries.insert(key, Entry{pending, false, image});
        // The attempt runs on without being awaited here; its outcome arrives through `pending`,
        // for this request and for later ones.
        static_cast<void>(attempt(key, pending, image));
    }
    auto outcome = PendingImage::outcome(m_entries.value(key).pending);
    co_return co_await std::move(outcome);
}

QCoro::Task<> ImagesCacheManager::attempt(QString key, std::shared_ptr<PendingImage> pending,
                                          std::optional<Images> image) {
    // Since no caller awaits this coroutine, it holds the cache itself and passes each exception
    // to `pending`, which rethrows it to the waiters.
    const auto self = shared_from_this();
    std::optional<ImageFile> file;
    std::exception_ptr failure;
    try {
        if (image) {
            auto resolution = resolve(*image, isSmall(key));
            file = co_await std::move(resolution);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        pending->fail(failure);
    else
        pending->deliver(file);
    if (failure || !file)
        markRetry(key, pending);
}

QCoro::Task<std::optional<ImageFile>> ImagesCacheManager::resolve(Images image, bool small) {
    const qint64 id = imageId(image);
    const QString path = QDir(checkPath()).filePath(fileName(id, small));
    if (QFileInfo::exists(path)) {
        auto stored = ImagesCache::readRowVersion(id, sizeLetter(small));
        const auto version = co_await std::move(stored);
        // An empty stored version never counts as a match, so such a picture is downloaded again
        // although its file exists.
        if (version && !version->isEmpty() && *version == image.rv)
            co_return ImageFile{path};
    }
    auto download = OrvanePlusApi::immagine(QString::number(id), small);
    const QByteArray bytes = co_await std::move(download);
    if (bytes.isEmpty())
        co_return std::nullopt;
    auto save = saveImage(image, small, bytes);
    if (!co_await std::move(save))
        co_return std::nullopt;
    co_return ImageFile{path};
}

// Comparing `pending` keeps an attempt that ends late from marking an entry that another request
// has since replaced.
void ImagesCacheManager::markRetry(const QString& key, const std::shared_ptr<PendingImage>& pending) {
    const auto entry = m_entries.find(key);
    if (entry != m_entries.end() && entry->pending == pending)
        entry->retry = true;
}
