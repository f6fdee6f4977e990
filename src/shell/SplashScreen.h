#pragma once

#include "shell/SplashSequence.h"

#include <QWidget>

class CircularProgressIndicator;

// The start-up view: the primary blue grey over the whole window with a progress indicator in the
// middle. Once constructed it starts the splash sequence on the next event-loop pass.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(std::vector<SplashSequence::Step> steps = SplashSequence::standardSteps(),
                          QWidget* parent = nullptr);

    CircularProgressIndicator* progressIndicator() const { return m_progress; }

private:
    CircularProgressIndicator* m_progress;
};
