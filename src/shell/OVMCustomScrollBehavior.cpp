/*
 * Switches on drag scrolling for the application's scroll areas. The constructor handles those
 * that already exist, and an event filter on the application catches later ones when Qt polishes
 * them. Both paths go through enable(), which skips areas that must not be dragged or already have
 * a scroller.
 */
#include "shell/OVMCustomScrollBehavior.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QScroller>
#include <QTextEdit>

OVMCustomScrollBehavior::OVMCustomScrollBehavior(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
            enable(area);
    }
}

OVMCustomScrollBehavior::~OVMCustomScrollBehavior() {
    qApp->removeEventFilter(this);
}

bool OVMCustomScrollBehavior::wantsDragScrolling(const QAbstractScrollArea* area) {
    if (qobject_cast<const QTextEdit*>(area) || qobject_cast<const QPlainTextEdit*>(area))
        return false;
    return area->window()->windowType() != Qt::Popup;
}

void OVMCustomScrollBehavior::enable(QAbstractScrollArea* area) {
    QWidget* viewport = area->viewport();
    // A widget that exists at construction but is not yet polished comes here twice, from the
    // constructor and from its Polish event; hasScroller() makes the second call do nothing.
    if (!wantsDragScrolling(area) || QScroller::hasScroller(viewport))
        return;
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScrollerProperties properties = QScroller::scroller(viewport)->scrollerProperties();
    // Lists stop at their ends, as desktop lists do.
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    // scrollerProperties() returned a copy, so the changed metrics take effect only once set back.
    QScroller::scroller(viewport)->setScrollerProperties(properties);
}

bool OVMCustomScrollBehavior::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(watched))
            enable(area);
    }
    return QObject::eventFilter(watched, event);
}
