/*
 * Checks the code page 437 encoder byte for byte, and the Bluetooth channel's refusals, which need
 * no device at hand.
 */
#include "devices/BluetoothTessilinkChannel.h"
#include "devices/CodePage437.h"
#include "support/WaitForTask.h"

#include <QBluetoothLocalDevice>
#include <gtest/gtest.h>

TEST(CodePage437, CommandsAsTheyAreAndOtherCharactersInTheCodePage) {
    const struct {
        QString text;
        // The first case gives its length, 9, because a plain literal would end at its zero byte;
        // the literal is split so that the A is not read as a hex digit.
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("\x1b!") + QChar(0x00) + "Ab 1\r\n", QByteArray("\x1b!\x00"
                                                                        "Ab 1\r\n",
                                                                        9)},
        {QStringLiteral("Città però è già"), QByteArray("Citt\x85 per\x95 \x8a gi\x85")},
        {QStringLiteral("ÇüÄ £ ß ° ±"), QByteArray("\x80\x81\x8e \x9c \xe1 \xf8 \xf1")},
        {QStringLiteral("€ 5"), QByteArray("? 5")},
        {QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + "b", QByteArray("a?b")},
    };
    // The emoji is two UTF-16 units in the QString but must give one question mark, not two.
    for (const auto& c : cases)
        EXPECT_EQ(CodePage437::encode(c.text), c.bytes) << c.text.toStdString();
}

TEST(BluetoothTessilinkChannel, WithoutAnAdapterListsNothingAndDoesNotConnect) {
    // With an adapter, the results below would depend on the machine and its surroundings.
    if (QBluetoothLocalDevice().isValid())
        GTEST_SKIP() << "this machine has a Bluetooth adapter";
    BluetoothTessilinkChannel channel;
    EXPECT_TRUE(waitForTask(channel.list()).isEmpty());
    EXPECT_EQ(waitForTask(channel.connect(QStringLiteral("00:11:22:33:44:55"))), std::optional<bool>(false));
    EXPECT_EQ(waitForTask(channel.send(QStringLiteral("x"))), std::optional<bool>(false));
    EXPECT_EQ(waitForTask(channel.close()), std::optional<bool>(false));
}

// Needs no skip: neither text is an address, so an adapter makes no difference.
TEST(BluetoothTessilinkChannel, AnAddressThatIsNoneDoesNotConnect) {
    BluetoothTessilinkChannel channel;
    EXPECT_EQ(waitForTask(channel.connect(QString())), std::optional<bool>(false));
    EXPECT_EQ(waitForTask(channel.connect(QStringLiteral("stampante"))), std::optional<bool>(false));
}
