#pragma once

class QEvent;
class QObject;

// Return and the keypad's Enter press the button that holds the keyboard focus, as Space does: an app
// bar's action, a tile, a drawer's row, a dialog's button. A box to tick and a radio button keep Qt's
// keys: Space ticks them, and Return goes on to what is around them (a dialog's default button). The
// application asks it about the keys the scan watch gave on, so a scanner's end key presses nothing.
class ButtonReturnKey {
public:
    // Whether the event is a Return for the focused button, which it pressed.
    static bool presses(QObject* receiver, QEvent* event);
};
