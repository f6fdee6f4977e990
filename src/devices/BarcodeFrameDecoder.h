#pragma once

#include <QStringList>

class QImage;
class QVideoFrame;

// Reads the barcodes that a camera frame shows.
class BarcodeFrameDecoder {
public:
    // The texts of the codes in the frame, the first found first; none when it shows no code or
    // cannot be read.
    static QStringList decode(const QVideoFrame& frame);
    static QStringList decode(const QImage& image);
};
