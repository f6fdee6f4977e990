#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

class ViewContext;

// The self-update road of start-up: download the new build, hand it to the updater and end, or
// remove what an earlier update left behind.
class AppUpgrade {
public:
    using ExitHandler = std::function<void(int exitCode)>;

    // Downloads the update behind a progress dialog that the user can cancel; the archive, or none
    // when cancelled or failed (a failure is shown in a toast).
    static QCoro::Task<std::optional<QString>> download(ViewContext& context);
    // Starts the updater on the archive and ends the application one second later.
    static QCoro::Task<> install(ViewContext& context, QString archivePath);
    // After an update: deletes every "*.deleteme" entry below the executable's directory, then the marker.
    static void clean();

    // How the application ends after handing over to the updater; none restores the default.
    static void setExitHandler(ExitHandler handler);
};
