#pragma once

#include <QByteArray>
#include <QString>

// Decompresses GZip data (one or more members, as `gzip -dc` reads them) straight into a file.
class GzipDecoder {
public:
    // Creates the file, which must not exist yet, and writes the decompressed bytes into it, flushed.
    // Throws std::runtime_error on corrupt or truncated data and on any file error.
    static void decompressToFile(const QByteArray& compressed, const QString& fileName);
};
