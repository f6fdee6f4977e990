/*
 * Clicks the focused button for a plain Return or Enter press and tells the caller whether the key
 * was the button's.
 */
#include "widgets/ButtonReturnKey.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>

bool ButtonReturnKey::presses(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    auto* button = qobject_cast<QAbstractButton*>(receiver);
    if (!button || !button->hasFocus() || qobject_cast<QCheckBox*>(button) ||
        qobject_cast<QRadioButton*>(button))
        return false;
    // A Return held down presses once, as Space does.
    if (!key->isAutoRepeat() && button->isEnabled())
        button->click();
    // A repeat or a disabled button clicks nothing but still counts as handled, so the caller does
    // not pass that Return on.
    return true;
}
