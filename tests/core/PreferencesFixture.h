#pragma once

#include "core/AppEvents.h"
#include "core/AppPaths.h"
#include "core/Environment.h"
#include "core/EventBus.h"
#include "core/Globals.h"
#include "support/TestEnvironment.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

// Puts a folder where the preferences file was, which no write can replace (even for root).
inline void blockPreferencesFile() {
    const QString path = AppPaths::preferencesFile();
    ASSERT_TRUE(QFile::rename(path, path + ".aside"));
    ASSERT_TRUE(QDir().mkpath(path));
}

inline void unblockPreferencesFile() {
    const QString path = AppPaths::preferencesFile();
    ASSERT_TRUE(QDir(path).removeRecursively());
    ASSERT_TRUE(QFile::rename(path + ".aside", path));
}

// What the preferences file holds, read and written past PrefManager.
inline QVariant rawPreference(const QString& key) {
    return QSettings(AppPaths::preferencesFile(), QSettings::IniFormat).value(key);
}

inline void storeRawPreference(const QString& key, const QVariant& value) {
    QSettings(AppPaths::preferencesFile(), QSettings::IniFormat).setValue(key, value);
}

// The text of what the task threw, empty when it succeeded. QCoro::waitFor never returns from a
// task that throws, so the failure is caught inside a coroutine.
inline QCoro::Task<QString> failureOf(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        co_return QString::fromUtf8(e.what());
    }
    co_return QString();
}

class PreferencesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        globals().resetForTests();
        subscription =
            eventbus().listen<SettingsChanged>(&context, [this](const SettingsChanged&) { ++changes; });
    }
    void TearDown() override {
        setEnvironment(Environment::PROD);
        globals().resetForTests();
    }

    // The SettingsChanged events delivered since the last call.
    int settledChanges() {
        processEventsFor(std::chrono::milliseconds(20));
        return std::exchange(changes, 0);
    }

    QObject context;
    int changes = 0;
    EventSubscription subscription;
};
