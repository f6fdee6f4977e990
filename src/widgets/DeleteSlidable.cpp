/*
 * Wraps a row's content so that dragging it left uncovers a red strip, and a long enough swipe
 * deletes the row. An event filter on the content and its descendants follows the mouse, and
 * dragTo() takes the drag over once it is clearly leftward. On release finishSwipe() closes the
 * row, asks for confirmation or goes straight to dismiss(). From there the row slides out, shrinks
 * to no height and finally runs the delete action. m_offset holds the position, from 0 when closed
 * to minus the width when open, and m_busy bars new swipes during the question and the removal.
 */
#include "widgets/DeleteSlidable.h"

#include "widgets/HorizontalSwipe.h"
#include "widgets/MaterialColors.h"
#include "widgets/PageHold.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {
constexpr int labelPadding = 8;
}

DeleteSlidable::DeleteSlidable(QWidget* content, const QString& label, std::function<void()> onDeleted,
                               ConfirmQuestion confirm, bool swipeEnabled, QWidget* parent)
    : QWidget(parent), m_content(content), m_label(label), m_onDeleted(std::move(onDeleted)),
      m_confirm(std::move(confirm)), m_swipeEnabled(swipeEnabled), m_slide(new QVariantAnimation(this)) {
    setSizePolicy(content->sizePolicy());
    HorizontalSwipe::setOwnsHorizontalDrag(this, swipeEnabled);
    // Must come before setParent(): the ChildAdded event sent there reaches the filter, which then
    // watches the content and its descendants.
    watch(this);
    content->setParent(this);
    m_slide->setDuration(int(animationDuration.count()));
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setSlideOffset(value.toReal()); });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        // Taken out before it is called, because the follow-up may start another slide that stores
        // its own.
        if (auto then = std::exchange(m_afterSlide, {}))
            then();
    });
}

