/*
 * Draws a barcode with ZXing and packs a picture into a video frame, so that code reading camera
 * frames can be tested without a camera. image() makes the picture and frame() copies it into the
 * pixel layout asked for.
 */
#include "support/BarcodeImages.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <algorithm>
#include <cstring>

QImage BarcodeImages::image(const QString& format, const QString& text) {
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormatFromString(format.toStdString()))
            .setMargin(20)
            .encode(text.toStdString(), 400, 120);
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

QVideoFrame BarcodeImages::frame(const QImage& image, QVideoFrameFormat::PixelFormat pixelFormat) {
    QVideoFrame frame(QVideoFrameFormat(image.size(), pixelFormat));
    // The frame's memory can be written only while it is mapped; if mapping fails, the caller gets
    // an invalid frame.
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    const QImage source = pixelFormat == QVideoFrameFormat::Format_BGRA8888
                              ? image.convertToFormat(QImage::Format_ARGB32) // B, G, R, A in memory
                              : image.convertToFormat(QImage::Format_Grayscale8);
    // Lines are copied one at a time because frame and image may pad them differently; the shorter
    // length keeps the copy inside both.
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), source.constScanLine(y),
                    std::min<qsizetype>(frame.bytesPerLine(0), source.bytesPerLine()));
    // The chroma planes get 128, the neutral value, so the picture stays grey. BGRA has a single
    // plane and skips this loop.
    for (int plane = 1; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), 128, frame.mappedBytes(plane));
    frame.unmap();
    return frame;
}
