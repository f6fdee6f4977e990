#pragma once

#include "core/SelectionType.h"
#include "core/UserMessage.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What business code may ask of the user interface: toasts, the common dialogs, the waiting
// dialog and navigation. The widgets layer implements it; tests use a scripted one.
class ViewContext {
public:
    enum class ToastKind { Plain, Error, Success, Warn };
    static constexpr std::chrono::milliseconds defaultToastDuration{2300};

    using Validator = std::function<std::optional<QString>(const QString&)>;

    // A modal dialog with a title, a linear progress bar and one button; the user cannot dismiss it
    // otherwise. Pressing the button only calls back: the dialog stays until its handle is destroyed.
    class ProgressDialog {
    public:
        virtual ~ProgressDialog() = default;
        // A fraction from 0 to 1.
        virtual void setProgress(double fraction) = 0;
    };

    // A modal dialog with a title over a spinner and a message; the user cannot dismiss it. It stays
    // until its handle is destroyed.
    class BusyDialog {
    public:
        virtual ~BusyDialog() = default;
        virtual void setMessage(const QString& message) = 0;
    };

    virtual ~ViewContext() = default;

    virtual void showToast(const QString& text, ToastKind kind, std::chrono::milliseconds duration) = 0;

    void toast(const QString& text, std::chrono::milliseconds duration = defaultToastDuration) {
        showToast(text, ToastKind::Plain, duration);
    }
    void toastError(const QString& text) { showToast(text, ToastKind::Error, defaultToastDuration); }
    void toastSuccess(const QString& text) { showToast(text, ToastKind::Success, defaultToastDuration); }
    void toastWarn(const QString& text) { showToast(text, ToastKind::Warn, defaultToastDuration); }

    // The non-dismissable waiting dialog; see waitingDialog() below for the usual way to run work behind it.
    virtual void beginWaiting(const QString& text) = 0;
    virtual void endWaiting() = 0;

    // The callback is never called after the returned handle has been destroyed.
    virtual std::unique_ptr<ProgressDialog> openProgressDialog(QString title, QString buttonCaption,
                                                               std::function<void()> onButton) = 0;
    virtual std::unique_ptr<BusyDialog> openBusyDialog(QString title, QString message) = 0;

    virtual QCoro::Task<> errorDialog(QString message) = 0;
    // A dismissable alert with one button that closes it.
    virtual QCoro::Task<> commonDialog(QString message, QString title, QString buttonCaption) = 0;
    virtual QCoro::Task<> infoDialog() = 0;
    virtual QCoro::Task<bool> confirmDialog(QString content, QString okCaption, QString title) = 0;
    virtual QCoro::Task<std::optional<QString>> editDialog(QString title, std::optional<QString> initialValue,
                                                           std::optional<int> maxLength,
                                                           Validator validator) = 0;
    virtual QCoro::Task<std::optional<QString>> barcodeDialog() = 0;
    virtual QCoro::Task<std::optional<double>> numberDialog(int decimals, double initialValue,
                                                            QString title) = 0;
    virtual QCoro::Task<std::optional<QDate>> dateDialog(std::optional<QDate> initialDate, QString title) = 0;
    // "T" for a full download, "N" for an incremental update, none when closed.
    virtual QCoro::Task<std::optional<QString>> syncDataDialog() = 0;

    // The selection sheet of the type over the current page: the record the list closed it with (a value of
    // the list's record class), or an empty value when the user dismissed it.
    virtual QCoro::Task<std::any> selectPage(SelectionType type, QVariantMap additiveFilters,
                                             bool isForSelect) = 0;

    // Named routes of the root view ("/company_select", "/login", "/home", "/settings", "/splash").
    virtual QCoro::Task<> pushNamed(QString route) = 0;
    // Replaces the whole navigation history with the route.
    virtual QCoro::Task<> replaceAllNamed(QString route) = 0;

    // Whether the system has a handler that takes addresses of that kind at all (a "file://" one: a
    // launcher for files).
    virtual bool canOpenUrl(const QUrl& url) = 0;
    // Hands the address to the system's handler for it (a "file://" one opens the file in its viewer);
    // false when the handler could not be reached.
    virtual bool openUrl(const QUrl& url) = 0;
};

// Runs the operation behind the waiting dialog. A failure closes the dialog, shows a red toast
// (the given message, else the error's own text) and gives no value; the caller sees no exception.
template <typename T>
QCoro::Task<std::optional<T>> waitingDialog(ViewContext& context, QCoro::Task<T> operation,
                                            std::optional<QString> errorMessage = std::nullopt,
                                            QString text = QStringLiteral("Attendere...")) {
    context.beginWaiting(text);
    std::optional<QString> failure;
    std::optional<T> result;
    try {
        result = co_await std::move(operation);
    } catch (const UserMessage& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    context.endWaiting();
    if (failure) {
        context.toastError(errorMessage.value_or(*failure));
        co_return std::nullopt;
    }
    co_return result;
}
