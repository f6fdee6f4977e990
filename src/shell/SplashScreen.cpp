/*
 * Shows the start-up page and hands its steps to SplashSequence, which runs them against this
 * widget.
 */
#include "shell/SplashScreen.h"

#include "widgets/AppColors.h"
#include "widgets/CircularProgressIndicator.h"

#include <QGridLayout>
#include <QTimer>

SplashScreen::SplashScreen(std::vector<SplashSequence::Step> steps, QWidget* parent)
    : QWidget(parent), m_progress(new CircularProgressIndicator(AppColors::accent, this)) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, AppColors::primary);
    setPalette(colours);
    // Without this the Window colour set above would not be painted for a child widget.
    setAutoFillBackground(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_progress, 0, 0, Qt::AlignCenter);

    // Not from the constructor: the sequence navigates, and this page is still being pushed.
    QTimer::singleShot(0, this, [this, steps = std::move(steps)]() mutable {
        // The timer fires once, so the steps can be moved out of the lambda.
        SplashSequence::start(this, std::move(steps));
    });
}
