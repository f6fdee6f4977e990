#pragma once

#include "models/Images.h"
#include "session/ImageFile.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

class PendingImage;

// Resolves an image key to a picture's file in the company's image folder, fetching the picture from
// the ERP server when the file is missing or holds another version than the image record. One instance
// lives while a company is open. Keys: a picture's id, or "MAIN:" and an article code for the article's
// main picture; "-small" at the end asks for the small size.
class ImagesCacheManager : public std::enable_shared_from_this<ImagesCacheManager> {
public:
    static inline const QString smallSuffix = QStringLiteral("-small");
    static inline const QString mainPrefix = QStringLiteral("MAIN:");

    virtual ~ImagesCacheManager();

    // Makes a new article image cache the current one.
    static void initialize();
    static void finalize();
    static std::shared_ptr<ImagesCacheManager> current();

    // The file of the key from the current cache; none without a cache, when the picture cannot be had
    // or when fetching it failed.
    static QCoro::Task<std::optional<ImageFile>> getFile(QString key);

    // The file of the key. A key that gave a file keeps it for the life of the cache; one that gave
    // nothing or failed is tried again at its next request. Requests for a key whose attempt is running
    // share that attempt.
    QCoro::Task<std::optional<ImageFile>> retrieveImage(QString key);

    // Creates the image folder on first use; gives its full path. Throws std::runtime_error when it
    // cannot be made or no company is current.
    QString checkPath();
    // Files are named after the picture's id only, never after a text that came from outside.
    static QString fileName(qint64 id, bool small);
    // Throws std::runtime_error for a picture without id.
    static qint64 imageId(const Images& image);
    static QString sizeLetter(bool small);
    // Writes the picture's bytes over its file of that size and, when the file is there afterwards,
    // records the image's version for it. Gives whether the file is there; throws when the write or
    // the record fails or this cache is no longer the current one.
    QCoro::Task<bool> saveImage(Images image, bool small, QByteArray bytes);

    static bool isSmall(const QString& key) { return key.endsWith(smallSuffix); }
    static bool isMain(const QString& key) { return key.startsWith(mainPrefix); }

protected:
    ImagesCacheManager() = default;

    // The folder of the pictures inside the company's folder.
    virtual QString folderName() const = 0;
    // The image record the key names, or none.
    virtual QCoro::Task<std::optional<Images>> findImage(QString key) = 0;

private:
    struct Entry {
        std::shared_ptr<PendingImage> pending;
        bool retry = false;
        std::optional<Images> image;
    };

    static std::shared_ptr<ImagesCacheManager>& instanceSlot();
    bool isCurrent() const;
    bool needsAttempt(const QString& key) const;
    QCoro::Task<> attempt(QString key, std::shared_ptr<PendingImage> pending, std::optional<Images> image);
    QCoro::Task<std::optional<ImageFile>> resolve(Images image, bool small);
    void markRetry(const QString& key, const std::shared_ptr<PendingImage>& pending);

    std::optional<QString> m_folder;
    QHash<QString, Entry> m_entries;
};
