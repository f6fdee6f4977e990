#pragma once

#include "support/ui/UserDriver.h"

#include <QString>
#include <QStringList>
#include <string>

// The codes that a shop's scanners read: plain EANs, and codes with blanks, dots, other signs, an "@"
// inside, and the field separator (GS) of a GS1 code between a variable-length lot and a serial. Each has
// six characters or more: fewer, at a slow Bluetooth scanner's pace, could be a quick person's typing. The
// first, at that pace, tells the device that a slow scanner is in use, from when on codes of six and
// seven characters at it are read too.
inline const QString gs1Separator = QString(QChar(0x1D));
inline const QStringList scannedCodes{"8001234567890",
                                      "LOT.2024",
                                      "L 2024 A",
                                      "ART 00123",
                                      "8001234567.89",
                                      "123 456 789",
                                      "A+B_C#1",
                                      "AB@1234",
                                      QStringLiteral("0108001234567890") + QStringLiteral("10LOT7") +
                                          gs1Separator + QStringLiteral("21SN9")};

// What a field or a stored code keeps of a code: all of it but the separator, which none can hold.
inline QString asTyped(const QString& code) {
    return QString(code).remove(gs1Separator);
}

// A USB scanner's pace and a slow Bluetooth keyboard scanner's.
inline constexpr UserDriver::Pace scannerPaces[] = {UserDriver::Pace(5), UserDriver::Pace(60)};

// The end keys that scanners are set to send after a code.
inline constexpr UserDriver::Terminator scannerEndKeys[] = {
    UserDriver::Terminator::Return, UserDriver::Terminator::LineFeed, UserDriver::Terminator::ReturnLineFeed,
    UserDriver::Terminator::ReturnReturn};

// A name for a test's parameter.
inline std::string endKeysName(UserDriver::Terminator end) {
    switch (end) {
    case UserDriver::Terminator::Return:
        return "CR";
    case UserDriver::Terminator::LineFeed:
        return "LF";
    case UserDriver::Terminator::ReturnLineFeed:
        return "CRLF";
    case UserDriver::Terminator::ReturnReturn:
        return "CRCR";
    case UserDriver::Terminator::At:
        return "At";
    }
    return "";
}
