#pragma once

#include "shell/PrimaryPage.h"
#include <QCoro/QCoroTask>
#include <QString>

class Dots;
class KeyPad;
class LockIcon;
class SimpleAppBar;

// The PIN page of the route "/login", over the company just opened. Four digits typed on the keypad
// are compared with the PIN of this device's parameters: the right one logs in and leaves only the
// home page; a wrong one shakes the lock and clears the input.
class PinPage : public PrimaryPage {
    Q_OBJECT
public:
    static constexpr int lockSize = 80;
    static constexpr int pinLength = 4;

    // The expected PIN is read from the current parameters, once.
    explicit PinPage(QWidget* parent = nullptr);
    PinPage(QString expectedPin, QWidget* parent);

    QString typed() const { return m_typed; }

    void addValue(const QString& digit);
    void remove();
    bool validatePin() const;
    void clear();

    LockIcon* lockIcon() const { return m_lock; }
    Dots* dots() const { return m_dots; }
    KeyPad* keyPad() const { return m_keyPad; }
    SimpleAppBar* appBar() const { return m_appBar; }

private:
    QCoro::Task<> check();
    QCoro::Task<> goToHome();
    void goBack();

    QString m_expectedPin;
    QString m_typed;
    bool m_unlocked = false;
    SimpleAppBar* m_appBar;
    LockIcon* m_lock;
    Dots* m_dots;
    KeyPad* m_keyPad;
};
