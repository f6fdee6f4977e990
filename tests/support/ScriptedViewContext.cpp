/*
 * Plays the user's part in tests: what is shown goes into public lists, and the answers to
 * questions come from the front of scripted queues. Progress and busy dialogs are split in two, a
 * record shared with the context and a dialog object owned by the caller. Destroying the object
 * marks the record closed, so a test can still read it afterwards. The dialog coroutines contain
 * no co_await, so an answer has to be in its queue before the code under test asks for it.
 */
#include "support/ScriptedViewContext.h"

#include <QTimer>

namespace {
class ScriptedProgressDialog : public ViewContext::ProgressDialog {
public:
    ScriptedProgressDialog(std::shared_ptr<ScriptedViewContext::ProgressDialogShown> shown,
                           std::function<void()> onButton, std::optional<double> pressAt)
        : m_shown(std::move(shown)), m_onButton(std::move(onButton)), m_pressAt(pressAt) {}
    ~ScriptedProgressDialog() override { m_shown->open = false; }

    void setProgress(double fraction) override {
        m_shown->progress.push_back(fraction);
        // With a threshold of 0.5, the values 0.3, 0.6 and 0.9 are all recorded, but only 0.6
        // schedules a press: 0.3 is too low, and by 0.9 the flag is set.
        if (!m_pressAt || fraction < *m_pressAt || m_shown->buttonPressed)
            return;
        // Set when the press is scheduled, not when it happens: it stays true even if the dialog
        // closes first and the callback is never run.
        m_shown->buttonPressed = true;
        // Pressed from the event loop, like a user's tap, and only while the dialog is still open.
        QTimer::singleShot(0, [shown = m_shown, onButton = m_onButton] {
            // The lambda holds its own copies of the record and the callback, because the dialog
            // object may be gone by the time the timer fires.
            if (shown->open)
                onButton();
        });
    }

private:
    std::shared_ptr<ScriptedViewContext::ProgressDialogShown> m_shown;
    std::function<void()> m_onButton;
    std::optional<double> m_pressAt;
};

class ScriptedBusyDialog : public ViewContext::BusyDialog {
public:
    explicit ScriptedBusyDialog(std::shared_ptr<ScriptedViewContext::BusyDialogShown> shown)
        : m_shown(std::move(shown)) {}
    ~ScriptedBusyDialog() override { m_shown->open = false; }
    void setMessage(const QString& message) override { m_shown->messages << message; }

private:
    std::shared_ptr<ScriptedViewContext::BusyDialogShown> m_shown;
};
} // namespace

void ScriptedViewContext::showToast(const QString& text, ToastKind kind, std::chrono::milliseconds duration) {
    toasts.push_back({text, kind, duration});
}

void ScriptedViewContext::beginWaiting(const QString& text) {
    waitingTexts << text;
    ++waitingOpen;
}

void ScriptedViewContext::endWaiting() {
    // Back at zero once each beginWaiting() has had its endWaiting(); a negative count means more
    // ends than beginnings.
    --waitingOpen;
}

std::unique_ptr<ViewContext::ProgressDialog>
ScriptedViewContext::openProgressDialog(QString title, QString buttonCaption,
                                        std::function<void()> onButton) {
    auto shown = std::make_shared<ProgressDialogShown>();
    shown->title = title;
    shown->buttonCaption = buttonCaption;
    progressDialogs.push_back(shown);
    // The threshold is copied into the dialog, so changing pressProgressButtonAt later affects
    // only dialogs opened after the change.
    return std::make_unique<ScriptedProgressDialog>(shown, std::move(onButton), pressProgressButtonAt);
}

std::unique_ptr<ViewContext::BusyDialog> ScriptedViewContext::openBusyDialog(QString title, QString message) {
    auto shown = std::make_shared<BusyDialogShown>();
    shown->title = title;
    shown->messages << message;
    busyDialogs.push_back(shown);
    return std::make_unique<ScriptedBusyDialog>(shown);
}

QCoro::Task<> ScriptedViewContext::errorDialog(QString message) {
    errorDialogs << message;
    co_return;
}

QCoro::Task<> ScriptedViewContext::commonDialog(QString message, QString title, QString) {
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
    // Edit, barcode and data-update dialogs draw on this one queue, so their answers must be
    // queued in the order the dialogs open. The validator and the maximum length are not applied:
    // a scripted text is returned as it is.
    co_return take(textAnswers);
}

QCoro::Task<std::optional<QString>> ScriptedViewContext::barcodeDialog() {
    co_return take(textAnswers);
}

QCoro::Task<std::optional<double>> ScriptedViewContext::numberDialog(int, double, QString) {
    co_return take(numberAnswers);
}

QCoro::Task<std::any> ScriptedViewContext::selectPage(SelectionType type, QVariantMap additiveFilters,
                                                      bool isForSelect) {
    selections.push_back({type, std::move(additiveFilters), isForSelect});
    std::any answer;
    if (!selectAnswers.empty()) {
        answer = std::move(selectAnswers.front());
        selectAnswers.pop_front();
    }
    co_return answer;
}

QCoro::Task<std::optional<QDate>> ScriptedViewContext::dateDialog(std::optional<QDate>, QString) {
    co_return take(dateAnswers);
}

QCoro::Task<std::optional<QString>> ScriptedViewContext::syncDataDialog() {
    co_return take(textAnswers);
}

QCoro::Task<> ScriptedViewContext::pushNamed(QString route) {
    routes << QStringLiteral("push:") + route;
    co_return;
}

QCoro::Task<> ScriptedViewContext::replaceAllNamed(QString route) {
    routes << QStringLiteral("replaceAll:") + route;
    co_return;
}

bool ScriptedViewContext::canOpenUrl(const QUrl&) {
    return canOpenUrlResult;
}

bool ScriptedViewContext::openUrl(const QUrl& url) {
    openedUrls.push_back(url);
    // The address has been recorded even when the answer is false. A false openUrlResult refuses
    // every address, a true one all but those in urlsNotTaken; canOpenUrlResult plays no part
    // here.
    return openUrlResult && !urlsNotTaken.contains(url);
}
