#include "data/GzipDecoder.h"

#include <QFile>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <zlib.h>

namespace {
constexpr qsizetype outputChunk = 1 << 20;
// zlib counts input in unsigned int; larger answers are fed in slices.
constexpr qsizetype inputSlice = qsizetype(1) << 30;

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

class Inflater {
public:
    Inflater() {
        if (inflateInit2(&m_stream, 16 + MAX_WBITS) != Z_OK)
            fail(QStringLiteral("Cannot start the GZip decoder"));
    }
    ~Inflater() { inflateEnd(&m_stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream& stream() { return m_stream; }

private:
    z_stream m_stream{};
};

void writeAll(QFile& file, const char* data, qsizetype size) {
    if (file.write(data, size) != size)
        fail(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
}
} // namespace

void GzipDecoder::decompressToFile(const QByteArray& compressed, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        fail(QStringLiteral("Cannot create %1: %2").arg(fileName, file.errorString()));
    Inflater inflater;
    z_stream& stream = inflater.stream();
    const auto output = std::make_unique<char[]>(outputChunk);
    const char* input = compressed.constData();
    qsizetype remaining = compressed.size();
    bool memberEnded = false;
    for (;;) {
        if (stream.avail_in == 0 && remaining > 0) {
            const qsizetype slice = std::min(remaining, inputSlice);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
            stream.avail_in = uInt(slice);
            input += slice;
            remaining -= slice;
        }
        if (memberEnded) {
            if (stream.avail_in == 0)
                break;
            // More input after a member: the next member starts.
            if (inflateReset(&stream) != Z_OK)
                fail(QStringLiteral("Cannot restart the GZip decoder"));
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.get());
        stream.avail_out = uInt(outputChunk);
        const int rc = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR: no progress is possible, which with free output means the input ran out early.
        if (rc == Z_BUF_ERROR)
            fail(QStringLiteral("The GZip data end before their last member"));
        if (rc != Z_OK && rc != Z_STREAM_END)
            fail(QStringLiteral("Corrupt GZip data: %1")
                     .arg(QString::fromLatin1(stream.msg ? stream.msg : "")));
        writeAll(file, output.get(), outputChunk - qsizetype(stream.avail_out));
        memberEnded = rc == Z_STREAM_END;
    }
    if (!file.flush())
        fail(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
    file.close();
}
