#include "core/Environment.h"
#include "shell/OVMApp.h"
#include "shell/SoundPlayer.h"
#include "shell/WindowSetup.h"

#include <QApplication>

int main(int argc, char** argv) {
    setEnvironment(Environment::PROD);

    // The interface keeps its own fonts and colours: the desktop's text size never enlarges it.
    QApplication::setDesktopSettingsAware(false);
    QApplication app(argc, argv);

    SoundPlayer::install();

    // The place for starting the error-report client: before the window, so that it covers the whole run.

    OVMApp window; // shows the splash screen, which runs the start-up sequence
    WindowSetup::prepare(window);
    return app.exec();
}
