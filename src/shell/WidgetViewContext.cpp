/*
 * Carries out the requests of a ViewContext with real widgets. Questions and messages go to free
 * dialog functions with the context widget as parent, toasts to the host of its window, and
 * navigation to the root view. Waiting dialogs are kept on a stack in the object, while progress
 * and busy dialogs live as long as the handle given to the caller. Widgets are held through
 * QPointer, because the window can delete them while this object or a handle still exists.
 */
#include "shell/WidgetViewContext.h"

#include "core/UserMessage.h"
#include "shell/OVMApp.h"
#include "shell/SelectPage.h"
#include "shell/ToastHost.h"
#include "widgets/DialogsCommon.h"
#include "widgets/DownloadProgressDialog.h"
#include "widgets/PageHold.h"
#include "widgets/PrintWaitDialog.h"
#include "widgets/WaitingDialog.h"

#include <QDebug>
#include <QDesktopServices>
#include <QStandardPaths>

namespace {
// The dialogs belong to the window, which may be gone already.
void closeDialog(BarrierDialog* dialog) {
    if (!dialog)
        return;
    // done ends the dialog now, while deleteLater leaves its destruction to the event loop, so
    // closing it from one of its own handlers does not destroy it in the middle of that call.
    dialog->done(0);
    dialog->deleteLater();
}

// Ties the dialog to a handle the caller owns: it opens with the handle and closes when the handle
// is destroyed, also when an exception unwinds the caller. If the window deletes the dialog first,
// the pointer turns null and later progress is ignored.
class WidgetProgressDialog : public ViewContext::ProgressDialog {
public:
    explicit WidgetProgressDialog(DownloadProgressDialog* dialog) : m_dialog(dialog) { m_dialog->open(); }
    ~WidgetProgressDialog() override { closeDialog(m_dialog); }
    void setProgress(double fraction) override {
        if (m_dialog)
            m_dialog->setProgress(fraction);
    }

private:
    QPointer<DownloadProgressDialog> m_dialog;
};

// Follows the same ownership as WidgetProgressDialog, but carries a message instead of a fraction.
class WidgetBusyDialog : public ViewContext::BusyDialog {
public:
    explicit WidgetBusyDialog(PrintWaitDialog* dialog) : m_dialog(dialog) { m_dialog->open(); }
    ~WidgetBusyDialog() override { closeDialog(m_dialog); }
    void setMessage(const QString& message) override {
        if (m_dialog)
            m_dialog->setMessage(message);
    }

private:
    QPointer<PrintWaitDialog> m_dialog;
};

// Turns a missing main window into a UserMessage instead of a null dereference in the navigation
// methods.
OVMApp& rootView() {
    OVMApp* app = OVMApp::instance();
    if (!app)
        throw UserMessage(QStringLiteral("Finestra principale non disponibile"));
    return *app;
}
} // namespace

WidgetViewContext::WidgetViewContext(QWidget* context) : m_context(context) {}

// For a WidgetViewContext whose widget has been deleted this gives null; the main window stands in
// only for other kinds of context.
QWidget* WidgetViewContext::widgetOf(ViewContext& context) {
    if (auto* widgets = dynamic_cast<WidgetViewContext*>(&context))
        return widgets->m_context;
    return OVMApp::instance();
}

// Closes the waits that were not ended: after two beginWaiting calls and one endWaiting, the outer
// dialog is still open and goes here.
WidgetViewContext::~WidgetViewContext() {
    for (auto& dialog : m_waiting)
        closeDialog(dialog);
}

// Without a widget or a host the text goes to the log, so the message is not lost.
void WidgetViewContext::showToast(const QString& text, ToastKind kind, std::chrono::milliseconds duration) {
    if (ToastHost* host = m_context ? ToastHost::of(m_context) : nullptr)
        host->showToast(text, kind, duration);
    else
        qWarning().noquote() << "Toast without a window:" << text;
}

