/*
 * Puts the main window into its normal state, fits and centres it on a screen, then shows and
 * focuses it. Placement is left out when no screen is found, but the window is still shown.
 */
#include "shell/WindowSetup.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

QScreen* WindowSetup::screenUnderPointer() {
    // screenAt gives null when the pointer lies on no screen, for example in a gap between
    // monitors of different size.
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

void WindowSetup::prepare(QWidget& window) {
    window.setWindowState(window.windowState() &
                          ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    if (QScreen* screen = screenUnderPointer()) {
        const QRect available = screen->availableGeometry();
        window.winId(); // the native window, so that its frame is known
        const QSize frame = window.frameGeometry().size() - window.size();
        // The frame counts too: with 1280x720 available and a 16x39 frame, a 1400x900 window
        // shrinks to 1264x681.
        const QSize size = window.size().boundedTo(available.size() - frame);
        window.resize(size);
        // move places the frame's corner, not the content's, so the frame size is added before
        // centring.
        window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size + frame, available).topLeft());
    }
    window.setWindowTitle(QStringLiteral("Orvane Mobile"));
    window.show();
    window.raise();
    window.activateWindow();
    window.setFocus(Qt::ActiveWindowFocusReason);
}
