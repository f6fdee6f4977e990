#pragma once

#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaPlayer;

// The audio player of the scan sounds: one player for the whole run, made at the first sound, that
// plays the application's assets from the resources. Without an audio device nothing is played.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    // Hands the player to Sounds.
    static void install();
    // Plays the asset on the shared player, made now when this is the first sound.
    static void playAsset(const QString& assetPath);

    // ":/assets/" followed by the asset path.
    static QString resourcePath(const QString& assetPath);

private:
    void play(const QString& assetPath);

    explicit SoundPlayer(QObject* parent);
    static SoundPlayer* shared();

    QMediaPlayer* m_player;
    QAudioOutput* m_output;
};
