#pragma once

#include "core/AppPaths.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

// The folder a benchmark builds its databases in: the first argument, else a temporary one that goes
// at the end. Every application path points into it.
class WorkFolder {
public:
    WorkFolder(int argc, char** argv)
        : m_path(argc > 1 ? QString::fromLocal8Bit(argv[1]) : m_temporary.path()) {
        QDir().mkpath(m_path);
        AppPaths::setRootForTests(m_path);
    }

    const QString& path() const { return m_path; }

private:
    QTemporaryDir m_temporary;
    QString m_path;
};

inline void say(const QString& text) {
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}
