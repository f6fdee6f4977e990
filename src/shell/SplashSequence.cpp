/*
 * Runs the start-up as a list of awaited steps, one after the other, and then replaces the splash
 * with the company selection. The steps return nothing to each other: they leave their results in
 * globals() and in the services they initialize, so their order matters. Before each step and
 * before the final navigation run() checks that the splash is still shown, and ends quietly if
 * not. start() sets this going without waiting for it, and standard exceptions end up in
 * ErrorReport.
 */
#include "shell/SplashSequence.h"

#include "api/CloudApi.h"
#include "core/AppPaths.h"
#include "core/Environment.h"
#include "core/ErrorReport.h"
#include "core/Globals.h"
#include "core/PrefManager.h"
#include "session/AppUpgrade.h"
#include "shell/OVMApp.h"
#include "shell/WidgetViewContext.h"

#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>

// readDeviceInfo empties the device id, so it must precede the two steps that set it.
// useStoredDeviceId needs the preferences opened before it and, coming after
// useDevelopmentDeviceId, lets a stored id replace the development one.
std::vector<SplashSequence::Step> SplashSequence::standardSteps() {
    // The steps that start the cloud login and check for a new version go after useStoredDeviceId.
    return {readDeviceInfo,  useDevelopmentDeviceId, storePixelRatio, readPackageInfo,
            openPreferences, useStoredDeviceId,      startCloudLogin, installUpdate};
}

namespace {
// The sequence goes on only while its splash screen is a page of the root view.
bool isSplashShown(const QPointer<QWidget>& splash) {
    // The QPointer is null once the widget is deleted; a widget that still exists may also have
    // left the root view, hence both checks.
    const OVMApp* app = OVMApp::instance();
    return splash && app && app->hasPage(splash);
}
} // namespace

// Both parameters are taken by value, because the coroutine goes on after its caller's statement
// has ended and a reference could dangle after the first suspension.
QCoro::Task<> SplashSequence::run(QPointer<QWidget> splash, std::vector<Step> steps) {
    for (const Step& step : steps) {
        if (!isSplashShown(splash))
            co_return;
        co_await step(*splash);
    }
    if (isSplashShown(splash))
        co_await OVMApp::instance()->replaceAllNamedFading(QStringLiteral("/company_select"), fadeDuration);
}

void SplashSequence::start(QPointer<QWidget> splash, std::vector<Step> steps) {
    // The returned task is dropped on purpose: a QCoro task starts at the call and runs on without
    // its handle.
    runReported(std::move(splash), std::move(steps));
}

QCoro::Task<> SplashSequence::runReported(QPointer<QWidget> splash, std::vector<Step> steps) {
    try {
        co_await run(std::move(splash), std::move(steps));
    } catch (const std::exception& error) {
        // A step that throws ends the run, so neither the later steps nor the move to the company
        // selection follow.
        ErrorReport::captureException(error, {{QStringLiteral("where"), "splash"}});
    }
}

std::optional<QString> SplashSequence::developmentDeviceId() {
    // Read straight from the file, since in the standard order this happens before
    // openPreferences.
    const QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
    const QString value =
        settings.value(QStringLiteral("deployment/developmentDeviceId")).toString().trimmed();
    static const QRegularExpression sixteenHexDigits(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    // Exactly 16 hexadecimal digits of either case pass, such as 0123456789abcdef; 15 digits or a
    // dash among them do not. A missing key reads as an empty string and fails too.
    if (!sixteenHexDigits.match(value).hasMatch())
        return std::nullopt;
    return value;
}

QCoro::Task<> SplashSequence::readDeviceInfo(QWidget&) {
    globals().deviceId = QString();
    globals().computerName = QSysInfo::machineHostName();
    co_return;
}

QCoro::Task<> SplashSequence::useDevelopmentDeviceId(QWidget&) {
    if (environment() != Environment::DEV)
        co_return;
    if (const auto id = developmentDeviceId())
        globals().deviceId = *id;
    else
        ErrorReport::captureMessage(QStringLiteral(
            "Development run without a valid deployment/developmentDeviceId (16 hexadecimal digits)"));
}

QCoro::Task<> SplashSequence::storePixelRatio(QWidget& splash) {
    globals().devicePixelRatio = splash.devicePixelRatioF();
    co_return;
}

QCoro::Task<> SplashSequence::readPackageInfo(QWidget&) {
    globals().version = QStringLiteral(ORVANE_VERSION);
    globals().buildNumber = QStringLiteral(ORVANE_BUILD_NUMBER);
    co_return;
}

QCoro::Task<> SplashSequence::openPreferences(QWidget&) {
    PrefManager::initialize();
    co_return;
}

// Both checks must hold before the id is replaced; otherwise the one left by the earlier steps
// stays.
QCoro::Task<> SplashSequence::useStoredDeviceId(QWidget&) {
    // Without a stored id (production) the id stays empty until a company is chosen.
    if (PrefManager::haveDeviceId() && PrefManager::canReadDeviceIdFromPreference())
        globals().deviceId = PrefManager::deviceId();
    co_return;
}

QCoro::Task<> SplashSequence::startCloudLogin(QWidget&) {
    CloudApi::initialize(); // the login runs on; later cloud calls do not wait for it
    co_return;
}

QCoro::Task<> SplashSequence::installUpdate(QWidget& splash) {
    // The answer is awaited, so as the last standard step this holds back the company selection
    // until the check is done.
    if (!co_await CloudApi::checkForUpdates()) {
        AppUpgrade::clean();
        co_return;
    }
    WidgetViewContext context(&splash);
    // Without an archive the installation is skipped and the step ends normally, so the start-up
    // goes on.
    if (const auto archive = co_await AppUpgrade::download(context))
        co_await AppUpgrade::install(context, *archive);
}