void WidgetViewContext::beginWaiting(const QString& text) {
    auto* dialog = new WaitingDialog(m_context, text);
    // Each call adds its own entry, so calls to endWaiting have to match calls to beginWaiting one
    // for one.
    m_waiting.emplace_back(dialog);
    dialog->open();
    // The page is not left while the dialog shows.
    PageHold::whileShown(m_context, dialog);
}

void WidgetViewContext::endWaiting() {
    // A surplus call does nothing.
    if (m_waiting.empty())
        return;
    closeDialog(m_waiting.back());
    // The entry goes even when its dialog was already deleted, which keeps the stack in step with
    // the nested calls.
    m_waiting.pop_back();
}

std::unique_ptr<ViewContext::ProgressDialog>
WidgetViewContext::openProgressDialog(QString title, QString buttonCaption, std::function<void()> onButton) {
    auto* dialog = new DownloadProgressDialog(m_context, title, buttonCaption, std::move(onButton));
    // The caller has to keep the handle; dropping it closes the dialog at once.
    return std::make_unique<WidgetProgressDialog>(dialog);
}

std::unique_ptr<ViewContext::BusyDialog> WidgetViewContext::openBusyDialog(QString title, QString message) {
    return std::make_unique<WidgetBusyDialog>(new PrintWaitDialog(m_context, title, message));
}

QCoro::Task<> WidgetViewContext::errorDialog(QString message) {
    // The leading :: selects the free function; the plain name would find this member instead. The
    // same holds for the dialog methods below.
    return ::errorDialog(m_context, std::move(message));
}

QCoro::Task<> WidgetViewContext::commonDialog(QString message, QString title, QString buttonCaption) {
    return ::commonDialog(m_context, std::move(message), std::move(title), std::move(buttonCaption));
}

QCoro::Task<> WidgetViewContext::infoDialog() {
    return ::infoDialog(m_context);
}

QCoro::Task<bool> WidgetViewContext::confirmDialog(QString content, QString okCaption, QString title) {
    return ::confirmDialog(m_context, std::move(content), std::move(okCaption), std::move(title));
}

QCoro::Task<std::optional<QString>> WidgetViewContext::editDialog(QString title,
                                                                  std::optional<QString> initialValue,
                                                                  std::optional<int> maxLength,
                                                                  Validator validator) {
    return ::editDialog(m_context, std::move(title), std::move(initialValue), maxLength,
                        std::move(validator));
}

QCoro::Task<std::optional<QString>> WidgetViewContext::barcodeDialog() {
    return ::barcodeDialog(m_context);
}

QCoro::Task<std::optional<double>> WidgetViewContext::numberDialog(int decimals, double initialValue,
                                                                   QString title) {
    return ::numberDialog(m_context, decimals, initialValue, std::move(title));
}

QCoro::Task<std::optional<QDate>> WidgetViewContext::dateDialog(std::optional<QDate> initialDate,
                                                                QString title) {
    return ::dateDialog(m_context, initialDate, std::move(title));
}

QCoro::Task<std::optional<QString>> WidgetViewContext::syncDataDialog() {
    return ::syncDataDialog(m_context);
}

QCoro::Task<std::any> WidgetViewContext::selectPage(SelectionType type, QVariantMap additiveFilters,
                                                    bool isForSelect) {
    return SelectPage::push(m_context, type, std::move(additiveFilters), isForSelect);
}

QCoro::Task<> WidgetViewContext::pushNamed(QString route) {
    // This is not a coroutine, so the exception of rootView leaves at the call itself and not when
    // the task is awaited. The same goes for replaceAllNamed.
    return rootView().pushNamed(std::move(route));
}

QCoro::Task<> WidgetViewContext::replaceAllNamed(QString route) {
    return rootView().replaceAllNamed(std::move(route));
}

bool WidgetViewContext::canOpenUrl(const QUrl& url) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt hands files to xdg-open on these desktops; without it no viewer can be reached.
    if (url.isLocalFile())
        return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
#endif
    // Checks only the form of the address: a well-formed web address passes even if no browser is
    // installed, and the local-file test above does not look whether the file exists.
    return url.isValid();
}

bool WidgetViewContext::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}
