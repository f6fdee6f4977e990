#pragma once

#include "DialogDriver.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"

#include <QString>

// A person at the full-screen editor that a scan or a tap opens: waits until its page has slid in.
template <typename Editor> Editor* waitForEditorPage() {
    Editor* shown = nullptr;
    processEventsUntil([&] { return (shown = DialogDriver::visible<Editor>()) != nullptr; });
    if (shown)
        UserDriver::waitUntilVisible(QStringLiteral("CONFERMA"));
    return shown;
}

// Types the quantity on the keyboard, confirms it with Return and waits until the editor has gone;
// the person then aims the scanner at the next code from the list they see.
template <typename Editor> bool typeAndConfirm(const QString& quantita) {
    UserDriver::type(quantita);
    UserDriver::press(Qt::Key_Return);
    const bool gone = processEventsUntil([] { return DialogDriver::visible<Editor>() == nullptr; });
    processEventsFor(UserDriver::aimPause);
    return gone;
}
