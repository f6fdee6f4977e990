#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

// What the splash screen does at start: it gathers the device and version data into the globals,
// runs the further start-up steps in order, each awaited, and finally replaces the whole navigation
// history with the company selection page.
class SplashSequence {
public:
    // One awaited step; `splash` is the splash screen it runs for.
    using Step = std::function<QCoro::Task<>(QWidget& splash)>;

    static constexpr std::chrono::milliseconds fadeDuration{200};

    // The start-up steps in their order.
    static std::vector<Step> standardSteps();

    // Runs the steps, then shows the company selection page with a fade. Stops as soon as the
    // splash screen is no longer a page of the root view.
    static QCoro::Task<> run(QPointer<QWidget> splash, std::vector<Step> steps);

    // Starts `run` without waiting for it; a failure goes to the error report.
    static void start(QPointer<QWidget> splash, std::vector<Step> steps);

    // The fixed device id of development runs: the setting "deployment/developmentDeviceId" of the
    // preferences file, when it is 16 hexadecimal digits.
    static std::optional<QString> developmentDeviceId();

    static QCoro::Task<> readDeviceInfo(QWidget& splash);
    static QCoro::Task<> useDevelopmentDeviceId(QWidget& splash);
    static QCoro::Task<> storePixelRatio(QWidget& splash);
    static QCoro::Task<> readPackageInfo(QWidget& splash);
    static QCoro::Task<> openPreferences(QWidget& splash);
    static QCoro::Task<> useStoredDeviceId(QWidget& splash);
    static QCoro::Task<> startCloudLogin(QWidget& splash);
    // Downloads and installs a newer build when the cloud service has one; otherwise removes what an
    // earlier update left behind.
    static QCoro::Task<> installUpdate(QWidget& splash);

private:
    static QCoro::Task<> runReported(QPointer<QWidget> splash, std::vector<Step> steps);
};
