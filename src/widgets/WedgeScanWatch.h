#pragma once

#include "devices/WedgeScanBurst.h"

#include <QObject>
#include <functional>

class QWidget;

// Watches the keys that reach the widgets inside an area while the area is in front, and tells a
// keyboard-wedge scanner's code from a person's keys (WedgeScanBurst). The terminator that ends a code goes
// no further and the code is handed over; every other key goes on to its widget as usual.
class WedgeScanWatch : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        // Before the first key of a run reaches its widget: what a scan would have to restore.
        std::function<void()> runStarts;
        std::function<void(const QString& code)> scanned;
    };

    WedgeScanWatch(QWidget* area, Handlers handlers);

    // A key press is handed first to the focused widget (to the window without one), then to its parents:
    // only that first delivery counts.
    static bool isFirstDelivery(const QObject* receiver);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_area;
    Handlers m_handlers;
    WedgeScanBurst m_burst;
};
