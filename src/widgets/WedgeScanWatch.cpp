#include "widgets/WedgeScanWatch.h"

#include "widgets/BarcodeScanRouter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
// A blank typed on a button, a check box or a list presses or ticks it; a field only takes it as text.
bool pressesControl(const QKeyEvent& key, const QWidget* receiver) {
    return key.text() == QLatin1String(" ") && !receiver->testAttribute(Qt::WA_InputMethodEnabled);
}
} // namespace

WedgeScanWatch::WedgeScanWatch(QWidget* area, Handlers handlers, Reach reach)
    : QObject(area), m_area(area), m_handlers(std::move(handlers)), m_reach(reach) {
    // Keys go to the focused widget, wherever it sits: one filter sees them all.
    qApp->installEventFilter(this);
}

bool WedgeScanWatch::isFirstDelivery(const QObject* receiver) {
    if (const QWidget* focus = QApplication::focusWidget())
        return receiver == focus;
    return receiver->isWidgetType() && static_cast<const QWidget*>(receiver)->isWindow();
}

bool WedgeScanWatch::reaches(const QWidget* receiver) const {
    if (m_reach == Reach::Window)
        return receiver->window() == m_area->window();
    return receiver == m_area || m_area->isAncestorOf(receiver);
}

QLineEdit* WedgeScanWatch::focusedField() const {
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return field && reaches(field) ? field : nullptr;
}

bool WedgeScanWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !isFirstDelivery(watched))
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const auto* receiver = qobject_cast<const QWidget*>(watched);
    if (key->isAutoRepeat() || !receiver || !reaches(receiver) || !BarcodeScanRouter::isInFront(m_area))
        return false;
    const WedgeScanBurst::Step step = m_burst.handleKey(key->text(), qint64(key->timestamp()));
    if (step.startsRun) {
        m_fieldBeforeRun.keep(focusedField());
        if (m_handlers.runStarts)
            m_handlers.runStarts();
    } else {
        m_fieldBeforeRun.beforeKey();
    }
    if (step.code) {
        m_fieldBeforeRun.restore();
        if (m_handlers.scanned)
            m_handlers.scanned(*step.code);
        return true;
    }
    if (step.atScanPace && pressesControl(*key, receiver))
        return true;
    return m_handlers.key && m_handlers.key(*key);
}
