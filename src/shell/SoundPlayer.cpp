/*
 * Plays a sound asset on a single media player built at first use. install() gives Sounds the
 * function playAsset, which checks for an output device and for the file before it passes the path
 * to the shared player.
 */
#include "shell/SoundPlayer.h"

#include "core/Sounds.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>

SoundPlayer::SoundPlayer(QObject* parent)
    : QObject(parent), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this)) {
    m_player->setAudioOutput(m_output);
}

SoundPlayer* SoundPlayer::shared() {
    static QPointer<SoundPlayer> player;
    // The QPointer turns null when the application object deletes the player, so no dangling
    // pointer is returned.
    if (!player)
        player = new SoundPlayer(QCoreApplication::instance()); // lives as long as the application
    return player;
}

void SoundPlayer::install() {
    Sounds::setPlayer(&SoundPlayer::playAsset);
}

void SoundPlayer::playAsset(const QString& assetPath) {
    // A missing asset or audio device only means no sound.
    if (QMediaDevices::audioOutputs().isEmpty() || !QFile::exists(resourcePath(assetPath)))
        return;
    shared()->play(assetPath);
}

QString SoundPlayer::resourcePath(const QString& assetPath) {
    return QStringLiteral(":/assets/") + assetPath;
}

void SoundPlayer::play(const QString& assetPath) {
    m_player->stop();
    // QFile wants the resource as ":/assets/...", QUrl as "qrc:/assets/...", hence the prefix
    // before the same path.
    m_player->setSource(QUrl(QStringLiteral("qrc") + resourcePath(assetPath)));
    m_player->play();
}
