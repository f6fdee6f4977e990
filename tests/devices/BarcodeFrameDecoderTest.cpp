/*
 * Draws barcodes as images, wraps them in video frames of several pixel formats and checks the
 * texts that BarcodeFrameDecoder::decode reads back. The result is a list, so a picture without a
 * code gives an empty list and one code gives exactly one entry.
 */
#include "devices/BarcodeFrameDecoder.h"
#include "support/BarcodeImages.h"

#include <gtest/gtest.h>

namespace {
// One code to draw: its format and text go to BarcodeImages::image, and the picture then becomes a
// frame in the given pixel format.
struct Case {
    const char* format;
    const char* text;
    QVideoFrameFormat::PixelFormat pixelFormat;
};
} // namespace

class BarcodeFrameDecoderTest : public ::testing::TestWithParam<Case> {};

TEST_P(BarcodeFrameDecoderTest, AFrameShowingACodeGivesItsText) {
    const Case& c = GetParam();
    const QVideoFrame frame = BarcodeImages::frame(BarcodeImages::image(c.format, c.text), c.pixelFormat);
    EXPECT_EQ(BarcodeFrameDecoder::decode(frame), QStringList{c.text});
}

// Both the packed BGRA layout and the two planar YUV layouts are covered. EAN-13 texts must end in
// a valid check digit: for 400638133393 the digits at odd places add up to 20 and those at even
// places to 23, so 20 + 3 * 23 = 89 and the last digit is 1.
INSTANTIATE_TEST_SUITE_P(Codes, BarcodeFrameDecoderTest,
                         ::testing::Values(Case{"EAN-13", "4006381333931",
                                                QVideoFrameFormat::Format_BGRA8888},
                                           Case{"Code128", "ORV-128/ab", QVideoFrameFormat::Format_BGRA8888},
                                           Case{"EAN-13", "8001234567880", QVideoFrameFormat::Format_NV12},
                                           Case{"Code128", "A1-2/3", QVideoFrameFormat::Format_YUV420P}));

TEST(BarcodeFrameDecoder, AFrameWithoutACodeGivesNothing) {
    QImage blank(320, 240, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(BarcodeFrameDecoder::decode(BarcodeImages::frame(blank, QVideoFrameFormat::Format_BGRA8888))
                    .isEmpty());
    // A default-constructed frame is invalid and holds no picture; it gives an empty list too.
    EXPECT_TRUE(BarcodeFrameDecoder::decode(QVideoFrame()).isEmpty());
}

TEST(BarcodeFrameDecoder, AnImageIsReadToo) {
    EXPECT_EQ(BarcodeFrameDecoder::decode(BarcodeImages::image("Code128", "XY-9")), QStringList{"XY-9"});
}

// A label ending with "@" reads as from the keyboard-wedge scanner, where the "@" is an end key.
TEST(BarcodeFrameDecoder, AFinalAtIsNoPartOfTheCode) {
    EXPECT_EQ(BarcodeFrameDecoder::decode(BarcodeImages::image("Code128", "ORD-17@")), QStringList{"ORD-17"});
    // With the "@" taken off nothing remains, and the result is an empty list rather than a list
    // with an empty text.
    EXPECT_TRUE(BarcodeFrameDecoder::decode(BarcodeImages::image("Code128", "@")).isEmpty());
}
