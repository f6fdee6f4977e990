#pragma once

#include "core/ViewContext.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <vector>

class Toast;

// Shows the toasts of one window at its bottom centre, 30 px above the bottom edge. A new toast
// leaves the ones showing in place and stacks above them; the stack follows the window's size. Toasts
// stay above everything of the window, also above a dialog or page raised after them.
class ToastHost : public QObject {
    Q_OBJECT
public:
    static constexpr int bottomOffset = 30;
    static constexpr int spacing = 8;
    static constexpr int sideMargin = 24;

    explicit ToastHost(QWidget* window);

    // Plain toasts stay `duration`; the coloured kinds always stay the default 2.3 s.
    void showToast(const QString& text, ViewContext::ToastKind kind, std::chrono::milliseconds duration);

    // The host of the widget's window or, for a dialog without one, of the nearest window below it.
    static ToastHost* of(const QWidget* anyWidgetInWindow);

    // Removes the toasts showing now, so that the next one shows alone.
    void dismissAll();

    // The toasts showing now, oldest first.
    std::vector<Toast*> toasts() const;

    static QColor background(ViewContext::ToastKind kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void forget(QObject* toast);
    void watch(QObject* child);
    void raiseToasts();

    QWidget* m_window;
    // Kept as plain objects: a toast announces its destruction when it is no longer a Toast.
    std::vector<QPointer<QObject>> m_toasts;
};
