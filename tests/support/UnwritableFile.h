#pragma once

#include <QFileDevice>
#include <QString>

// Makes a file (or a folder) one this process cannot write, for as long as it lives or until released:
// by its permissions for an ordinary user; for root, whom permissions do not stop, by the file system's
// immutable attribute, which stops every write, root's too. Where neither works, made() is false and
// why() says so.
class UnwritableFile {
public:
    explicit UnwritableFile(QString path);
    ~UnwritableFile();
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;

    // Whether a file's permissions keep this process from writing it (not for root).
    static bool permissionsStopWrites();

    bool made() const { return m_made; }
    QString why() const { return m_why; }
    // The file can be written again.
    void release();

private:
    QString m_path;
    QFileDevice::Permissions m_permissions;
    bool m_immutable = false;
    bool m_made = false;
    QString m_why;
};
