#pragma once

#include <QString>
#include <QVariantMap>
#include <exception>
#include <functional>

// Where unexpected failures go: always the debug output, and the error-report client once it is
// installed (it is off when no DSN is configured).
class ErrorReport {
public:
    struct Sink {
        std::function<void(const QString& message)> captureMessage;
        std::function<void(const QString& exceptionText, const QVariantMap& context)> captureException;
    };

    static void captureMessage(const QString& message);
    static void captureException(const QString& exceptionText, const QVariantMap& context = {});
    // Reports the exception's technical detail when it has one (DetailedError), else its what().
    static void captureException(const std::exception& error, const QVariantMap& context = {});

    static void install(Sink sink);
    static void uninstall();
};
