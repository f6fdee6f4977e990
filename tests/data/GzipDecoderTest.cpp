/*
 * Checks the decompression of gzip data into a file: the bytes written, the input refused and the
 * limit on the output. Inputs are compressed in memory, and the tests share one target path under
 * the test directory. A refused input must both throw and leave no file behind, so the failing
 * cases check the two together.
 */
#include "data/GzipDecoder.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
QByteArray gzip(const QByteArray& data) {
    return ServerDatabaseBuilder::gzip(data);
}

// Several output buffers' worth, partly incompressible.
QByteArray sample() {
    // The fixed seed gives the same bytes on each run. The digits compress well and the random
    // bytes hardly do.
    QByteArray data;
    QRandomGenerator random(7);
    for (int i = 0; i < 300000; ++i) {
        data += QByteArray::number(i);
        data += char(random.bounded(256));
    }
    return data;
}

QString target() {
    return QDir(testRoot()).filePath(QStringLiteral("out.sqlite"));
}

QByteArray readAll(const QString& fileName) {
    QFile file(fileName);
    // A file that cannot be opened reads as empty, which fails the comparison with the expected
    // bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(GzipDecoderTest, WritesTheDecompressedBytes) {
    const QByteArray data = sample();
    GzipDecoder::decompressToFile(gzip(data), target());
    EXPECT_EQ(readAll(target()), data);
}

TEST(GzipDecoderTest, ReadsEveryMemberOfAConcatenatedStream) {
    const QByteArray first = sample();
    GzipDecoder::decompressToFile(gzip(first) + gzip("fine"), target());
    EXPECT_EQ(readAll(target()), first + "fine");
}

TEST(GzipDecoderTest, RefusesDataThatIsNotAWholeGzipStream) {
    const QByteArray good = gzip(sample());
    QByteArray flipped = good;
    // Inverts 64 bytes in the middle, leaving the header and the trailer at the end as they were.
    for (qsizetype i = flipped.size() / 2; i < flipped.size() / 2 + 64; ++i)
        flipped[i] = char(~flipped[i]);
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"cut in half", good.left(good.size() / 2)},
        {"not compressed", QByteArray("SQLite format 3")},
        {"damaged", flipped},
        {"trailing garbage", good + "xyz"},
        {"garbage after zeros", good + QByteArray(8, 0) + "x"}};
    for (const auto& [name, compressed] : cases) {
        // Removes what an earlier case or test may have left, so that the check below speaks of
        // this case alone.
        QFile::remove(target());
        EXPECT_THROW(GzipDecoder::decompressToFile(compressed, target()), std::runtime_error) << name;
        EXPECT_FALSE(QFile::exists(target())) << name << ": what was written is removed";
    }
}

TEST(GzipDecoderTest, ZeroPaddingAfterTheLastMemberIsSkippedAsGzipDoes) {
    const QByteArray data = sample();
    GzipDecoder::decompressToFile(gzip(data) + gzip("fine") + QByteArray(4096, 0), target());
    EXPECT_EQ(readAll(target()), data + "fine");
}

TEST(GzipDecoderTest, OutputBeyondTheLimitStopsTheDecompressionAndRemovesTheFile) {
    struct LoweredLimit {
        // The limit is shared by the whole process. The destructor puts it back even when a failed
        // assertion leaves the test early.
        LoweredLimit() { GzipDecoder::setOutputLimitForTests(3 << 20); }
        ~LoweredLimit() { GzipDecoder::setOutputLimitForTests(std::nullopt); }
    } lowered;
    // 8 MiB of zeros against a limit of 3 MiB, from an input that stays below 20000 bytes.
    const QByteArray bomb = gzip(QByteArray(8 << 20, 0));
    ASSERT_LT(bomb.size(), 20000);

    EXPECT_THROW(GzipDecoder::decompressToFile(bomb, target()), std::runtime_error);

    EXPECT_FALSE(QFile::exists(target()));
    GzipDecoder::decompressToFile(gzip(QByteArray(3 << 20, 0)), target());
    EXPECT_EQ(QFileInfo(target()).size(), 3 << 20) << "the limit itself is allowed";
}

TEST(GzipDecoderTest, TheLimitIsTwentyTimesTheCompressedSizeWithinSixtyFourMebibytesAndFourGibibytes) {
    constexpr qint64 mib = 1 << 20;
    // 1000 bytes times twenty is below the lower bound and gives 64 MiB. 204 MiB gives 4080 MiB,
    // still under the upper bound, while 205 MiB would give 4100 and is held at 4096.
    const std::pair<qint64, qint64> cases[] = {{0, 64 * mib},           {1000, 64 * mib},
                                               {10 * mib, 200 * mib},   {204 * mib, 4080 * mib},
                                               {205 * mib, 4096 * mib}, {8000 * mib, 4096 * mib}};
    for (const auto& [compressed, limit] : cases)
        EXPECT_EQ(GzipDecoder::outputLimit(compressed), limit) << compressed;
}
