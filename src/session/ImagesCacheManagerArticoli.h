#pragma once

#include "session/ImagesCacheManager.h"

// The cache of the article pictures, in the folder "images_articoli" of the company.
class ImagesCacheManagerArticoli : public ImagesCacheManager {
public:
    static constexpr int codiceLength = 5;

    static std::shared_ptr<ImagesCacheManagerArticoli> create();

protected:
    QString folderName() const override;
    // A main key reads the article code from the characters after "MAIN:"; any other key must be a
    // picture's id, so that no text from outside ever names a file.
    QCoro::Task<std::optional<Images>> findImage(QString key) override;

private:
    ImagesCacheManagerArticoli() = default;
};
