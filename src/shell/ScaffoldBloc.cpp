/*
 * Keeps the app bar contents a screen publishes and passes them to whoever listens to
 * appBarPublished. The setters go through change(), which takes over new widgets, alters the
 * provider, deletes what dropped out of it and queues a signal. The signal points to the one
 * provider held here, so a listener reads its state at delivery: a title and a left icon set in
 * one go give two signals, and both show both changes.
 */
#include "shell/ScaffoldBloc.h"

#include "shell/Scaffold.h"

ScaffoldBloc::ScaffoldBloc(Scaffold* scaffoldKey, QObject* parent)
    : QObject(parent), m_scaffoldKey(scaffoldKey), m_undrawn(std::make_unique<QWidget>()) {}

ScaffoldBloc::~ScaffoldBloc() = default;

Scaffold* ScaffoldBloc::scaffoldKey() const {
    return m_scaffoldKey;
}

QList<QPointer<QWidget>> ScaffoldBloc::publishedWidgets() const {
    QList<QPointer<QWidget>> widgets = m_provider.actions;
    widgets << m_provider.titleWidget << m_provider.filtersDrawer << m_provider.leftIcon << m_provider.bottom;
    return widgets;
}

// Skips null and widgets already in the provider: the frame may have drawn those, and a new parent
// would pull them out of the bar.
void ScaffoldBloc::adopt(QWidget* widget, const QList<QPointer<QWidget>>& published) {
    if (widget && !published.contains(widget))
        widget->setParent(m_undrawn.get());
}

void ScaffoldBloc::release(const QList<QPointer<QWidget>>& before, const QList<QPointer<QWidget>>& after) {
    for (const QPointer<QWidget>& widget : before)
        if (widget && !after.contains(widget))
            widget->deleteLater();
}

void ScaffoldBloc::change(const QList<QWidget*>& incoming, const std::function<void()>& assign) {
    // Taken before the assignment, since adopt() and release() compare against the old contents; a
    // widget handed in again is neither reparented nor deleted.
    const auto before = publishedWidgets();
    for (QWidget* widget : incoming)
        adopt(widget, before);
    assign();
    release(before, publishedWidgets());
    publish();
}

void ScaffoldBloc::appBarTitle(const QString& title, const QString& subtitle, QWidget* titleWidget) {
    change({titleWidget}, [&] { m_provider.setContent(subtitle, title, titleWidget); });
}

void ScaffoldBloc::appBarActions(const QList<QWidget*>& actions) {
    change(actions, [&] {
        m_provider.actions.clear();
        for (QWidget* action : actions)
            m_provider.actions << action;
    });
}

void ScaffoldBloc::setFilterDrawer(QWidget* filtersDrawer) {
    change({filtersDrawer}, [&] { m_provider.filtersDrawer = filtersDrawer; });
}

void ScaffoldBloc::appBarLeftIcon(QWidget* leftIcon) {
    change({leftIcon}, [&] { m_provider.leftIcon = leftIcon; });
}

void ScaffoldBloc::appBarBottom(QWidget* bottom) {
    change({bottom}, [&] { m_provider.bottom = bottom; });
}

void ScaffoldBloc::showFilterDrawer() {
    if (m_scaffoldKey && m_scaffoldKey->isVisible())
        m_scaffoldKey->openEndDrawer();
}

void ScaffoldBloc::dispose() {
    m_disposed = true;
}

void ScaffoldBloc::publish() {
    if (m_disposed)
        return;
    // Queued so that the caller finishes first. The flag is tested again inside because dispose()
    // may run between posting and delivery.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_disposed)
                Q_EMIT appBarPublished(&m_provider);
        },
        Qt::QueuedConnection);
}
