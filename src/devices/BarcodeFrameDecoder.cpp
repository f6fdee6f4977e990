/*
 * Hands camera pictures to ZXing by one of two paths that meet in read(). A frame whose pixel
 * layout directFormat() knows is read in its mapped memory, without a conversion; other frames
 * become a QImage, which is reduced to gray first.
 */
#include "devices/BarcodeFrameDecoder.h"

#include "core/ScannedCode.h"

#include <QImage>
#include <QVideoFrame>
#include <ZXing/ReadBarcode.h>
#include <optional>

namespace {
QStringList read(const ZXing::ImageView& view) {
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    QStringList codes;
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints))
        if (const QString code = ScannedCode::text(QString::fromStdString(result.text()));
            result.isValid() && !code.isEmpty())
            codes << code;
    return codes;
}

// The layout of the frame's first plane that the reader takes as it is: the four-byte colour formats,
// and the luminance plane that leads the planar YUV formats.
std::optional<ZXing::ImageFormat> directFormat(QVideoFrameFormat::PixelFormat format) {
    using F = QVideoFrameFormat;
    // Formats with alpha, premultiplied alpha or padding share a case because the reader skips
    // that fourth byte.
    switch (format) {
    case F::Format_ARGB8888:
    case F::Format_ARGB8888_Premultiplied:
    case F::Format_XRGB8888:
        return ZXing::ImageFormat::XRGB;
    case F::Format_BGRA8888:
    case F::Format_BGRA8888_Premultiplied:
    case F::Format_BGRX8888:
        return ZXing::ImageFormat::BGRX;
    case F::Format_ABGR8888:
    case F::Format_XBGR8888:
        return ZXing::ImageFormat::XBGR;
    case F::Format_RGBA8888:
    case F::Format_RGBX8888:
        return ZXing::ImageFormat::RGBX;
    case F::Format_YUV420P:
    case F::Format_YUV422P:
    case F::Format_YV12:
    case F::Format_NV12:
    case F::Format_NV21:
    case F::Format_IMC1:
    case F::Format_IMC2:
    case F::Format_IMC3:
    case F::Format_IMC4:
    case F::Format_Y8:
        // One brightness byte per pixel: for NV12 at 640 by 480 without padding, the first 307200
        // bytes are read and the colour plane after them is ignored.
        return ZXing::ImageFormat::Lum;
    default:
        return std::nullopt;
    }
}
} // namespace

QStringList BarcodeFrameDecoder::decode(const QVideoFrame& frame) {
    const auto format = directFormat(frame.pixelFormat());
    if (!format)
        return decode(frame.toImage());
    // map() changes the frame, which is const here; the copy shares the same buffer, so no pixels
    // are duplicated.
    QVideoFrame mapped(frame);
    if (!mapped.map(QVideoFrame::ReadOnly))
        return {};
    // The view only points into the mapped memory, so reading must finish before unmap(). The line
    // length is passed because rows may be padded.
    const QStringList codes = read(
        ZXing::ImageView(mapped.bits(0), mapped.width(), mapped.height(), *format, mapped.bytesPerLine(0)));
    mapped.unmap();
    return codes;
}

QStringList BarcodeFrameDecoder::decode(const QImage& image) {
    // A frame that toImage() could not convert arrives here as a null image.
    if (image.isNull())
        return {};
    // `gray` must outlive the view on its pixels. QImage aligns rows to 4 bytes, so a row 10
    // pixels wide takes 12.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    return read(ZXing::ImageView(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                 int(gray.bytesPerLine())));
}
