#pragma once

#include <QObject>

class QCoreApplication;

// Return and the keypad's Enter press the button that holds the keyboard focus, as Space does: an app
// bar's action, a tile, a drawer's row, a dialog's button. A box to tick and a radio button keep Qt's
// keys: Space ticks them, and Return goes on to what is around them (a dialog's default button). Installed
// on the application, it sees only the keys the scan watch gave on, so a scanner's end key presses nothing.
class ButtonReturnKey : public QObject {
    Q_OBJECT
public:
    static void install(QCoreApplication& application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