void DeleteSlidable::watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (auto* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool DeleteSlidable::eventFilter(QObject* watched, QEvent* event) {
    // The release that makes the pressed widget let go is its own, not the end of the swipe.
    if (m_lettingGo)
        return false;
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // Each watched widget reports its own new children, so widgets added later at any depth
        // are covered too.
        if (child->isWidgetType())
            watch(static_cast<QWidget*>(child));
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_tracking = true;
            // Global coordinates, because the content moves under the pointer during the drag and
            // the events may come from different child widgets.
            m_pressPos = mouse->globalPosition();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_tracking && (mouse->buttons() & Qt::LeftButton))
            return dragTo(watched, mouse->globalPosition());
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !m_tracking)
            break;
        m_tracking = false;
        if (m_dragging) {
            m_dragging = false;
            finishSwipe();
            // The pressed widget was already let go when the swipe began, so it must not get this
            // release as well.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

bool DeleteSlidable::dragTo(QObject* watched, const QPointF& globalPos) {
    const QPointF delta = globalPos - m_pressPos;
    if (!m_dragging) {
        // Only a mostly horizontal move to the left starts a swipe; anything else stays the row's.
        const bool leftward = delta.x() < 0 && qAbs(delta.x()) > qAbs(delta.y());
        // Shorter moves than the platform's drag distance are left to the row, so that a slightly
        // shaky tap is still a tap.
        if (!m_swipeEnabled || m_busy || !leftward || qAbs(delta.x()) < QApplication::startDragDistance())
            return false;
        m_dragging = true;
        m_slide->stop();
        m_afterSlide = {};
        // The drag goes on from where the row stands: caught at -100 and pulled 30 further left,
        // it is at -130.
        m_dragOrigin = m_offset;
        m_lettingGo = true;
        HorizontalSwipe::letGo(static_cast<QWidget*>(watched));
        m_lettingGo = false;
    }
    // Kept between fully open and closed, so the row cannot be pulled to the right of its place.
    setSlideOffset(qBound(-qreal(width()), m_dragOrigin + delta.x(), 0.0));
    return true;
}

void DeleteSlidable::finishSwipe() {
    // The offset is negative, hence the sign. A swipe that ends exactly on the threshold still
    // closes the row.
    if (-m_offset <= dismissThreshold * width()) {
        slideTo(0);
        return;
    }
    if (!m_confirm) {
        dismiss();
        return;
    }
    // The row opens fully, so that the red label fills it while the question is asked.
    m_busy = true;
    slideTo(-width(), [this] { static_cast<void>(askConfirmation()); });
}

QCoro::Task<> DeleteSlidable::askConfirmation() {
    // The row may be destroyed while the question is open; the answer is kept in a local, and no
    // member is touched afterwards until this pointer has been checked.
    QPointer<DeleteSlidable> self(this);
    bool confirmed = false;
    try {
        confirmed = co_await m_confirm();
    } catch (...) {
        confirmed = false; // no answer counts as no
    }
    if (!self)
        co_return;
    if (confirmed) {
        dismiss();
        co_return;
    }
    // Only a refusal clears the flag, which lets the row be swiped again while it slides shut.
    m_busy = false;
    slideTo(0);
}

DeleteSlidable::~DeleteSlidable() = default;

void DeleteSlidable::dismiss() {
    // Set here too for the way without a question. It is not cleared again, so a row on its way
    // out cannot be swiped or deleted twice.
    m_busy = true;
    // Held through the slide and the shrinking, until the delete action is about to run.
    m_going = std::make_unique<PageHold>(this);
    slideTo(-width(), [this] { shrink(); });
}

void DeleteSlidable::shrink() {
    // Lowering the maximum height makes the surrounding layout close the gap step by step. It
    // starts from the present height, since the default maximum is far larger and most of the
    // animation would show nothing.
    auto* animation = new QPropertyAnimation(this, "maximumHeight", this);
    animation->setDuration(int(animationDuration.count()));
    animation->setStartValue(height());
    animation->setEndValue(0);
    connect(animation, &QPropertyAnimation::finished, this, [this] {
        // Queued: the owner usually destroys this row from the action, which must not happen
        // while the animation is still emitting.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Let go as the action begins, which holds the page itself while it needs to.
                m_going.reset();
                // A copy is called, because the action may destroy this row and m_onDeleted with
                // it while it is still running.
                if (auto deleted = m_onDeleted)
                    deleted();
            },
            Qt::QueuedConnection);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DeleteSlidable::closeSlide() {
    // A scroll must not close a row that is under the finger, waiting for an answer or being
    // removed.
    if (m_busy || m_dragging || m_offset == 0)
        return;
    slideTo(0);
}

// Starts from the present offset, so a slide that interrupts another does not jump. The
// interrupted slide's follow-up is replaced and never runs.
void DeleteSlidable::slideTo(qreal target, std::function<void()> then) {
    m_slide->stop();
    m_afterSlide = std::move(then);
    m_slide->setStartValue(m_offset);
    m_slide->setEndValue(target);
    m_slide->start();
}

void DeleteSlidable::setSlideOffset(qreal offset) {
    m_offset = offset;
    // The content keeps its full width and is moved, not squeezed; what it leaves free at the
    // right is painted in paintEvent().
    m_content->setGeometry(int(offset), 0, width(), height());
    update();
}

// Size questions go to the content, so that a layout treats the wrapped row like the bare one.
QSize DeleteSlidable::sizeHint() const {
    return m_content->sizeHint();
}

QSize DeleteSlidable::minimumSizeHint() const {
    return m_content->minimumSizeHint();
}

bool DeleteSlidable::hasHeightForWidth() const {
    return m_content->hasHeightForWidth();
}

int DeleteSlidable::heightForWidth(int width) const {
    return m_content->heightForWidth(width);
}

void DeleteSlidable::resizeEvent(QResizeEvent*) {
    // No layout manages the content, so it has to be given the new size here, at the offset it
    // already has.
    setSlideOffset(m_offset);
}

void DeleteSlidable::paintEvent(QPaintEvent*) {
    if (m_offset >= 0)
        return;
    QPainter p(this);
    // The strip is just the uncovered part: a row 300 wide at offset -100 has it from x = 200, 100
    // wide.
    const QRectF action(width() + m_offset, 0, -m_offset, height());
    p.fillRect(action, MaterialColors::red);
    p.setPen(Qt::white);
    // A strip narrower than the two paddings, 16 pixels, gives a negative width here, which is
    // raised to 0 before the label is shortened.
    const QRectF text = action.adjusted(labelPadding, 0, -labelPadding, 0);
    p.drawText(text, Qt::AlignCenter,
               fontMetrics().elidedText(m_label, Qt::ElideRight, int(qMax<qreal>(0, text.width()))));
}

// The list is looked for on showing, as the row may not have been placed in it at construction.
// The search goes up to the nearest scroll area and connects once; if there is none, the next
// showing looks again.
void DeleteSlidable::showEvent(QShowEvent*) {
    if (m_followsScroll)
        return;
    // A row that is open closes as soon as its list scrolls.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor)) {
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &DeleteSlidable::closeSlide);
            connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                    &DeleteSlidable::closeSlide);
            m_followsScroll = true;
            return;
        }
    }
}
