/*
 * Drives the drawer from one number, m_position, between 0 and 1: the animation writes it, place()
 * turns it into the panel's rectangle and paintEvent into the opacity of the barrier. open() and
 * close() flip m_open at once and start the slide, while hiding, giving the focus back and
 * closed() wait until a closing slide has ended. One event filter serves two sources: the parent,
 * for its resizes, and the application, for key presses between open() and close().
 */
#include "shell/SlidingDrawer.h"

#include "widgets/FocusChain.h"
#include "widgets/InkWell.h"
#include "widgets/MaterialColors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>

// The parent must not be null: its rectangle sets the drawer's geometry and its events are
// filtered.
SlidingDrawer::SlidingDrawer(Side side, QWidget* parent)
    : QWidget(parent), m_side(side), m_slide(new QVariantAnimation(this)) {
    hide();
    // Keys reach it while open, also when its content has no control, so that back closes it rather than
    // the page behind.
    setFocusPolicy(Qt::StrongFocus);
    setProperty(FocusChain::scopeProperty, true);
    m_slide->setDuration(slideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toReal();
        place();
        update();
    });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        // Both slides end here, and m_open tells them apart: only the end of a closing goes on to
        // hide the drawer.
        if (m_open)
            return;
        hideGivingFocusBack();
        Q_EMIT closed();
    });
    parent->installEventFilter(this);
}

int SlidingDrawer::panelWidth(int parentWidth) {
    // A parent 1000 wide gives the full 304, one 320 wide gives 320 - 56 = 264, and one narrower
    // than the gap gives 0 rather than a negative width.
    return std::max(0, std::min(maxWidth, parentWidth - edgeGap));
}

void SlidingDrawer::setContent(QWidget* content) {
    if (m_content == content)
        return;
    if (m_content) {
        // The old content is hidden and left without a parent, so the drawer no longer deletes it;
        // its lifetime is up to the code that supplied it.
        m_content->hide();
        m_content->setParent(nullptr);
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        // The drawer itself paints only the barrier, so the content must fill its own background
        // or the barrier would show through the panel.
        content->setAutoFillBackground(true);
        place();
        content->show();
    }
}

void SlidingDrawer::open() {
    if (m_open)
        return;
    m_open = true;
    // What held the keyboard (the button that opened the drawer) shows it when it gets it back: the person
    // goes on from there with keys, whatever gave it the keyboard first.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused != this && !isAncestorOf(focused))
        m_focusBelow = FocusReturn(focused, true);
    // Resizes of the parent are followed only while the drawer is visible, so the geometry may be
    // out of date by now.
    setGeometry(parentWidget()->rect());
    show();
    raise();
    m_focusHold.hold();
    // Before any widget: the arrows and Escape of the drawer's buttons are the drawer's.
    qApp->installEventFilter(this);
    focusFirst();
    slideTo(1);
}

void SlidingDrawer::close() {
    if (!m_open)
        return;
    // Cleared before the slide starts, so that its end counts as a closing and a second close()
    // meanwhile returns early.
    m_open = false;
    m_focusHold.release();
    qApp->removeEventFilter(this);
    slideTo(0);
}

void SlidingDrawer::focusFirst() {
    if (m_content && m_content->focusProxy()) {
        m_content->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QList<QWidget*> chain = FocusChain::of(this);
    (chain.isEmpty() ? this : chain.first())->setFocus(Qt::OtherFocusReason);
}

QWidget* SlidingDrawer::rows() {
    const auto* list = m_content ? m_content->findChild<QScrollArea*>() : nullptr;
    return list && list->widget() ? list->widget() : this;
}

bool SlidingDrawer::focusNextPrevChild(bool next) {
    if (!m_open)
        return QWidget::focusNextPrevChild(next);
    // Returning true tells Qt that the move is done, so Tab does not go on to a control behind the
    // barrier.
    FocusChain::move(this, next);
    return true;
}

void SlidingDrawer::hideGivingFocusBack() {
    QWidget* focused = QApplication::focusWidget();
    const bool heldFocus = focused && (focused == this || isAncestorOf(focused));
    // Cleared first: hiding the widget with the focus would pass it to the next control in the chain.
    if (heldFocus)
        focused->clearFocus();
    hide();
    // Focus that was already outside the drawer stays where it is.
    if (!heldFocus)
        return;
    if (QWidget* below = m_focusBelow.control(); below && below->isVisible())
        m_focusBelow.give();
    else
        parentWidget()->setFocus(Qt::OtherFocusReason);
}

void SlidingDrawer::slideTo(qreal position) {
    m_slide->stop();
    // Starting from the current position avoids a jump when the direction changes midway: closing
    // at 0.4 runs from 0.4 to 0, still over the full duration.
    m_slide->setStartValue(m_position);
    m_slide->setEndValue(position);
    m_slide->start();
}

QRect SlidingDrawer::panelRect() const {
    const int width = panelWidth(this->width());
    const int shown = qRound(width * m_position);
    // With a panel 304 wide, a drawer 1000 wide and position 0.5, 152 pixels show: x is -152 at
    // the start side and 848 at the end side.
    const int x = m_side == Side::Start ? shown - width : this->width() - shown;
    return QRect(x, 0, width, height());
}

void SlidingDrawer::place() {
    if (m_content)
        m_content->setGeometry(panelRect());
}

void SlidingDrawer::paintEvent(QPaintEvent*) {
    QColor barrier = MaterialColors::barrier;
    barrier.setAlphaF(barrier.alphaF() * m_position);
    QPainter(this).fillRect(rect(), barrier);
}

void SlidingDrawer::mousePressEvent(QMouseEvent* event) {
    // A press that the content ignores travels up to the drawer, so one inside the panel has to be
    // told from one on the barrier.
    if (!panelRect().contains(event->position().toPoint()))
        close();
}

bool SlidingDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        place();
    }
    if (m_open && event->type() == QEvent::KeyPress && takesKey(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool SlidingDrawer::takesKey(QObject* receiver, const QKeyEvent& key) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    // The application's filter sees key presses for all receivers, also for objects that are no
    // widgets. isAncestorOf is false across windows, so a dialog or popup opened from the drawer
    // keeps its own keys.
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Back:
        close();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A box of choices keeps its arrows; a button's own would both go forward.
        if ((!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<InkWell*>(widget)) ||
            key.modifiers() != Qt::NoModifier)
            return false;
        FocusChain::move(rows(), key.key() == Qt::Key_Down);
        return true;
    default:
        return false;
    }
}
