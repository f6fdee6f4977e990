/*
 * Marks the focused control with one shared ring that moves from control to control. A filter on
 * the application sees the focus arrive, scrolls the control into view and lays the ring over it,
 * then hides the ring when the focus leaves. install has to run first: without the instance,
 * showsOn answers false and showOn does nothing.
 */
#include "widgets/FocusRing.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextEdit>

namespace {
// The ring itself: a child of the control it marks, over the control's whole rectangle, letting every
// click through.
class Ring : public QWidget {
public:
    explicit Ring(QWidget* parent = nullptr) : QWidget(parent) {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        FocusRing::paint(painter, rect(), cornerRadius);
    }

private:
    static constexpr qreal cornerRadius = 4;
};

// Every scroll area the control lies in scrolls it into view, the innermost first: a page scrolled to its
// end shows the field at its top that Tab came round to.
void scrollIntoView(QWidget* control) {
    for (QWidget* up = control->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up))
            area->ensureWidgetVisible(control);
}
} // namespace

void FocusRing::install(QCoreApplication& application) {
    // The filter is found again as a direct child of the application, the same lookup instance()
    // uses, so a second call adds no second filter.
    if (application.findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application.installEventFilter(new FocusRing(&application));
}

FocusRing* FocusRing::instance() {
    return qApp ? qApp->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool FocusRing::showsOn(const QWidget* control) {
    const FocusRing* ring = instance();
    // A hidden ring remains a child of the control it last marked, so the parent alone does not
    // prove that the ring shows.
    return ring && ring->m_ring && ring->m_ring->parent() == control && ring->m_ring->isVisible();
}

void FocusRing::showOn(QWidget* control) {
    // The focus is checked because the ring is hidden by its control's FocusOut, which a control
    // without the focus would not get.
    if (FocusRing* ring = instance(); ring && control && control->hasFocus() && !marksItsOwnFocus(control))
        ring->mark(control);
}

bool FocusRing::marksItsOwnFocus(const QWidget* widget) {
    return widget->property(ownMarkProperty).toBool() || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

void FocusRing::paint(QPainter& painter, const QRectF& bounds, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so with a thickness of 2 the dark line at inset 1 covers 0 to
    // 2 and the light one at inset 3 covers 2 to 4: side by side, and inside the bounds.
    const std::pair<QColor, qreal> lines[] = {{darkTone, thickness / 2.0}, {lightTone, thickness * 1.5}};
    for (const auto& [tone, inset] : lines) {
        painter.setPen(QPen(tone, thickness));
        // The corners shrink with the inset to keep the lines parallel: a radius of 4 gives 3 and
        // 1. A radius smaller than the inset gives square corners.
        const qreal corner = std::max<qreal>(0, radius - inset);
        painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), corner, corner);
    }
    painter.restore();
}

QWidget* FocusRing::createMark(QWidget* parent) {
    // Apart from the shared ring, so the event filter does not place or resize it; that is left to
    // the caller.
    return new Ring(parent);
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (!widget || !(byTab || widget->property(anyFocusProperty).toBool()))
            break;
        // Comes before the check for an own mark, so that text fields are scrolled into view as
        // well.
        scrollIntoView(widget);
        if (!marksItsOwnFocus(widget))
            mark(widget);
        break;
    }
    case QEvent::FocusOut:
        if (m_ring && watched == m_ring->parent())
            m_ring->hide();
        break;
    case QEvent::Resize:
        if (m_ring && watched == m_ring->parent())
            m_ring->setGeometry(static_cast<QWidget*>(watched)->rect());
        break;
    default:
        break;
    }
    // The filter only watches: returning true would keep the event from its receiver.
    return false;
}

void FocusRing::mark(QWidget* control) {
    // The ring is deleted along with the control it lies in; the QPointer is then null and a new
    // ring is made.
    if (!m_ring)
        m_ring = new Ring;
    m_ring->setParent(control);
    m_ring->setGeometry(control->rect());
    m_ring->raise();
    // Needed each time, since setParent hides the widget it moves.
    m_ring->show();
}
