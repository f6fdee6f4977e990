#include "shell/ToastHost.h"

#include "shell/Toast.h"
#include "widgets/AppColors.h"
#include "widgets/BarcodeScanRouter.h"

#include <QApplication>
#include <QEvent>

ToastHost::ToastHost(QWidget* window) : QObject(window), m_window(window) {
    window->installEventFilter(this);
    for (QObject* child : window->children())
        watch(child);
    // A scan that nothing in front reads says so in the window the user works in.
    BarcodeScanRouter::setRefusalNotice([](const QString& text) {
        if (ToastHost* host = ToastHost::of(QApplication::activeWindow()))
            host->showToast(text, ViewContext::ToastKind::Error, ViewContext::defaultToastDuration);
    });
}

// The window's overlays (dialogs, pages, drawers) are its children, raised when they show. A child is
// announced before it is fully made, so toasts are told apart when their events come.
void ToastHost::watch(QObject* child) {
    if (child->isWidgetType())
        child->installEventFilter(this);
}

void ToastHost::raiseToasts() {
    for (Toast* toast : toasts())
        toast->raise();
}

QColor ToastHost::background(ViewContext::ToastKind kind) {
    switch (kind) {
    case ViewContext::ToastKind::Error:
        return AppColors::toastError;
    case ViewContext::ToastKind::Success:
        return AppColors::toastSuccess;
    case ViewContext::ToastKind::Warn:
        return AppColors::toastWarn;
    case ViewContext::ToastKind::Plain:
        break;
    }
    return AppColors::toastPlain;
}

void ToastHost::showToast(const QString& text, ViewContext::ToastKind kind,
                          std::chrono::milliseconds duration) {
    if (kind != ViewContext::ToastKind::Plain)
        duration = ViewContext::defaultToastDuration;
    auto* toast = new Toast(text, background(kind), m_window);
    connect(toast, &QObject::destroyed, this, &ToastHost::forget);
    m_toasts.emplace_back(toast);
    relayout();
    toast->start(duration);
}

ToastHost* ToastHost::of(const QWidget* anyWidgetInWindow) {
    for (const QWidget* window = anyWidgetInWindow ? anyWidgetInWindow->window() : nullptr; window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (auto* host = window->findChild<ToastHost*>(QString(), Qt::FindDirectChildrenOnly))
            return host;
    }
    return nullptr;
}

void ToastHost::dismissAll() {
    for (Toast* toast : toasts()) {
        toast->hide();
        toast->deleteLater();
    }
    m_toasts.clear();
}

std::vector<Toast*> ToastHost::toasts() const {
    std::vector<Toast*> showing;
    for (const auto& each : m_toasts) {
        // One being destroyed is a toast no more and is left out.
        if (auto* toast = qobject_cast<Toast*>(each.data()))
            showing.push_back(toast);
    }
    return showing;
}

bool ToastHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        if (event->type() == QEvent::Resize)
            relayout();
        else if (event->type() == QEvent::ChildAdded)
            watch(static_cast<QChildEvent*>(event)->child());
    } else if ((event->type() == QEvent::ZOrderChange || event->type() == QEvent::Show) &&
               !qobject_cast<Toast*>(watched)) {
        raiseToasts();
    }
    return QObject::eventFilter(watched, event);
}

void ToastHost::forget(QObject* toast) {
    // A widget announces its destruction while pointers to it are still set.
    std::erase_if(m_toasts,
                  [toast](const QPointer<QObject>& each) { return each.isNull() || each == toast; });
    relayout();
}

void ToastHost::relayout() {
    const int maxWidth = std::max(1, m_window->width() - 2 * sideMargin);
    int bottom = m_window->height() - bottomOffset;
    for (Toast* toast : toasts()) {
        const QSize size = toast->sizeForWidth(maxWidth);
        toast->setGeometry((m_window->width() - size.width()) / 2, bottom - size.height(), size.width(),
                           size.height());
        bottom -= size.height() + spacing;
    }
}
