/*
 * Checks that the three scan sounds open through the player's resource path and begin like MPEG
 * audio, and that a missing asset leaves no player object behind.
 */
#include "shell/SoundPlayer.h"
#include "QtPrinters.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

TEST(SoundPlayer, TheScanSoundsAreMp3Resources) {
    for (const QString asset : {"mp3/Beep.mp3", "mp3/NotFound.mp3", "mp3/Error.mp3"}) {
        QFile file(SoundPlayer::resourcePath(asset));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << asset.toStdString();
        const QByteArray head = file.read(2);
        // An MPEG audio frame starts with eleven set bits.
        ASSERT_EQ(head.size(), 2);
        EXPECT_EQ(static_cast<unsigned char>(head[0]), 0xFF);
        // The mask keeps the top three bits, so a second byte of 0xFB gives 0xE0 and passes.
        EXPECT_EQ(static_cast<unsigned char>(head[1]) & 0xE0, 0xE0);
    }
}

TEST(SoundPlayer, AMissingAssetMakesNoPlayer) {
    SoundPlayer::playAsset(QStringLiteral("mp3/Missing.mp3"));
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<SoundPlayer*>().isEmpty());
}
