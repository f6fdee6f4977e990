#include "support/ScriptedViewContext.h"

void ScriptedViewContext::showToast(const QString& text, ToastKind kind, std::chrono::milliseconds duration) {
    toasts.push_back({text, kind, duration});
}

void ScriptedViewContext::beginWaiting(const QString& text) {
    waitingTexts << text;
    ++waitingOpen;
}

void ScriptedViewContext::endWaiting() { --waitingOpen; }

QCoro::Task<> ScriptedViewContext::errorDialog(QString message) {
    errorDialogs << message;
    co_return;
}

QCoro::Task<> ScriptedViewContext::commonDialog(QString message, QString title) {
    messages << title + QStringLiteral(": ") + message;
    co_return;
}

QCoro::Task<> ScriptedViewContext::infoDialog() {
    messages << QStringLiteral("Informazione: Comando inviato con successo");
    co_return;
}

QCoro::Task<bool> ScriptedViewContext::confirmDialog(QString content, QString, QString) {
    confirmations << content;
    if (confirmAnswers.empty())
        co_return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    co_return answer;
}

QCoro::Task<std::optional<QString>> ScriptedViewContext::editDialog(QString, std::optional<QString>,
                                                                    std::optional<int>, Validator) {
    co_return take(textAnswers);
}

QCoro::Task<std::optional<QString>> ScriptedViewContext::barcodeDialog() { co_return take(textAnswers); }

QCoro::Task<std::optional<double>> ScriptedViewContext::numberDialog(int, double, QString) {
    co_return take(numberAnswers);
}

QCoro::Task<std::optional<QDate>> ScriptedViewContext::dateDialog(std::optional<QDate>, QString) {
    co_return take(dateAnswers);
}

QCoro::Task<std::optional<QString>> ScriptedViewContext::syncDataDialog() { co_return take(textAnswers); }

QCoro::Task<> ScriptedViewContext::pushNamed(QString route) {
    routes << QStringLiteral("push:") + route;
    co_return;
}

QCoro::Task<> ScriptedViewContext::replaceAllNamed(QString route) {
    routes << QStringLiteral("replaceAll:") + route;
    co_return;
}
