#pragma once

#include "devices/WedgeScanBurst.h"
#include "widgets/FieldSnapshot.h"

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// The one place where the keys in front of the user are told apart, a keyboard-wedge scanner's code
// from a person's keys (WedgeScanBurst), for every dialog, row editor and pad. A scan takes back what
// its keys typed into the focused field, presses no control on its way (its blanks reach no button, its
// terminator nothing at all) and is handed over whole; every other key goes on to its widget as usual.
class WedgeScanWatch : public QObject {
    Q_OBJECT
public:
    // Which keys are watched while the area is in front.
    enum class Reach {
        // Those that reach a widget inside the area.
        Area,
        // Every key of the area's window: a pad types wherever the focus is.
        Window,
    };

    struct Handlers {
        // Before the first key of a run reaches its widget: what a scan would have to restore beyond
        // the focused field, which the watch restores itself.
        std::function<void()> runStarts;
        // A scan, once what its keys typed has been taken back.
        std::function<void(const QString& code)> scanned;
        // Any other key press, before it reaches its widget: whether it was taken.
        std::function<bool(const QKeyEvent& key)> key;
    };

    WedgeScanWatch(QWidget* area, Handlers handlers, Reach reach = Reach::Area);

    // A key press is handed first to the focused widget (to the window without one), then to its parents:
    // only that first delivery counts.
    static bool isFirstDelivery(const QObject* receiver);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool reaches(const QWidget* receiver) const;
    QLineEdit* focusedField() const;

    QWidget* m_area;
    Handlers m_handlers;
    Reach m_reach;
    WedgeScanBurst m_burst;
    FieldSnapshot m_fieldBeforeRun;
};
