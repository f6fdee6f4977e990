#pragma once

#include "core/ViewContext.h"

#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

// A ViewContext that records what business code showed and answers dialogs from scripted queues.
// A dialog with no scripted answer is closed without a value (false for a confirmation).
class ScriptedViewContext : public ViewContext {
public:
    struct ProgressDialogShown {
        QString title;
        QString buttonCaption;
        std::vector<double> progress; // every value shown, in order
        bool open = true;
        bool buttonPressed = false;
    };

    struct BusyDialogShown {
        QString title;
        QStringList messages; // every message shown, in order
        bool open = true;
    };

    struct Toast {
        QString text;
        ToastKind kind;
        std::chrono::milliseconds duration;
    };

    void showToast(const QString& text, ToastKind kind, std::chrono::milliseconds duration) override;
    void beginWaiting(const QString& text) override;
    void endWaiting() override;
    std::unique_ptr<ProgressDialog> openProgressDialog(QString title, QString buttonCaption,
                                                       std::function<void()> onButton) override;
    std::unique_ptr<BusyDialog> openBusyDialog(QString title, QString message) override;

    QCoro::Task<> errorDialog(QString message) override;
    QCoro::Task<> commonDialog(QString message, QString title, QString buttonCaption) override;
    QCoro::Task<> infoDialog() override;
    QCoro::Task<bool> confirmDialog(QString content, QString okCaption, QString title) override;
    QCoro::Task<std::optional<QString>> editDialog(QString title, std::optional<QString> initialValue,
                                                   std::optional<int> maxLength,
                                                   Validator validator) override;
    QCoro::Task<std::optional<QString>> barcodeDialog() override;
    QCoro::Task<std::optional<double>> numberDialog(int decimals, double initialValue,
                                                    QString title) override;
    QCoro::Task<std::optional<QDate>> dateDialog(std::optional<QDate> initialDate, QString title) override;
    QCoro::Task<std::optional<QString>> syncDataDialog() override;
    QCoro::Task<std::any> selectPage(SelectionType type, QVariantMap additiveFilters,
                                     bool isForSelect) override;
    QCoro::Task<> pushNamed(QString route) override;
    QCoro::Task<> replaceAllNamed(QString route) override;

    // Answers with `canOpenUrlResult`.
    bool canOpenUrl(const QUrl& url) override;
    // Records the address and answers with `openUrlResult`, false for `urlsNotTaken`.
    bool openUrl(const QUrl& url) override;

    // What was shown.
    std::vector<Toast> toasts;
    QStringList waitingTexts;
    int waitingOpen = 0;
    QStringList errorDialogs;
    QStringList messages; // common dialogs, "title: message"
    QStringList confirmations;
    QStringList routes; // "push:/x" or "replaceAll:/x"
    std::vector<std::shared_ptr<ProgressDialogShown>> progressDialogs;
    std::vector<std::shared_ptr<BusyDialogShown>> busyDialogs;
    struct SelectionShown {
        SelectionType type;
        QVariantMap additiveFilters;
        bool isForSelect;
    };
    std::vector<SelectionShown> selections;

    // Scripted answers, taken in order.
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> textAnswers; // edit, barcode and data-update dialogs
    std::deque<std::optional<double>> numberAnswers;
    std::deque<std::optional<QDate>> dateAnswers;
    std::deque<std::any> selectAnswers; // an empty value is a dismissed sheet
    // The button of a progress dialog is pressed (once, from the event loop) as soon as it shows at
    // least this progress; never when unset.
    std::optional<double> pressProgressButtonAt;
    // The addresses handed to the system's handler, whether it has a handler for them and whether it
    // takes them.
    std::vector<QUrl> openedUrls;
    bool canOpenUrlResult = true;
    bool openUrlResult = true;
    // Addresses whose handler fails to take them, whatever `openUrlResult` says.
    QList<QUrl> urlsNotTaken;

private:
    template <typename T> static std::optional<T> take(std::deque<std::optional<T>>& queue) {
        if (queue.empty())
            return std::nullopt;
        auto value = queue.front();
        queue.pop_front();
        return value;
    }
};
