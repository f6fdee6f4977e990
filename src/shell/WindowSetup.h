#pragma once

class QScreen;
class QWidget;

// Brings the main window on screen at start: in its normal state, centred on the screen under the
// mouse pointer, titled "Orvane Mobile", shown and focused.
class WindowSetup {
public:
    static void prepare(QWidget& window);

    // The screen that holds the mouse pointer, else the primary one.
    static QScreen* screenUnderPointer();
};
