/*
 * Lets a row be swiped to the left to uncover action buttons at its right end. An event filter on
 * the content, its descendants and the buttons sees the mouse first and passes it through press,
 * drag and release, whose results say whether the watched widget still gets the event. They share
 * the slide offset, from 0 (closed) down to minus the pane width (open). Drags and the slide
 * animation both write it through setSlideOffset, which moves the content and the buttons
 * together.
 */
#include "widgets/ActionSlidable.h"

#include "widgets/HorizontalSwipe.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {
constexpr int slideMs = 250;

QString actionStyle(const QColor& background) {
    return QStringLiteral("QPushButton { background: %1; color: white; border: none; }"
                          "QPushButton:pressed { background: %2; }")
        .arg(background.name(), background.darker(115).name());
}
} // namespace

ActionSlidable::ActionSlidable(QWidget* content, QList<Action> actions, qreal extentRatio, QWidget* parent)
    : QWidget(parent), m_content(content), m_extentRatio(extentRatio), m_slide(new QVariantAnimation(this)) {
    setSizePolicy(content->sizePolicy());
    HorizontalSwipe::setOwnsHorizontalDrag(this, true);
    for (Action& action : actions) {
        auto* button = new QPushButton(action.label, this);
        button->setStyleSheet(actionStyle(action.background));
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        // A swipe may start on the uncovered actions as well as on the row.
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, tap = std::move(action.onTap)] {
            // The row starts to close before the action runs; an action without a handler just
            // closes it.
            close();
            if (tap)
                tap();
        });
        m_buttons << button;
    }
    content->setParent(this);
    // The content lies above the buttons, so they show only where it has slid away.
    content->raise();
    watch(content);
    m_slide->setDuration(slideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setSlideOffset(value.toReal()); });
}

int ActionSlidable::paneWidth() const {
    // A row 400 wide with a ratio of 0.25 has a pane of 100.
    return qRound(width() * m_extentRatio);
}

QPushButton* ActionSlidable::actionButton(const QString& label) const {
    for (QPushButton* button : m_buttons) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

void ActionSlidable::open() {
    slideTo(-paneWidth());
}

void ActionSlidable::close() {
    if (m_offset != 0)
        slideTo(0);
}

// Covers the descendants present now; those added later arrive as ChildAdded in eventFilter.
// Installing the filter twice on one object does no harm, as Qt keeps a single entry.
void ActionSlidable::watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (auto* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool ActionSlidable::eventFilter(QObject* watched, QEvent* event) {
    // The release that makes the pressed widget let go is its own, not the end of the swipe.
    if (m_lettingGo)
        return false;
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            watch(static_cast<QWidget*>(child));
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && press(watched, mouse->globalPosition());
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return m_tracking && (mouse->buttons() & Qt::LeftButton) && drag(watched, mouse->globalPosition());
    }
    case QEvent::MouseButtonRelease:
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && release();
    default:
        return false;
    }
}

// The result is true when the press is swallowed. On a closed row or an action it is false and the
// widget reacts as usual, while m_tracking lets a later move become a swipe. m_pressedOpen lasts
// until the release, so the moves and the release of a swallowed press are swallowed as well.
bool ActionSlidable::press(QObject* watched, const QPointF& globalPos) {
    m_tracking = true;
    m_pressPos = globalPos;
    // A press on an open row belongs to the swipe: the row's own tap must not fire. A press on an
    // action stays the action's, unless it turns into a swipe.
    const bool onAction = m_buttons.contains(watched);
    m_pressedOpen = m_offset != 0 && !onAction;
    return m_pressedOpen;
}

