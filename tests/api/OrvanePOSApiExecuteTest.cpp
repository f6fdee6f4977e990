/*
 * Runs a delayed print task through OrvanePOSApi::execute() with a scripted view, then checks both
 * the returned result and what the user was shown. It covers a success, a refusal with the
 * server's text and a thrown UserMessage. The specific text goes back in the result, while the
 * toast stays generic.
 */
#include "api/OrvanePOSApi.h"
#include "support/ScriptedViewContext.h"
#include "support/TestEnvironment.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// The print's outcome after a pause, so the waiting dialog is open meanwhile; none: it fails.
QCoro::Task<ApiLabelsPrintResult> printAfterAWhile(std::optional<ApiCommandResult> outcome) {
    QTimer timer;
    timer.start(20ms);
    co_await timer;
    // Thrown only after the wait, so the exception passes through execute() while the dialog is
    // open.
    if (!outcome)
        throw UserMessage(QStringLiteral("Servizio etichette spento"));
    co_return ApiLabelsPrintResult(*outcome);
}
} // namespace

TEST(OrvanePOSApiExecute, ShowsOnlyTheGenericPlainToastWhateverWentWrong) {
    struct Case {
        std::optional<ApiCommandResult> outcome;
        ApiCommandResult expected;
        bool toast;
    };
    const QString serverText = QStringLiteral("Stampante etichette non pronta");
    const std::vector<Case> cases = {
        {ApiCommandResult(true, QString()), ApiCommandResult(true, QString()), false},
        {ApiCommandResult(false, serverText), ApiCommandResult(false, serverText), true},
        {std::nullopt, ApiCommandResult(false, QStringLiteral("Servizio etichette spento")), true},
    };
    for (const auto& c : cases) {
        // A new context for each case keeps earlier toasts and waiting texts out of the counts.
        ScriptedViewContext context;

        const ApiLabelsPrintResult got =
            QCoro::waitFor(OrvanePOSApi::execute(context, printAfterAWhile(c.outcome)));

        EXPECT_EQ(got.result, c.expected.result);
        EXPECT_EQ(got.error_msg, c.expected.error_msg);
        EXPECT_EQ(context.waitingTexts, QStringList{QStringLiteral("Attendere...")});
        // Must be back at zero after the exception too, or the dialog would stay open.
        EXPECT_EQ(context.waitingOpen, 0);
        ASSERT_EQ(context.toasts.size(), c.toast ? 1u : 0u);
        if (c.toast) {
            EXPECT_EQ(context.toasts.front().text, QStringLiteral("Si è verificato un errore"));
            EXPECT_EQ(context.toasts.front().kind, ViewContext::ToastKind::Plain);
        }
    }
}
