#pragma once

#include "DialogDriver.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ui/ScannerCodes.h"
#include "support/ui/UserDriver.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

// A person with the scanner already in hand reads the next code this soon after the key or the tap that
// confirmed an editor: while the editor still slides away.
constexpr UserDriver::Pace scannerInHand{250};

// Scans the code at a wedge scanner's speed, the first key `scannerInHand` after the last key typed.
inline void scanNext(const QString& code) {
    UserDriver::scan(code, UserDriver::Pace(20), UserDriver::Terminator::Return, scannerInHand);
}

// A person at the full-screen editor that a scan or a tap opens: waits until its CONFERMA is where a tap
// reaches it. An editor sliding away once confirmed is no longer the one in front.
template <typename Editor> Editor* waitForEditorPage() {
    for (QWidget* w = UserDriver::waitUntilVisible(QStringLiteral("CONFERMA")); w; w = w->parentWidget())
        if (auto* editor = qobject_cast<Editor*>(w))
            return editor;
    return nullptr;
}

// Types the quantity on the keyboard and confirms it with Return; the person does not wait for the
// editor to slide away.
inline void typeAndConfirm(const QString& quantita) {
    UserDriver::type(quantita);
    UserDriver::press(Qt::Key_Return);
}

// What the row editor in front gets: a person's Escape, Return or keypad Enter, or scans at a USB
// scanner's pace and at a slow Bluetooth scanner's.
enum class EditorInput { Escape, Return, KeypadEnter, ScanFast, ScanSlow };
inline constexpr EditorInput editorInputs[] = {EditorInput::Escape, EditorInput::Return,
                                               EditorInput::KeypadEnter, EditorInput::ScanFast,
                                               EditorInput::ScanSlow};

inline bool isScan(EditorInput input) {
    return input == EditorInput::ScanFast || input == EditorInput::ScanSlow;
}

inline const char* nameOf(EditorInput input) {
    switch (input) {
    case EditorInput::Escape:
        return "Escape";
    case EditorInput::Return:
        return "Return";
    case EditorInput::KeypadEnter:
        return "the keypad's Enter";
    case EditorInput::ScanFast:
        return "a scan at 5 ms a key";
    case EditorInput::ScanSlow:
        return "a scan at 60 ms a key";
    }
    return "";
}

// The codes that a scan input reads: every one of the table, then another article's. The table's first
// code, at a slow scanner's pace, tells the device that one is in use: another article's short code is
// then a doubt, never a person's typing.
inline QStringList codesOf(EditorInput input, const QString& otherCode) {
    return isScan(input) ? scannedCodes + QStringList{otherCode} : QStringList();
}

inline void send(EditorInput input, const QString& otherCode) {
    switch (input) {
    case EditorInput::Escape:
        UserDriver::press(Qt::Key_Escape);
        break;
    case EditorInput::Return:
        UserDriver::press(Qt::Key_Return);
        break;
    case EditorInput::KeypadEnter:
        UserDriver::press(Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case EditorInput::ScanFast:
    case EditorInput::ScanSlow:
        for (const QString& code : codesOf(input, otherCode))
            UserDriver::scan(code, UserDriver::Pace(input == EditorInput::ScanFast ? 5 : 60));
        break;
    }
}

// What a row editor that reads no codes says to a scan.
inline const QString openRowFirst =
    QStringLiteral("Conferma o chiudi la riga aperta prima di leggere un altro codice");

// Reads the code into the screen in front and waits for the row editor it opens, then types the
// quantity (none when empty); null when no such editor opened.
template <typename Editor> Editor* scanIntoEditor(const QString& code, const QString& typed) {
    scanNext(code);
    Editor* editor = waitForEditorPage<Editor>();
    if (editor && !typed.isEmpty())
        UserDriver::type(typed);
    return editor;
}

// Sends the input to the row editor in front, which reads no codes: a scan leaves it in front, with the
// error sound and the message; a person's key brings neither.
template <typename Editor>
void sendToEditor(EditorInput input, const QString& otherCode, Editor* editor,
                  const std::function<QStringList()>& toasts) {
    RecordedSounds sounds;
    send(input, otherCode);
    processEventsFor(std::chrono::milliseconds(400));
    if (isScan(input)) {
        EXPECT_EQ(waitForEditorPage<Editor>(), editor) << "the editor stays";
        EXPECT_TRUE(toasts().contains(openRowFirst));
        EXPECT_EQ(sounds.errors(), codesOf(input, otherCode).size()) << "one refusal a code";
    } else {
        EXPECT_FALSE(toasts().contains(openRowFirst));
        EXPECT_EQ(sounds.errors(), 0);
    }
}
