#pragma once

#include "core/Sounds.h"

#include <QStringList>

// The sounds the application plays while it lives, in order; none is played aloud.
class RecordedSounds {
public:
    RecordedSounds() {
        Sounds::setPlayer([this](const QString& asset) { played << asset; });
    }
    ~RecordedSounds() { Sounds::setPlayer({}); }
    RecordedSounds(const RecordedSounds&) = delete;
    RecordedSounds& operator=(const RecordedSounds&) = delete;

    int errors() const { return int(played.count(QStringLiteral("mp3/Error.mp3"))); }

    QStringList played;
};
