#include "widgets/WedgeScanWatch.h"

#include "widgets/BarcodeScanRouter.h"

#include <QApplication>
#include <QKeyEvent>

WedgeScanWatch::WedgeScanWatch(QWidget* area, Handlers handlers)
    : QObject(area), m_area(area), m_handlers(std::move(handlers)) {
    // Keys go to the focused widget, wherever it sits in the area: one filter sees them all.
    qApp->installEventFilter(this);
}

bool WedgeScanWatch::isFirstDelivery(const QObject* receiver) {
    if (const QWidget* focus = QApplication::focusWidget())
        return receiver == focus;
    return receiver->isWidgetType() && static_cast<const QWidget*>(receiver)->isWindow();
}

bool WedgeScanWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !isFirstDelivery(watched))
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const auto* receiver = qobject_cast<const QWidget*>(watched);
    if (key->isAutoRepeat() || !receiver || (receiver != m_area && !m_area->isAncestorOf(receiver)) ||
        !BarcodeScanRouter::isInFront(m_area))
        return false;
    const WedgeScanBurst::Step step = m_burst.handleKey(key->text(), qint64(key->timestamp()));
    if (step.startsRun && m_handlers.runStarts)
        m_handlers.runStarts();
    if (!step.code)
        return false;
    if (m_handlers.scanned)
        m_handlers.scanned(*step.code);
    return true;
}
