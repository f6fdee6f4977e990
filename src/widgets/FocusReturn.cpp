/*
 * Notes the ring at construction, before the loss of focus hides it, and shows it again only after
 * setFocus, since showOn needs the focus.
 */
#include "widgets/FocusReturn.h"

#include "widgets/FocusRing.h"

FocusReturn::FocusReturn(QWidget* control, bool marked)
    : m_control(control), m_ringed(marked || FocusRing::showsOn(control)) {}

void FocusReturn::give() const {
    if (!m_control)
        return;
    m_control->setFocus(Qt::OtherFocusReason);
    if (m_ringed)
        FocusRing::showOn(m_control);
}
