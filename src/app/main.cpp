#include "api/CloudApi.h"
#include "app/AppStartup.h"
#include "app/DataFolderPrompt.h"
#include "core/Environment.h"
#include "core/SentryClient.h"
#include "core/SystemTimeZone.h"
#include "data/TemporaryDatabaseFile.h"
#include "session/BackupFolder.h"
#include "shell/OVMApp.h"
#include "shell/WidgetViewContext.h"
#include "shell/WindowSetup.h"
#include "widgets/GuardedApplication.h"

int main(int argc, char** argv) {
    setEnvironment(Environment::PROD);
    // Before any thread starts.
    SystemTimeZone::pin();

    // The interface keeps its own fonts and colours: the desktop's text size never enlarges it.
    QApplication::setDesktopSettingsAware(false);
    GuardedApplication app(argc, argv);
    GuardedApplication::setFailureNotice([](const QString& text) {
        if (OVMApp* root = OVMApp::instance())
            WidgetViewContext(root).toastError(text);
    });

    // Before any clean-up: a second copy must not touch what the first one is using.
    DataFolderLock dataFolder;
    if (!DataFolderPrompt::hold(dataFolder))
        return 1;
    // A crash may have left a downloaded company database or a backup in the temporary folder.
    TemporaryDatabaseFile::removeStale();
    BackupFolder::removeStale();
    AppStartup::install();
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
