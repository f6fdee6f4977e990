#pragma once

#include <QByteArray>
#include <QString>

// A picture of an article for the sample server: a still life of simple shapes whose colours and
// layout follow from the image id, so that every article looks different and the same id always
// gives the same JPEG.
class ArticlePicture {
public:
    static QByteArray jpeg(const QString& id, int size);
};
