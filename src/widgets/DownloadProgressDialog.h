#pragma once

#include "widgets/AlertDialog.h"

#include <functional>

class QProgressBar;

// A download in progress: a title, a linear progress bar and one button. It cannot be dismissed;
// the button only calls back, and the owner closes the dialog.
class DownloadProgressDialog : public AlertDialog {
    Q_OBJECT
public:
    DownloadProgressDialog(QWidget* context, const QString& title, const QString& buttonCaption,
                           std::function<void()> onButton);

    // A fraction from 0 to 1.
    void setProgress(double fraction);
    double progress() const;

private:
    QProgressBar* m_bar;
};
