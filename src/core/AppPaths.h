#pragma once

#include <QString>

// The directories the application reads and writes. Tests point them all at one temporary folder; so
// does the environment variable ORVANE_MOBILE_ROOT, which gives a run data and settings of its own
// (the sample run of scripts/run.sh uses it).
class AppPaths {
public:
    static QString executableDir();
    static QString tempDir();
    // The user's own data folder of the application (QStandardPaths::AppDataLocation).
    static QString appDataDir();
    static QString documentsDir();
    // The INI file of the device preferences.
    static QString preferencesFile();

    static void setRootForTests(const QString& root);
    static void reset();
};