bool ActionSlidable::drag(QObject* watched, const QPointF& globalPos) {
    const QPointF delta = globalPos - m_pressPos;
    if (!m_dragging) {
        const bool horizontal = qAbs(delta.x()) > qAbs(delta.y());
        // With a start distance of 10, a move of 12 across and 5 down begins the swipe, while 12
        // across and 15 down does not. The test repeats on each move, measured from the press, so
        // a swipe can still begin later.
        if (!horizontal || qAbs(delta.x()) < QApplication::startDragDistance())
            return m_pressedOpen;
        m_dragging = true;
        m_slide->stop();
        // A swipe on an open or still sliding row goes on from where the row is, which is why the
        // animation is stopped first.
        m_dragOrigin = m_offset;
        // The release sent to the pressed widget passes through this same filter. Without the flag
        // it would reach release() and end the swipe that has just begun.
        m_lettingGo = true;
        HorizontalSwipe::letGo(static_cast<QWidget*>(watched));
        m_lettingGo = false;
    }
    // With a pane of 100, a closed row dragged by -130 stops at -100, and one dragged by +20 stays
    // at 0.
    setSlideOffset(qBound(-qreal(paneWidth()), m_dragOrigin + delta.x(), 0.0));
    return true;
}

bool ActionSlidable::release() {
    // A release without a tracked press belongs to the widget.
    if (!m_tracking)
        return false;
    m_tracking = false;
    // Worked out before the flags are reset. A plain click on a closed row gives false, so its
    // release still reaches the widget and the click completes.
    const bool swallow = m_dragging || m_pressedOpen;
    if (m_dragging) {
        m_dragging = false;
        // Past half the pane the row opens on it; otherwise it springs back.
        if (-m_offset > paneWidth() / 2.0)
            open();
        else
            close();
    } else if (m_pressedOpen) {
        close();
    }
    m_pressedOpen = false;
    return swallow;
}

// Starts from the present offset, so a slide that is interrupted turns round without a jump.
void ActionSlidable::slideTo(qreal target) {
    m_slide->stop();
    m_slide->setStartValue(m_offset);
    m_slide->setEndValue(target);
    m_slide->start();
}

void ActionSlidable::setSlideOffset(qreal offset) {
    m_offset = offset;
    m_content->setGeometry(qRound(offset), 0, width(), height());
    placeButtons();
}

void ActionSlidable::placeButtons() {
    // The pane follows the row's end, uncovered as the row slides away.
    const int pane = qRound(-m_offset);
    const int count = int(m_buttons.size());
    for (int i = 0; i < count; ++i) {
        // Each button's right edge uses the same formula as the next one's left edge, so rounding
        // leaves no gap: a pane of 100 with three buttons gives widths of 33, 33 and 34. With no
        // buttons the loop is skipped and nothing is divided by zero.
        const int left = width() - pane + pane * i / count;
        const int right = width() - pane + pane * (i + 1) / count;
        m_buttons[i]->setGeometry(left, 0, right - left, height());
        // Hidden on a closed row, so the buttons exist for the user only while some of the pane is
        // uncovered.
        m_buttons[i]->setVisible(pane > 0);
    }
}

QSize ActionSlidable::sizeHint() const {
    // A layout sees only this widget, so the content's own minimum and maximum sizes have to be
    // applied here; the maximum wins if they conflict.
    return m_content->sizeHint().expandedTo(m_content->minimumSize()).boundedTo(m_content->maximumSize());
}

QSize ActionSlidable::minimumSizeHint() const {
    return m_content->minimumSizeHint().expandedTo(m_content->minimumSize());
}

// Needed for a closed row too, since no layout sizes the content; its geometry is set only in
// setSlideOffset.
void ActionSlidable::resizeEvent(QResizeEvent*) {
    // An open row stays open on its new pane width.
    setSlideOffset(m_offset == 0 || m_slide->state() == QAbstractAnimation::Running ? m_offset
                                                                                    : -paneWidth());
}

// Looks for the nearest scroll area when shown, as the parents may not be in place at
// construction. The flag keeps later shows from connecting again; if no area is found, the next
// show searches anew.
void ActionSlidable::showEvent(QShowEvent*) {
    if (m_followsScroll)
        return;
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor)) {
            // Scrolling the list closes an open row.
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &ActionSlidable::close);
            m_followsScroll = true;
            return;
        }
    }
}
