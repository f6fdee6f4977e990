#pragma once

#include <QPointer>
#include <QWidget>

// Where the keyboard was before a layer drawn over it (a drawer, a page, a dialog) took it, to be given
// back as it was: a control that showed the focus ring shows it again, however the focus returns.
class FocusReturn {
public:
    FocusReturn() = default;
    // `marked`: the control shows the ring when it gets the keyboard back, also where it did not before.
    explicit FocusReturn(QWidget* control, bool marked = false);

    QWidget* control() const { return m_control; }
    // Gives the control the focus.
    void give() const;

private:
    QPointer<QWidget> m_control;
    bool m_ringed = false;
};
