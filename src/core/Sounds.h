#pragma once

#include <QString>
#include <functional>

// The three scan sounds. The widgets layer installs the audio player; without one (tests, no audio
// device) nothing is played. Playing never waits for the sound to end and never reports a failure.
class Sounds {
public:
    using Player = std::function<void(const QString& assetPath)>;

    static void playBeep();
    static void playNotFound();
    static void playError();

    static void setPlayer(Player player);
};
