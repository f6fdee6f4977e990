#pragma once

#include "DialogDriver.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"

#include <QString>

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
