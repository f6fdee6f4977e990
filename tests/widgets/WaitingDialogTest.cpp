/*
 * Checks that the waiting dialog stays up while a coroutine runs, ignores attempts to dismiss it,
 * and goes away on success and on failure alike. The context opens a real dialog in beginWaiting
 * and finishes it in endWaiting, while its base class records the toasts. The tests launch a timed
 * operation through waitingDialog, then pump events until the result is done and the dialog has
 * been deleted.
 */
#include "DialogDriver.h"

#include "core/UserMessage.h"
#include "support/ScriptedViewContext.h"
#include "support/TestEnvironment.h"
#include "widgets/WaitingDialog.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Shows the real waiting dialog while business code waits, as the window's view context does.
class WindowWaitingContext : public ScriptedViewContext {
public:
    explicit WindowWaitingContext(QWidget* window) : m_window(window) {}

    void beginWaiting(const QString& text) override {
        ScriptedViewContext::beginWaiting(text);
        dialog = new WaitingDialog(m_window, text);
        dialog->open();
    }
    void endWaiting() override {
        ScriptedViewContext::endWaiting();
        dialog->finish();
        dialog->deleteLater();
    }

    // Clears itself when the dialog is destroyed. As endWaiting uses deleteLater, it stays
    // non-null until the event loop performs the deletion, so tests poll isNull().
    QPointer<WaitingDialog> dialog;

private:
    QWidget* m_window;
};

// Takes the failure by value so that the coroutine frame owns it across the suspension. The
// counter is a pointer to the test's local variable, which must outlive the run.
QCoro::Task<int> slowOperation(int* starts, std::optional<QString> failure) {
    ++*starts;
    QTimer timer;
    timer.start(std::chrono::milliseconds(150));
    // Suspends here, which gives a test time to inspect the open dialog before the value or the
    // exception arrives.
    co_await timer;
    if (failure)
        throw UserMessage(*failure);
    co_return 42;
}

class WaitingDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(400, 700);
        window->show();
    }
    std::unique_ptr<QWidget> window;
};
} // namespace

TEST_F(WaitingDialogTest, StaysOpenAgainstEveryDismissalUntilFinished) {
    WaitingDialog dialog(window.get());
    dialog.open();
    EXPECT_EQ(dialog.text(), QStringLiteral("Attendere..."));
    DialogDriver::pressKey(&dialog, Qt::Key_Escape);
    DialogDriver::pressKey(&dialog, Qt::Key_Back);
    DialogDriver::clickOutside(&dialog);
    // A programmatic close() has to be ignored just like the keys and the outside click; only
    // finish() hides the dialog.
    dialog.close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    dialog.finish();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(WaitingDialogTest, RunsTheOperationOnceBehindTheDialogAndGivesItsValue) {
    WindowWaitingContext context(window.get());
    int starts = 0;
    auto result = launch(waitingDialog(context, slowOperation(&starts, std::nullopt)));
    ASSERT_NE(context.dialog, nullptr);
    EXPECT_TRUE(context.dialog->isVisible());
    DialogDriver::pressKey(context.dialog, Qt::Key_Escape);
    EXPECT_TRUE(context.dialog->isVisible());

    ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
    EXPECT_EQ(result->value, 42);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(processEventsUntil([&] { return context.dialog.isNull(); }));
    EXPECT_TRUE(context.toasts.empty());
}

TEST_F(WaitingDialogTest, FailureClosesTheDialogAndShowsARedToast) {
    // Without an override the toast shows the thrown message; with one, the override replaces it.
    const struct {
        std::optional<QString> errorMessage;
        QString toast;
    } cases[] = {{std::nullopt, QStringLiteral("Articolo non trovato")},
                 {QStringLiteral("Invio non riuscito"), QStringLiteral("Invio non riuscito")}};
    for (const auto& c : cases) {
        // A new context for each case starts with no toasts, so the count of 1 below belongs to
        // this failure alone.
        WindowWaitingContext context(window.get());
        int starts = 0;
        auto result = launch(waitingDialog(
            context, slowOperation(&starts, QStringLiteral("Articolo non trovato")), c.errorMessage));
        ASSERT_TRUE(processEventsUntil([&] { return result->done; }));
        EXPECT_EQ(result->value, std::nullopt);
        EXPECT_TRUE(processEventsUntil([&] { return context.dialog.isNull(); }));
        ASSERT_EQ(context.toasts.size(), 1u);
        EXPECT_EQ(context.toasts.front().text, c.toast);
        EXPECT_EQ(context.toasts.front().kind, ViewContext::ToastKind::Error);
    }
}
