/*
 * Takes write access to a path away in the constructor and gives it back in release(), which the
 * destructor also calls. The effective user decides the means: root sets the immutable attribute,
 * anyone else drops the write permission bits. m_made records that there is something to undo, and
 * m_immutable which of the two ways undoes it.
 */
#include "support/UnwritableFile.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {
#ifdef Q_OS_LINUX
// Sets or clears the immutable attribute; false where the file system or the process cannot.
bool setImmutable(const QString& path, bool immutable) {
    // Read-only is enough for the ioctls and also opens a folder, which cannot be opened for
    // writing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Only this bit changes in the flags just read, so the file's other attributes survive.
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

bool runsAsRoot() {
    return ::geteuid() == 0;
}
#else
bool setImmutable(const QString&, bool) {
    return false;
}

bool runsAsRoot() {
    return false;
}
#endif
} // namespace

UnwritableFile::UnwritableFile(QString path)
    : m_path(std::move(path)), m_permissions(QFile::permissions(m_path)) {
    if (runsAsRoot()) {
        m_immutable = m_made = setImmutable(m_path, true);
        if (!m_made)
            m_why = QStringLiteral("running as root, whom permissions do not stop, on a file system without "
                                   "the immutable attribute: nothing makes %1 unwritable")
                        .arg(m_path);
        return;
    }
    const QFileDevice::Permissions writes =
        QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    m_made = QFile::setPermissions(m_path, m_permissions & ~writes);
    if (!m_made)
        m_why = QStringLiteral("the permissions of %1 cannot be changed").arg(m_path);
}

bool UnwritableFile::permissionsStopWrites() {
    return !runsAsRoot();
}

UnwritableFile::~UnwritableFile() {
    release();
}

void UnwritableFile::release() {
    if (!m_made)
        return;
    // Cleared first, so the destructor's call after an explicit release() does not restore the
    // permissions a second time.
    m_made = false;
    if (m_immutable)
        setImmutable(m_path, false);
    else
        QFile::setPermissions(m_path, m_permissions);
}
