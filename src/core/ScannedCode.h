#pragma once

#include <QString>

// A scanned code as text, the same whichever scanner read the label (a keyboard-wedge scanner, a
// Bluetooth LE one, the camera): every printable character as the scanner sent it, blanks included; end
// keys and the field separators of GS1 and ISO codes (GS, FS, RS, US), which no field can hold, left out.
// An "@" that ends a code is an end key too, as scanners may be set to send it after the code: the
// keyboard wedge cannot tell one that ends the label from one sent after it, so no scanner keeps it.
class ScannedCode {
public:
    // A null text stays null; a text with no printable character is empty, which is no code.
    static QString text(const QString& sent);
};
