/*
 * Gives widget tests a window to show screens in and plays a person's mouse on it. A provider
 * published by the bloc redraws the scaffold, while the queries read the bloc's current provider
 * and the toast host's list directly. The detail helpers need no window of their own: they search
 * the application's widgets for the page on top and read that page's bloc. Input is aimed in
 * window coordinates, so the drag waits until its row has stopped outside the right edge no
 * longer.
 */
#include "ScreenWindow.h"

#include "shell/AppBarProvider.h"
#include "shell/BaseState.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/Toast.h"
#include "shell/ToastHost.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/PageLeaving.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

ScreenWindow::ScreenWindow()
    : scaffold(new Scaffold(this)), bloc(std::make_unique<ScaffoldBloc>(scaffold)),
      toastHost(new ToastHost(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    QObject::connect(bloc.get(), &ScaffoldBloc::appBarPublished, scaffold,
                     [this](const AppBarProvider* provider) { scaffold->redraw(*provider); });
}

ScreenWindow::~ScreenWindow() {
    // The bloc still exists here: members go after this body, and the child widgets only later in
    // QWidget's destructor, so screens are torn down while their bloc can be reached.
    tearDown();
}

BaseListFragment ScreenWindow::listView() const {
    BaseListFragment view;
    // The view holds a plain pointer to the window's bloc, so it must not be used after the window
    // is gone.
    view.scaffoldBloc = bloc.get();
    return view;
}

void ScreenWindow::showBody(QWidget* body, int width) {
    body->setParent(scaffold);
    scaffold->setBody(body);
    resize(width, 700);
    show();
}

void ScreenWindow::showDrawerButton() {
    scaffold->setDrawerBuilder([] { return new QWidget; });
    scaffold->redraw(bloc->provider());
}

void ScreenWindow::tearDown() {
    BaseState::tearDownTree(this);
    // The window has no parent, so it is usually in this list too and passes through tearDownTree
    // a second time.
    for (QWidget* widget : QApplication::topLevelWidgets())
        BaseState::tearDownTree(widget);
    // Objects handed to deleteLater would otherwise wait for an event loop. The null receiver
    // carries out the pending deletions of every object now, before the caller resets anything.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString ScreenWindow::title() const {
    return bloc->provider().title;
}

QStringList ScreenWindow::actionNames() const {
    QStringList names;
    for (const auto& action : bloc->provider().actions)
        if (action)
            names << action->objectName();
    return names;
}

QWidget* ScreenWindow::action(const QString& name) const {
    for (const auto& action : bloc->provider().actions)
        if (action && action->objectName() == name)
            return action;
    return nullptr;
}

QStringList ScreenWindow::toasts() const {
    QStringList texts;
    for (Toast* toast : toastHost->toasts())
        texts << toast->text();
    return texts;
}

DetailPage* ScreenWindow::detailPage() {
    // A page that was left may still slide away: it is not the one shown any more.
    const auto leaving = [](const QWidget* page) {
        // The mark may sit on a widget around the page, so the whole chain of parents is searched.
        for (const QWidget* w = page; w; w = w->parentWidget())
            if (PageLeaving::isMarked(w))
                return true;
        return false;
    };
    // allWidgets follows no stacking order: with two visible pages that are not leaving, either
    // could be returned.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* page = qobject_cast<DetailPage*>(widget); page && page->isVisible() && !leaving(page))
            return page;
    return nullptr;
}

QStringList ScreenWindow::detailActions() {
    QStringList names;
    if (DetailPage* page = detailPage())
        for (const auto& action : page->scaffoldBloc().provider().actions)
            if (action)
                names << action->objectName();
    return names;
}

QWidget* ScreenWindow::detailAction(const QString& name) {
    if (DetailPage* page = detailPage())
        for (const auto& action : page->scaffoldBloc().provider().actions)
            if (action && action->objectName() == name)
                return action;
    return nullptr;
}

QWidget* ScreenWindow::detailLeftIcon() {
    DetailPage* page = detailPage();
    return page ? page->scaffoldBloc().provider().leftIcon.data() : nullptr;
}

void ScreenWindow::waitInPlace(QWidget* widget) {
    processEventsUntil([widget] {
        QWidget* window = widget->window();
        // A page sliding in from the right pushes the row's right edge out: a 400 wide row at x
        // 120 ends at 520 in a 400 wide window, and at x 0 it ends at 400 and the wait is over.
        return widget->mapTo(window, QPoint(widget->width(), 0)).x() <= window->width();
    });
}

void ScreenWindow::swipeAway(QWidget* row) {
    QWidget* window = row->window();
    waitInPlace(row);
    QWindow* handle = window->windowHandle();
    const QPoint start = row->mapTo(window, QPoint(row->width() - 10, row->height() / 2));
    // For a 400 wide row at the window's left edge the drag starts at x 390 and ends 240 further
    // left, at 150, in ten moves of 24.
    const QPoint end = start - QPoint(int(row->width() * 0.6), 0);
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(handle, start + (end - start) * step / 10);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, end);
}

void ScreenWindow::tapWhereSeen(QWidget* widget) {
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, widget->rect().center());
    // childAt finds the deepest visible child at the point, or null where only the window itself
    // lies.
    QWidget* target = window->childAt(at);
    if (!target)
        target = window;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
}

void ScreenWindow::pickFilter(const QString& rowTitle, const QString& record) const {
    // A failed ASSERT leaves only this function; the calling test goes on after it.
    ASSERT_NE(action(QStringLiteral("filterAction")), nullptr) << "the list has no filter button";
    // The button is placed once the list has loaded, which under load comes later than the screen.
    QWidget* button = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (button = UserDriver::visibleNamed("filterAction")); }))
        << "the filter button does not show";
    UserDriver::click(button);
    QWidget* row = UserDriver::waitUntilVisible(rowTitle);
    ASSERT_NE(row, nullptr) << "no filter row " << rowTitle.toStdString();
    processEventsFor(std::chrono::milliseconds(400));
    UserDriver::click(row);
    QWidget* picked = UserDriver::waitUntilVisible(record);
    ASSERT_NE(picked, nullptr) << "the selection page does not show " << record.toStdString();
    processEventsFor(std::chrono::milliseconds(400));
    UserDriver::click(picked);
    // Waits for the selection page to go, not for the list to reload with the filter.
    ASSERT_TRUE(processEventsUntil([] { return !UserDriver::visibleNamed(QStringLiteral("selectPage")); }));
}
