/*
 * Inflates GZip data held in memory into a newly created file, one output chunk at a time, so the
 * expanded data are never held whole. The loop feeds zlib in slices, restarts it for each further
 * member and checks the running total against a limit derived from the compressed size. Any
 * failure is thrown as an exception, and the entry point removes the partial file before passing
 * it on.
 */
#include "data/GzipDecoder.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <zlib.h>

namespace {
constexpr qsizetype outputChunk = 1 << 20;
// zlib counts input in unsigned int; larger answers are fed in slices.
constexpr qsizetype inputSlice = qsizetype(1) << 30;

[[noreturn]] void failDecoding(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

class Inflater {
public:
    Inflater() {
        // Adding 16 to the window bits makes zlib accept the GZip wrapper only, not a zlib one.
        if (inflateInit2(&m_stream, 16 + MAX_WBITS) != Z_OK)
            failDecoding(QStringLiteral("Cannot start the GZip decoder"));
    }
    ~Inflater() { inflateEnd(&m_stream); }
    // zlib's internal state is tied to the address of its stream, and a copy would also end it
    // twice.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream& stream() { return m_stream; }

private:
    // Zeroed, so zlib finds null allocators and uses its own.
    z_stream m_stream{};
};

std::atomic<qint64>& testLimit() {
    static std::atomic<qint64> limit = 0;
    return limit;
}

void writeAll(QFile& file, const char* data, qsizetype size) {
    if (file.write(data, size) != size)
        failDecoding(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
}

bool onlyZeros(const char* begin, const char* end) {
    return std::all_of(begin, end, [](char c) { return c == 0; });
}

void inflateInto(QFile& file, const QByteArray& compressed, qint64 maxOutput) {
    Inflater inflater;
    z_stream& stream = inflater.stream();
    const auto output = std::make_unique<char[]>(outputChunk);
    const char* input = compressed.constData();
    qsizetype remaining = compressed.size();
    qint64 written = 0;
    bool memberEnded = false;
    for (;;) {
        // Refilled only once the last slice is used up: 2.5 GiB go in as 1, 1 and 0.5 GiB. This
        // comes before the check for a member's end, so a member ending exactly at a slice's end
        // still sees what follows.
        if (stream.avail_in == 0 && remaining > 0) {
            const qsizetype slice = std::min(remaining, inputSlice);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
            stream.avail_in = uInt(slice);
            input += slice;
            remaining -= slice;
        }
        if (memberEnded) {
            // Zero bytes after a member are padding, which gzip -dc skips too.
            if (stream.avail_in == 0 ||
                onlyZeros(reinterpret_cast<const char*>(stream.next_in), compressed.constEnd()))
                break;
            // More input after a member: the next member starts.
            if (inflateReset(&stream) != Z_OK)
                failDecoding(QStringLiteral("Cannot restart the GZip decoder"));
        }
        stream.next_out = reinterpret_cast<Bytef*>(output.get());
        stream.avail_out = uInt(outputChunk);
        const int rc = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR: no progress is possible, which with free output means the input ran out early.
        if (rc == Z_BUF_ERROR)
            failDecoding(QStringLiteral("The GZip data end before their last member"));
        // Z_NEED_DICT ends here too. zlib may leave msg null.
        if (rc != Z_OK && rc != Z_STREAM_END)
            failDecoding(QStringLiteral("Corrupt GZip data: %1")
                             .arg(QString::fromLatin1(stream.msg ? stream.msg : "")));
        // With 48576 bytes of the 1048576 still free, 1000000 were produced.
        const qsizetype produced = outputChunk - qsizetype(stream.avail_out);
        written += produced;
        // Checked before the write, so the file itself never grows past the limit.
        if (written > maxOutput)
            failDecoding(QStringLiteral("The GZip data expand beyond %1 bytes").arg(maxOutput));
        writeAll(file, output.get(), produced);
        memberEnded = rc == Z_STREAM_END;
    }
    if (!file.flush())
        failDecoding(QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()));
    file.close();
}
} // namespace

void GzipDecoder::decompressToFile(const QByteArray& compressed, const QString& fileName) {
    QFile file(fileName);
    // NewOnly refuses an existing file, so the removal below can only hit the file created here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        failDecoding(QStringLiteral("Cannot create %1: %2").arg(fileName, file.errorString()));
    try {
        inflateInto(file, compressed, outputLimit(compressed.size()));
    } catch (...) {
        file.remove();
        throw;
    }
}

qint64 GzipDecoder::outputLimit(qint64 compressedSize) {
    // Zero stands for no override.
    if (const qint64 lowered = testLimit())
        return lowered;
    constexpr qint64 mib = qint64(1) << 20;
    // 1 MiB would give 20 and is raised to 64 MiB; 10 MiB gives 200 MiB; 300 MiB would give 6000
    // and is cut to 4096 MiB.
    return std::clamp(compressedSize * 20, 64 * mib, 4096 * mib);
}

void GzipDecoder::setOutputLimitForTests(std::optional<qint64> limit) {
    testLimit() = limit.value_or(0);
}
