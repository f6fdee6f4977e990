/*
 * Runs one download pass behind a progress dialog. Showing the dialog queues runPass(), which
 * awaits the downloader, stores the outcome and accepts the dialog, while progress texts go
 * straight from the downloader to the label. downloadImagesDialog() waits for the dialog to close
 * and then reads the outcome.
 */
#include "screens/articoli/DownloadImagesDialog.h"

#include "session/ImagesDownloader.h"
#include "shell/WidgetViewContext.h"
#include "widgets/DeleteLater.h"
#include "widgets/SpinnerMessageRow.h"

#include <QDebug>
#include <QLabel>

namespace {
constexpr int maxLines = 5;
} // namespace

DownloadImagesDialog::DownloadImagesDialog(QWidget* context)
    : AlertDialog(context, QStringLiteral("Download immagini")), m_context(context),
      m_downloader(new ImagesDownloader(this)) {
    setDismissible(false);
    setClosable(false);
    // progressRow() sets m_text, so it has to run before the connect below.
    setContent(progressRow());
    // This only asks the pass to stop; the dialog closes when run() has finished and runPass()
    // accepts it.
    addButton(QStringLiteral("ANNULLA"), [this] { m_downloader->stop(); });
    connect(m_downloader, &ImagesDownloader::progress, m_text, &QLabel::setText);
}

QWidget* DownloadImagesDialog::progressRow() {
    auto* row = new SpinnerMessageRow(QStringLiteral("Inizializzazione download immagini"), maxLines);
    m_text = row->message();
    return row;
}

QString DownloadImagesDialog::progressText() const {
    return m_text->text();
}

void DownloadImagesDialog::showEvent(QShowEvent* event) {
    AlertDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // Started after the show has completed, so that a pass with nothing to do may close the dialog.
    QMetaObject::invokeMethod(
        this, [this] { static_cast<void>(runPass()); }, Qt::QueuedConnection);
}

QCoro::Task<> DownloadImagesDialog::runPass() {
    const QPointer<DownloadImagesDialog> self(this);
    std::optional<int> attempted;
    try {
        auto pass = m_downloader->run();
        attempted = co_await std::move(pass);
    } catch (const std::exception& e) {
        qDebug().noquote() << "Image download did not start:" << e.what();
    }
    if (!self)
        co_return;
    if (!attempted)
        WidgetViewContext(m_context).toast(QStringLiteral("Si è verificato un errore"));
    // Stored before accept(), because the outcome is read as soon as the dialog has closed.
    m_outcome = attempted.value_or(-1);
    accept();
}

QCoro::Task<std::optional<int>> downloadImagesDialog(QWidget* context) {
    DeleteLaterPtr<DownloadImagesDialog> dialog(new DownloadImagesDialog(context));
    co_await dialog->run();
    co_return dialog->outcome();
}
