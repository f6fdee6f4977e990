#pragma once

#include "widgets/AlertDialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

class ImagesDownloader;
class QLabel;

// Shows the pass that brings the article pictures up to date and closes when it ends. It cannot be
// dismissed; "ANNULLA" stops the pass after the picture being fetched.
class DownloadImagesDialog : public AlertDialog {
    Q_OBJECT
public:
    explicit DownloadImagesDialog(QWidget* context);

    QString progressText() const;
    // Once the pass has ended: the number of pictures attempted, or -1 when it failed before the first.
    std::optional<int> outcome() const { return m_outcome; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* progressRow();
    QCoro::Task<> runPass();

    QPointer<QWidget> m_context;
    ImagesDownloader* m_downloader;
    QLabel* m_text = nullptr;
    bool m_started = false;
    std::optional<int> m_outcome;
};

// Brings the article pictures on the device up to date behind a progress dialog: gives the number of
// pictures attempted, -1 when the download could not start (after a toast), none only when the dialog
// was closed some other way.
QCoro::Task<std::optional<int>> downloadImagesDialog(QWidget* context);
