/*
 * Paints a shadow, a body, a top and a label on a plain ground and encodes the result as JPEG. The
 * hash of the id seeds the generator, and three draws pick the two hues and the body's shape, so
 * changing their order changes the pictures.
 */
#include "ArticlePicture.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <stdexcept>

QByteArray ArticlePicture::jpeg(const QString& id, int size) {
    QRandomGenerator random(qHash(id));
    const QColor background = QColor::fromHsv(int(random.bounded(360)), 40, 245);
    const QColor object = QColor::fromHsv(int(random.bounded(360)), 170, 200);
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(background);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 30));
        painter.drawEllipse(QRectF(size * 0.2, size * 0.78, size * 0.6, size * 0.08));
        painter.setBrush(object);
        const QRectF body(size * 0.3, size * 0.25, size * 0.4, size * 0.55);
        if (random.bounded(2) == 0)
            painter.drawRoundedRect(body, size * 0.05, size * 0.05);
        else
            painter.drawEllipse(body);
        painter.setBrush(object.darker(130));
        painter.drawRect(QRectF(size * 0.42, size * 0.15, size * 0.16, size * 0.12));
        painter.setBrush(QColor(255, 255, 255, 200));
        painter.drawRect(QRectF(size * 0.34, size * 0.45, size * 0.32, size * 0.15));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A size of 0 makes a null image, which cannot be saved and ends here.
    if (!image.save(&buffer, "JPEG", 85))
        throw std::runtime_error("Cannot encode the article picture as JPEG");
    return bytes;
}
