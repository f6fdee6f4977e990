#pragma once

#include <QString>

// A scanned code as text, the same whichever scanner read the label (a keyboard-wedge scanner, a
// Bluetooth LE one, the camera): every printable character as the scanner sent it, blanks included; end
// keys and the field separators of GS1 and ISO codes (GS, FS, RS, US), which no field can hold, left out.
class ScannedCode {
public:
    // A null text stays null.
    static QString text(const QString& sent);
};
