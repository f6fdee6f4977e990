#pragma once

#include "core/LifecycleEventHandler.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QPromise>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QStackedWidget;
class OVMCustomScrollBehavior;
class ToastHost;

// The root view: the application window with its page history, its named routes, the toasts and
// the lifecycle handler. There is one at a time.
class OVMApp : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<std::unique_ptr<QWidget>()>;
    using Routes = QHash<QString, PageFactory>;

    // "/company_select", "/login", "/splash", "/home" and "/settings".
    static Routes defaultRoutes();

    // Shows `homeRoute` as the only page; an unknown route throws UserMessage.
    explicit OVMApp(Routes routes = defaultRoutes(), const QString& homeRoute = QStringLiteral("/splash"));
    ~OVMApp() override;

    static OVMApp* instance();

    // Shows the route's page over the current one; completes when that page is closed (popped, or
    // removed by a replacement). An unknown route throws UserMessage and changes nothing.
    QCoro::Task<> pushNamed(QString route);
    // Replaces the whole history with the route's page; no earlier page stays reachable.
    QCoro::Task<> replaceAllNamed(QString route);
    // As replaceAllNamed, the new page fading in over the old one; completes when the fade ends.
    QCoro::Task<> replaceAllNamedFading(QString route, std::chrono::milliseconds duration);
    // Closes the current page and shows the one below; the only page left is never closed.
    void pop();

    QString currentRoute() const;
    // Whether the page is in the history (closed pages may still exist until deleted).
    bool hasPage(const QWidget* page) const;
    QWidget* currentPage() const;
    // Pages in the history, the current one included.
    int depth() const { return static_cast<int>(m_history.size()); }
    ToastHost* toastHost() const { return m_toasts; }

    static LifecycleEventHandler::State lifecycleState(Qt::ApplicationState state);

private:
    struct Entry {
        QString route;
        QPointer<QWidget> page;
        QPromise<void> closed;
    };

    std::unique_ptr<QWidget> createPage(const QString& route) const;
    QFuture<void> push(const QString& route);
    void replaceAll(const QString& route);
    void enter(Entry entry);
    void close(Entry& entry);
    void onApplicationStateChanged(Qt::ApplicationState state);

    Routes m_routes;
    std::vector<Entry> m_history;
    QStackedWidget* m_pages;
    ToastHost* m_toasts;
    OVMCustomScrollBehavior* m_scrollBehavior;
    LifecycleEventHandler m_lifecycle;
};
