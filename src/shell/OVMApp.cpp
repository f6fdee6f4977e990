/*
 * Keeps a history of pages and shows the last one. The history decides the order, while the
 * stacked widget holds and displays the pages. A page is created from its route's factory before
 * anything else changes, so a failed creation leaves the history as it was. Each entry carries a
 * promise, started on entering and finished on closing, and pushNamed waits for it.
 */
#include "shell/OVMApp.h"

#include "core/UserMessage.h"
#include "shell/BaseState.h"
#include "shell/CompanySelectPage.h"
#include "shell/HomePage.h"
#include "shell/OVMCustomScrollBehavior.h"
#include "shell/PinPage.h"
#include "shell/SettingsPage.h"
#include "shell/SplashScreen.h"
#include "shell/ToastHost.h"
#include "widgets/AppColors.h"
#include "widgets/AppTheme.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
OVMApp*& current() {
    static OVMApp* app = nullptr;
    return app;
}

template <typename Page> OVMApp::PageFactory factoryOf() {
    return [] {
        return std::make_unique<Page>();
    };
}
} // namespace

OVMApp::Routes OVMApp::defaultRoutes() {
    return {
        {QStringLiteral("/company_select"), factoryOf<CompanySelectPage>()},
        {QStringLiteral("/login"), factoryOf<PinPage>()},
        {QStringLiteral("/splash"), factoryOf<SplashScreen>()},
        {QStringLiteral("/home"), factoryOf<HomePage>()},
        {QStringLiteral("/settings"), factoryOf<SettingsPage>()},
    };
}

OVMApp::OVMApp(Routes routes, const QString& homeRoute)
    : m_routes(std::move(routes)), m_pages(new QStackedWidget(this)), m_toasts(new ToastHost(this)),
      m_scrollBehavior(new OVMCustomScrollBehavior(this)) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    AppTheme::apply();
    setWindowTitle(QStringLiteral("Orvane Mobile"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, AppColors::primary);
    setPalette(colours);
    setAutoFillBackground(true);
    resize(1024, 720);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, &OVMApp::onApplicationStateChanged);
    replaceAll(homeRoute);
    // Registered last, so instance() does not give this window while its first page is being
    // built, nor after a constructor that threw on an unknown route.
    current() = this;
}

OVMApp::~OVMApp() {
    // The test keeps the destruction of one window from clearing the registration of a newer one.
    if (current() == this)
        current() = nullptr;
    // The pages still exist at this point; the QWidget base deletes the stack and its children
    // after this body has run.
    for (Entry& entry : m_history)
        BaseState::tearDownTree(entry.page);
}

OVMApp* OVMApp::instance() {
    return current();
}

LifecycleEventHandler::State OVMApp::lifecycleState(Qt::ApplicationState state) {
    using State = LifecycleEventHandler::State;
    switch (state) {
    case Qt::ApplicationActive:
        return State::Resumed;
    case Qt::ApplicationInactive:
        return State::Inactive;
    case Qt::ApplicationHidden:
        return State::Hidden;
    case Qt::ApplicationSuspended:
        // Shares the Paused result below with any value the cases do not name.
        break;
    }
    return State::Paused;
}

void OVMApp::onApplicationStateChanged(Qt::ApplicationState state) {
    m_lifecycle.didChangeAppLifecycleState(lifecycleState(state));
}

std::unique_ptr<QWidget> OVMApp::createPage(const QString& route) const {
    const auto factory = m_routes.constFind(route);
    if (factory == m_routes.constEnd())
        throw UserMessage(QStringLiteral("Pagina sconosciuta: %1").arg(route));
    return (*factory)();
}

void OVMApp::enter(Entry entry) {
    // The page must be in the stack before it can be made current. The stack becomes its parent
    // and so takes over the pointer that the caller released.
    m_pages->addWidget(entry.page);
    m_pages->setCurrentWidget(entry.page);
    entry.closed.start();
    m_history.push_back(std::move(entry));
}

void OVMApp::close(Entry& entry) {
    if (entry.page) {
        BaseState::tearDownTree(entry.page);
        m_pages->removeWidget(entry.page);
        // removeWidget leaves the page a child of the stack, so it must be deleted explicitly; the
        // delay lets a page close itself from its own event handler.
        entry.page->deleteLater();
    }
    // Finished last, so whoever waits resumes with the page already out of the stack.
    entry.closed.finish();
}

QFuture<void> OVMApp::push(const QString& route) {
    Entry entry{route, createPage(route).release(), QPromise<void>()};
    // Taken before the entry is moved into the history, after which this local promise can no
    // longer give it.
    QFuture<void> closed = entry.closed.future();
    enter(std::move(entry));
    return closed;
}

void OVMApp::replaceAll(const QString& route) {
    Entry entry{route, createPage(route).release(), QPromise<void>()};
    // The new page enters before the old ones close, so the stack is never empty and waiters find
    // the new history in place. From three pages, the history goes 3, 0, 1 and the stack 3, 4, 1.
    std::vector<Entry> earlier = std::exchange(m_history, {});
    enter(std::move(entry));
    for (Entry& old : earlier)
        close(old);
}

QCoro::Task<> OVMApp::pushNamed(QString route) {
    // QCoro runs a task at once up to its first wait, so the page is in place even for a caller
    // that does not await the result.
    QFuture<void> closed = push(route);
    co_await closed;
}

QCoro::Task<> OVMApp::replaceAllNamed(QString route) {
    replaceAll(route);
    co_return;
}

QCoro::Task<> OVMApp::replaceAllNamedFading(QString route, std::chrono::milliseconds duration) {
    // The old page's picture fades out over the new page, which so fades in.
    const QPixmap before = m_pages->grab();
    replaceAll(route);
    // A zero or negative duration gives a plain replacement.
    if (duration.count() <= 0)
        co_return;
    auto* overlay = new QLabel(m_pages);
    overlay->setObjectName(QStringLiteral("fadeOverlay"));
    overlay->setPixmap(before);
    overlay->setGeometry(m_pages->rect());
    // Lets presses through the picture, so the new page can be used during the fade.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* opacity = new QGraphicsOpacityEffect(overlay);
    overlay->setGraphicsEffect(opacity);
    overlay->show();
    overlay->raise();
    auto* fade = new QPropertyAnimation(opacity, "opacity", overlay);
    fade->setDuration(static_cast<int>(duration.count()));
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::Linear);
    fade->start();
    // Resumed only while the animation, and so its parent overlay, still exists.
    co_await qCoro(fade, &QAbstractAnimation::finished);
    overlay->deleteLater();
}

void OVMApp::pop() {
    if (m_history.size() <= 1)
        return;
    Entry top = std::move(m_history.back());
    m_history.pop_back();
    // The page below is chosen before the top one is removed; otherwise the stack would pick the
    // next current widget itself.
    m_pages->setCurrentWidget(m_history.back().page);
    close(top);
}

QString OVMApp::currentRoute() const {
    return m_history.empty() ? QString() : m_history.back().route;
}

QWidget* OVMApp::currentPage() const {
    return m_history.empty() ? nullptr : m_history.back().page.data();
}

bool OVMApp::hasPage(const QWidget* page) const {
    // The pointer is compared and not dereferenced. Null is refused first, because an entry whose
    // page was deleted elsewhere also reads as null and would match.
    return page && std::any_of(m_history.begin(), m_history.end(),
                               [page](const Entry& entry) { return entry.page.data() == page; });
}
