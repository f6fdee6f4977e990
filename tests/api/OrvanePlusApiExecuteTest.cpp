/*
 * Checks how execute wraps an API task with a waiting dialog and error toasts. Small coroutines
 * stand in for API calls: they suspend briefly, then return a record or throw. A scripted view
 * context records dialogs and toasts, which the tests compare with the record that execute hands
 * back.
 */
#include "api/OrvanePlusApi.h"
#include "support/ScriptedViewContext.h"
#include "support/TestEnvironment.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTimer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// The record is taken by value, so it lives in the coroutine's frame across the suspension.
QCoro::Task<ApiCommandResult> answerAfterAWhile(ApiCommandResult result) {
    QTimer timer;
    timer.start(20ms);
    co_await timer;
    co_return result;
}

QCoro::Task<ApiModelResult> failAfterAWhile() {
    QTimer timer;
    timer.start(20ms);
    // Throwing after the suspension makes the failure reach execute through the awaited task.
    co_await timer;
    throw UserMessage(QStringLiteral("Codice articolo mancante"));
}

std::vector<QString> errorToasts(const ScriptedViewContext& context) {
    std::vector<QString> texts;
    for (const auto& toast : context.toasts) {
        EXPECT_EQ(toast.kind, ViewContext::ToastKind::Error);
        texts.push_back(toast.text);
    }
    return texts;
}
} // namespace

TEST(OrvanePlusApiExecute, ShowsTheWaitingDialogAndTheErrorOfAnUnsuccessfulResult) {
    struct Case {
        ApiCommandResult result;
        std::vector<QString> toasts;
    };
    // A text of blanks counts as missing: for "  " the toast shows the general message, yet the
    // returned record still holds the two blanks.
    const std::vector<Case> cases = {
        {ApiCommandResult(true, QString()), {}},
        {ApiCommandResult(false, QStringLiteral("Articolo bloccato")), {QStringLiteral("Articolo bloccato")}},
        {ApiCommandResult(false, QString()), {QStringLiteral("Si è verificato un errore")}},
        {ApiCommandResult(false, QStringLiteral("  ")), {QStringLiteral("Si è verificato un errore")}},
    };
    for (const auto& c : cases) {
        ScriptedViewContext context;
        const ApiCommandResult got =
            QCoro::waitFor(OrvanePlusApi::execute(context, answerAfterAWhile(c.result)));
        EXPECT_EQ(got.result, c.result.result);
        EXPECT_EQ(got.error_msg, c.result.error_msg);
        EXPECT_EQ(context.waitingTexts, QStringList{QStringLiteral("Attendere...")});
        // Back at zero means that the dialog opened for the action was closed again.
        EXPECT_EQ(context.waitingOpen, 0);
        EXPECT_EQ(errorToasts(context), c.toasts);
    }
}

TEST(OrvanePlusApiExecute, AFailingActionGivesAnUnsuccessfulRecordWithTheFailuresText) {
    ScriptedViewContext context;
    const ApiModelResult got = QCoro::waitFor(OrvanePlusApi::execute(context, failAfterAWhile()));
    EXPECT_FALSE(got.result);
    EXPECT_EQ(got.error_msg, QStringLiteral("Codice articolo mancante"));
    EXPECT_FALSE(got.data);
    EXPECT_EQ(context.waitingOpen, 0);
    // The thrown text goes only into the record; the user sees the general message.
    EXPECT_EQ(errorToasts(context), std::vector<QString>{QStringLiteral("Si è verificato un errore")});
}

TEST(OrvanePlusApiExecute, DontShowErrorShowsNothingWhateverHappens) {
    ScriptedViewContext context;
    QCoro::waitFor(OrvanePlusApi::execute(context, answerAfterAWhile(ApiCommandResult(false, "No")), true));
    QCoro::waitFor(OrvanePlusApi::execute(context, failAfterAWhile(), true));
    EXPECT_TRUE(context.toasts.empty());
    // The flag silences toasts only: two calls on this shared context still open two waiting
    // dialogs.
    EXPECT_EQ(context.waitingTexts.size(), 2);
    EXPECT_EQ(context.waitingOpen, 0);
}
