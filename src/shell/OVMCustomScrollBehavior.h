#pragma once

#include <QObject>

class QAbstractScrollArea;

// Lets lists and pages be dragged with the mouse (and with touch, which arrives as mouse input), as
// on a touch screen. Text editors keep the mouse for selecting text, and pop-up lists are left alone.
class OVMCustomScrollBehavior : public QObject {
    Q_OBJECT
public:
    // Watches every widget of the application, including those that already exist.
    explicit OVMCustomScrollBehavior(QObject* parent = nullptr);
    ~OVMCustomScrollBehavior() override;

    static bool wantsDragScrolling(const QAbstractScrollArea* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void enable(QAbstractScrollArea* area);
};
