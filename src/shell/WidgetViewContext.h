#pragma once

#include "core/ViewContext.h"
#include "widgets/WaitingDialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

// The ViewContext of a window: dialogs open over the window of `context`, toasts show in its
// toast host and navigation goes through the root view.
class WidgetViewContext : public ViewContext {
public:
    explicit WidgetViewContext(QWidget* context);
    ~WidgetViewContext() override;

    // The widget over whose window the context shows its dialogs: for another kind of context, the
    // main window.
    static QWidget* widgetOf(ViewContext& context);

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

    bool canOpenUrl(const QUrl& url) override;
    bool openUrl(const QUrl& url) override;

private:
    QPointer<QWidget> m_context;
    // Nested waits show one dialog each; the innermost closes first.
    std::vector<QPointer<WaitingDialog>> m_waiting;
};

// The record that `making` makes, or none when it throws: its text is then shown in a red toast, unless
// the widget went meanwhile.
template <typename T> QCoro::Task<std::optional<T>> madeOrToast(QWidget* context, QCoro::Task<T> making) {
    QPointer<QWidget> shown(context);
    std::optional<QString> failure;
    try {
        co_return co_await std::move(making);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (shown)
        WidgetViewContext(shown).toastError(*failure);
    co_return std::nullopt;
}
