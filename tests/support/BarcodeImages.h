#pragma once

#include <QImage>
#include <QString>
#include <QVideoFrame>
#include <QVideoFrameFormat>

// Barcodes as the camera would see them, drawn by ZXing-cpp's writer.
class BarcodeImages {
public:
    // The code in ZXing's format named `format` ("EAN-13", "Code128"), black on white with a quiet zone.
    static QImage image(const QString& format, const QString& text);
    // A camera frame of the image: four bytes a pixel (BGRA8888), or a planar YUV format whose
    // luminance plane is the image in grey.
    static QVideoFrame frame(const QImage& image, QVideoFrameFormat::PixelFormat pixelFormat);
};
