#include "devices/BarcodeFrameDecoder.h"

#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// The code drawn by ZXing-cpp's writer, black on white with a quiet zone.
QImage barcodeImage(ZXing::BarcodeFormat format, const std::string& text) {
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(format).setMargin(20).encode(text, 400, 120);
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

// A camera frame of the image in the pixel format: four bytes a pixel, or a luminance plane first.
QVideoFrame frameOf(const QImage& image, QVideoFrameFormat::PixelFormat pixelFormat) {
    QVideoFrame frame(QVideoFrameFormat(image.size(), pixelFormat));
    EXPECT_TRUE(frame.map(QVideoFrame::WriteOnly));
    const QImage source = pixelFormat == QVideoFrameFormat::Format_BGRA8888
                              ? image.convertToFormat(QImage::Format_ARGB32) // B, G, R, A in memory
                              : image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), source.constScanLine(y),
                    std::min<qsizetype>(frame.bytesPerLine(0), source.bytesPerLine()));
    for (int plane = 1; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), 128, frame.mappedBytes(plane));
    frame.unmap();
    return frame;
}

struct Case {
    ZXing::BarcodeFormat format;
    std::string text;
    QVideoFrameFormat::PixelFormat pixelFormat;
};
} // namespace

class BarcodeFrameDecoderTest : public ::testing::TestWithParam<Case> {};

TEST_P(BarcodeFrameDecoderTest, AFrameShowingACodeGivesItsText) {
    const Case& c = GetParam();
    const QVideoFrame frame = frameOf(barcodeImage(c.format, c.text), c.pixelFormat);
    EXPECT_EQ(BarcodeFrameDecoder::decode(frame), QStringList{QString::fromStdString(c.text)});
}

INSTANTIATE_TEST_SUITE_P(
    Codes, BarcodeFrameDecoderTest,
    ::testing::Values(Case{ZXing::BarcodeFormat::EAN13, "4006381333931", QVideoFrameFormat::Format_BGRA8888},
                      Case{ZXing::BarcodeFormat::Code128, "ORV-128/ab", QVideoFrameFormat::Format_BGRA8888},
                      Case{ZXing::BarcodeFormat::EAN13, "8001234567880", QVideoFrameFormat::Format_NV12},
                      Case{ZXing::BarcodeFormat::Code128, "A1-2/3", QVideoFrameFormat::Format_YUV420P}));

TEST(BarcodeFrameDecoder, AFrameWithoutACodeGivesNothing) {
    QImage blank(320, 240, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(BarcodeFrameDecoder::decode(frameOf(blank, QVideoFrameFormat::Format_BGRA8888)).isEmpty());
    EXPECT_TRUE(BarcodeFrameDecoder::decode(QVideoFrame()).isEmpty());
}

TEST(BarcodeFrameDecoder, AnImageIsReadToo) {
    EXPECT_EQ(BarcodeFrameDecoder::decode(barcodeImage(ZXing::BarcodeFormat::Code128, "XY-9")),
              QStringList{"XY-9"});
}
