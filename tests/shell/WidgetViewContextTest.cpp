/*
 * Runs WidgetViewContext against a real OVMApp window and checks toasts, nested waits, the
 * progress and busy dialogs, and route replacement. The tests build the window from plainRoutes(),
 * show it, and make a context on the window or on its current page. Dialogs are looked for among
 * the visible widgets while the event loop runs, because they may appear or go only once events
 * are processed. The dialog tests end by waiting until none of their kind is left visible.
 */
#include "shell/WidgetViewContext.h"

#include "DialogDriver.h"
#include "shell/OVMApp.h"
#include "shell/ToastHost.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "widgets/DownloadProgressDialog.h"
#include "widgets/PrintWaitDialog.h"
#include "widgets/WaitingDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Each route builds an empty QWidget, so no page content or data can influence the results.
OVMApp::Routes plainRoutes() {
    OVMApp::Routes routes;
    for (const QString route : {"/company_select", "/home", "/settings"})
        routes.insert(route, [] { return std::make_unique<QWidget>(); });
    return routes;
}

template <typename T> QList<T*> visible() {
    return DialogDriver::allVisible<T>();
}
} // namespace

TEST(WidgetViewContext, ToastsShowInTheWindowsToastHost) {
    OVMApp app(plainRoutes(), QStringLiteral("/company_select"));
    app.resize(600, 400);
    app.show();
    // This context starts from a page inside the window, not from the window itself; the toasts
    // must still reach the window's own host.
    WidgetViewContext context(app.currentPage());

    context.toastSuccess(QStringLiteral("Salvato"));
    context.toast(QStringLiteral("Ciao"), std::chrono::seconds(10));
    // Both toasts have to be held at once: a second one does not replace the first.
    ASSERT_EQ(app.toastHost()->toasts().size(), 2u);
}

TEST(WidgetViewContext, NestedWaitsCloseInnermostFirst) {
    OVMApp app(plainRoutes(), QStringLiteral("/company_select"));
    app.show();
    WidgetViewContext context(&app);

    context.beginWaiting(QStringLiteral("Attendere..."));
    context.beginWaiting(QStringLiteral("Download immagini"));
    // Two waits mean two dialogs on screen together, not one dialog with a changed text.
    ASSERT_TRUE(processEventsUntil([] { return visible<WaitingDialog>().size() == 2; }));
    context.endWaiting();
    ASSERT_TRUE(processEventsUntil([] { return visible<WaitingDialog>().size() == 1; }));
    // The dialog left is the one opened first, which shows that endWaiting() took away the newest.
    EXPECT_EQ(visible<WaitingDialog>().front()->text(), QStringLiteral("Attendere..."));
    context.endWaiting();
    context.endWaiting(); // one too many changes nothing
    EXPECT_TRUE(processEventsUntil([] { return visible<WaitingDialog>().empty(); }));
}

TEST(WidgetViewContext, ProgressDialogCallsBackUntilItsHandleGoes) {
    OVMApp app(plainRoutes(), QStringLiteral("/company_select"));
    app.show();
    WidgetViewContext context(&app);
    int pressed = 0;

    auto handle = context.openProgressDialog(QStringLiteral("Download aggiornamento"),
                                             QStringLiteral("Annulla"), [&pressed] { ++pressed; });
    // The progress is set before the dialog has been seen on screen, and the value must still be
    // there once it is.
    handle->setProgress(0.5);
    ASSERT_TRUE(processEventsUntil([] { return visible<DownloadProgressDialog>().size() == 1; }));
    auto* dialog = visible<DownloadProgressDialog>().front();
    EXPECT_DOUBLE_EQ(dialog->progress(), 0.5);
    auto* button = dialog->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    // The label was given as "Annulla" and is shown in capitals.
    EXPECT_EQ(button->text(), QStringLiteral("ANNULLA"));
    button->click();
    // No events are processed between the click and this check, so the callback has to run within
    // click().
    EXPECT_EQ(pressed, 1);

    handle.reset();
    EXPECT_TRUE(processEventsUntil([] { return visible<DownloadProgressDialog>().empty(); }));
}

TEST(WidgetViewContext, BusyDialogShowsItsMessageUntilItsHandleGoes) {
    OVMApp app(plainRoutes(), QStringLiteral("/company_select"));
    app.show();
    WidgetViewContext context(&app);

    auto handle =
        context.openBusyDialog(QStringLiteral("Stampa in corso..."), QStringLiteral("Connessione..."));
    ASSERT_TRUE(processEventsUntil([] { return visible<PrintWaitDialog>().size() == 1; }));
    auto* dialog = visible<PrintWaitDialog>().front();
    EXPECT_EQ(dialog->title(), QStringLiteral("Stampa in corso..."));
    handle->setMessage(QStringLiteral("Stampa in corso..."));
    EXPECT_EQ(dialog->message(), QStringLiteral("Stampa in corso..."));
    // Escape and close() are two separate ways out of a dialog; both are tried before the
    // visibility is checked.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible()) << "the user cannot dismiss it";

    handle.reset();
    EXPECT_TRUE(processEventsUntil([] { return visible<PrintWaitDialog>().empty(); }));
}

TEST(WidgetViewContext, NavigationGoesThroughTheRootView) {
    OVMApp app(plainRoutes(), QStringLiteral("/company_select"));
    app.show();
    WidgetViewContext context(&app);

    waitForTask(context.replaceAllNamed(QStringLiteral("/home")));
    EXPECT_EQ(app.currentRoute(), QStringLiteral("/home"));
    // A depth of 1 shows that "/home" took the place of "/company_select"; had it been pushed on
    // top, the depth would be 2.
    EXPECT_EQ(app.depth(), 1);
}
