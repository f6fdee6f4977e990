#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>

// The code that a keyboard-wedge scanner is typing: its characters collect until a terminator ("@",
// line feed or carriage return) announces them as a BarcodeScannedEvent. Only ASCII letters, digits,
// "/" and "-" are kept; other keys neither change the code nor end it.
class RawBarcodeScanBuffer {
public:
    // Scanners type far faster than this; a key after a longer silence starts a new code, so that a
    // stray keystroke never prefixes the next scan.
    static constexpr std::chrono::milliseconds keyPause{500};

    // One key press (never a release or an auto-repeat) carrying `text`, which may be empty.
    void handleKey(const QString& text);

    QString text() const { return m_buffer; }

    // The characters that end a code, and those that a code keeps.
    static bool isTerminator(const QString& text);
    static bool isKept(const QString& text);

private:
    QString m_buffer;
    QDateTime m_lastKey;
};
