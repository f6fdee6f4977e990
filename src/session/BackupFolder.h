#pragma once

#include <QLockFile>
#include <QString>

// Where a backup writes the snapshot of the company database and its archive: the folder
// "backup-<32 hexadecimal digits>" in the temporary directory, readable by the user only and removed
// with everything in it when this goes away. While this lives, the lock file "<the folder>.lock" beside
// it tells every other running copy, which may share the temporary directory, that the folder is in use;
// what a copy that died during a backup left behind goes at the next start.
class BackupFolder {
public:
    BackupFolder();
    ~BackupFolder();
    BackupFolder(const BackupFolder&) = delete;
    BackupFolder& operator=(const BackupFolder&) = delete;

    // False when the folder could not be made.
    bool isValid() const { return m_valid; }
    const QString& path() const { return m_path; }

    // Removes the folders of this form, and their lock files, that no running copy holds.
    static void removeStale();

private:
    QString m_path;
    QLockFile m_lock;
    bool m_valid = false;
};
