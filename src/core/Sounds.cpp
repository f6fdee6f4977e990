/*
 * Hands each sound's asset path to one player shared by the whole process.
 */
#include "core/Sounds.h"

namespace {
// Built on first use, so it exists whichever caller comes first.
Sounds::Player& player() {
    static Sounds::Player value;
    return value;
}

void play(const QString& assetPath) {
    if (player())
        player()(assetPath);
}
} // namespace

void Sounds::playBeep() { play(QStringLiteral("mp3/Beep.mp3")); }

void Sounds::playNotFound() { play(QStringLiteral("mp3/NotFound.mp3")); }

void Sounds::playError() { play(QStringLiteral("mp3/Error.mp3")); }

void Sounds::setPlayer(Player value) { player() = std::move(value); }
