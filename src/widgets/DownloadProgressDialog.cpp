/*
 * Shows a download's fraction on a bar of 1000 whole steps, in an alert that offers no way out but
 * its button.
 */
#include "widgets/DownloadProgressDialog.h"

#include <QProgressBar>
#include <algorithm>
#include <cmath>

namespace {
constexpr int steps = 1000;
}

DownloadProgressDialog::DownloadProgressDialog(QWidget* context, const QString& title,
                                               const QString& buttonCaption, std::function<void()> onButton)
    : AlertDialog(context, title), m_bar(new QProgressBar()) {
    setDismissible(false);
    setClosable(false);
    m_bar->setRange(0, steps);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    setContent(m_bar);
    addButton(buttonCaption, std::move(onButton));
}

void DownloadProgressDialog::setProgress(double fraction) {
    // Clamped first, so a fraction outside 0 to 1 stops at an end of the bar, then rounded: 0.4567
    // becomes step 457, and progress() reads back 0.457.
    m_bar->setValue(static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * steps)));
}

double DownloadProgressDialog::progress() const {
    return static_cast<double>(m_bar->value()) / steps;
}
