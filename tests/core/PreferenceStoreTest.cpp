/*
 * Checks that PreferenceStore's writes and removals are on disk as soon as the call returns, by
 * reading the file back through a separate QSettings instead of the store. The second test blocks
 * the file for a while, then compares the store's own view with the file.
 */
#include "core/PreferenceStore.h"
#include "PreferencesFixture.h"
#include "core/AppPaths.h"

#include <gtest/gtest.h>

TEST(PreferenceStore, WritesReachTheFile) {
    PreferenceStore store(AppPaths::preferencesFile());
    EXPECT_FALSE(store.value("printer").isValid());
    ASSERT_TRUE(store.write("printer", 2));
    EXPECT_EQ(rawPreference("printer").toInt(), 2);
    ASSERT_TRUE(store.remove("printer"));
    EXPECT_FALSE(rawPreference("printer").isValid());
}

TEST(PreferenceStore, RefusedWritesNeverLandAndTheStoreRecovers) {
    PreferenceStore store(AppPaths::preferencesFile());
    ASSERT_TRUE(store.write("printerIP", "10.0.0.1"));

    blockPreferencesFile();
    EXPECT_FALSE(store.write("printerIP", "10.0.0.2"));
    EXPECT_FALSE(store.write("firstRun", false));
    EXPECT_FALSE(store.remove("printerIP"));
    unblockPreferencesFile();

    // Refused calls must leave no trace in memory either, or the next successful write could carry
    // them to disk.
    EXPECT_EQ(store.value("printerIP").toString(), "10.0.0.1");
    EXPECT_FALSE(store.value("firstRun").isValid());
    ASSERT_TRUE(store.write("printer", 1));
    EXPECT_EQ(rawPreference("printer").toInt(), 1);
    EXPECT_EQ(rawPreference("printerIP").toString(), "10.0.0.1");
    EXPECT_FALSE(rawPreference("firstRun").isValid());
}
