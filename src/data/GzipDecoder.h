#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Decompresses GZip data (one or more members, as `gzip -dc` reads them, zero padding after the last
// one included) straight into a file.
class GzipDecoder {
public:
    // Creates the file, which must not exist yet, readable by the user only, and writes the decompressed
    // bytes into it, flushed.
    // Throws std::runtime_error on corrupt or truncated data, on output beyond outputLimit and on any
    // file error; the file is removed then.
    static void decompressToFile(const QByteArray& compressed, const QString& fileName);

    // The most that `compressedSize` bytes may expand to: 20 times as much, within 64 MiB (a company
    // with little data compresses far better) and 4 GiB, so a server cannot fill the disk.
    static qint64 outputLimit(qint64 compressedSize);
    // A lower limit for every decompression, or none for the usual one.
    static void setOutputLimitForTests(std::optional<qint64> limit);
};
