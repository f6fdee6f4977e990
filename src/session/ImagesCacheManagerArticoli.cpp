/*
 * Finds the image record behind an article picture's key, by article code for main keys and by
 * numeric id otherwise.
 */
#include "session/ImagesCacheManagerArticoli.h"

#include <QRegularExpression>

std::shared_ptr<ImagesCacheManagerArticoli> ImagesCacheManagerArticoli::create() {
    return std::shared_ptr<ImagesCacheManagerArticoli>(new ImagesCacheManagerArticoli());
}

QString ImagesCacheManagerArticoli::folderName() const {
    return QStringLiteral("images_articoli");
}

QCoro::Task<std::optional<Images>> ImagesCacheManagerArticoli::findImage(QString key) {
    if (isMain(key)) {
        // "MAIN:AB123-small" gives "AB123": the fixed length cuts off the size suffix.
        auto main = Images::findMainByArticolo(key.mid(mainPrefix.size(), codiceLength));
        co_return co_await std::move(main);
    }
    // Eighteen digits at most always fit a qint64, so the conversion cannot overflow.
    static const QRegularExpression plainId(QStringLiteral("^[0-9]{1,18}$"));
    const QString id = isSmall(key) ? key.chopped(smallSuffix.size()) : key;
    std::optional<qint64> imageId;
    if (plainId.match(id).hasMatch())
        imageId = id.toLongLong();
    auto byId = Images::findById(imageId);
    co_return co_await std::move(byId);
}
