#include "api/CloudApi.h"
#include "core/Environment.h"
#include "core/EventBusWiring.h"
#include "core/Locator.h"
#include "core/SentryClient.h"
#include "data/TemporaryDatabaseFile.h"
#include "session/CompanySession.h"
#include "shell/OVMApp.h"
#include "shell/SoundPlayer.h"
#include "shell/WindowSetup.h"

#include <QApplication>

int main(int argc, char** argv) {
    setEnvironment(Environment::PROD);

    // The interface keeps its own fonts and colours: the desktop's text size never enlarges it.
    QApplication::setDesktopSettingsAware(false);
    QApplication app(argc, argv);

    // A crash may have left a downloaded company database in the temporary folder.
    TemporaryDatabaseFile::removeStale();
    setupLocator();
    CompanySession::install();
    EventBusWiring::install();
    SoundPlayer::install();
    // Before the window, so that error reporting covers the whole run.
    SentryClient::start();

    int exitCode = 0;
    {
        OVMApp window; // shows the splash screen, which runs the start-up sequence
        WindowSetup::prepare(window);
        exitCode = app.exec();
    }
    CloudApi::finalize();
    SentryClient::stop();
    return exitCode;
}
