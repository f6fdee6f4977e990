/*
 * Sends each failure to the debug output first and then to the installed sink, if there is one.
 */
#include "core/ErrorReport.h"

#include "core/DetailedError.h"

#include <QDebug>

namespace {
ErrorReport::Sink& installedSink() {
    static ErrorReport::Sink sink;
    return sink;
}
} // namespace

void ErrorReport::captureMessage(const QString& message) {
    qDebug().noquote() << message;
    // A sink may fill in just one of its callbacks, and calling an empty one would throw, so each
    // is tested separately.
    if (installedSink().captureMessage)
        installedSink().captureMessage(message);
}

void ErrorReport::captureException(const QString& exceptionText, const QVariantMap& context) {
    qDebug().noquote() << exceptionText << context;
    if (installedSink().captureException)
        installedSink().captureException(exceptionText, context);
}

void ErrorReport::captureException(const std::exception& error, const QVariantMap& context) {
    // DetailedError is not a std::exception, so this cast finds it beside the exception base and
    // gives null for other errors.
    const auto* detailed = dynamic_cast<const DetailedError*>(&error);
    captureException(detailed ? detailed->detail() : QString::fromUtf8(error.what()), context);
}

void ErrorReport::install(Sink sink) {
    installedSink() = std::move(sink);
}

void ErrorReport::uninstall() {
    installedSink() = Sink{};
}
