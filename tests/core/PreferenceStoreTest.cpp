#include "core/PreferenceStore.h"
#include "core/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {
// Puts a folder where the file was, which no write can replace (even for root), and back.
void blockFile(const QString& path) {
    ASSERT_TRUE(QFile::rename(path, path + ".aside"));
    ASSERT_TRUE(QDir().mkpath(path));
}

void unblockFile(const QString& path) {
    ASSERT_TRUE(QDir(path).removeRecursively());
    ASSERT_TRUE(QFile::rename(path + ".aside", path));
}

QVariant onDisk(const QString& path, const QString& key) {
    return QSettings(path, QSettings::IniFormat).value(key);
}
} // namespace

TEST(PreferenceStore, WritesReachTheFile) {
    const QString path = AppPaths::preferencesFile();
    PreferenceStore store(path);
    EXPECT_FALSE(store.value("printer").isValid());
    ASSERT_TRUE(store.write("printer", 2));
    EXPECT_EQ(onDisk(path, "printer").toInt(), 2);
    ASSERT_TRUE(store.remove("printer"));
    EXPECT_FALSE(onDisk(path, "printer").isValid());
}

TEST(PreferenceStore, RefusedWritesNeverLandAndTheStoreRecovers) {
    const QString path = AppPaths::preferencesFile();
    PreferenceStore store(path);
    ASSERT_TRUE(store.write("printerIP", "10.0.0.1"));

    blockFile(path);
    EXPECT_FALSE(store.write("printerIP", "10.0.0.2"));
    EXPECT_FALSE(store.write("firstRun", false));
    EXPECT_FALSE(store.remove("printerIP"));
    unblockFile(path);

    EXPECT_EQ(store.value("printerIP").toString(), "10.0.0.1");
    EXPECT_FALSE(store.value("firstRun").isValid());
    ASSERT_TRUE(store.write("printer", 1));
    EXPECT_EQ(onDisk(path, "printer").toInt(), 1);
    EXPECT_EQ(onDisk(path, "printerIP").toString(), "10.0.0.1");
    EXPECT_FALSE(onDisk(path, "firstRun").isValid());
}
