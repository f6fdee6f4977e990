/*
 * Puts one catch around event delivery, so that an exception from a handler does not end the event
 * loop. In notify the scan watch looks at an event first, then the Return key rule for buttons,
 * and only what neither takes is delivered as usual. A failure is reported with the receiver's
 * class and the event type, and then the installed notice tells the user.
 */
#include "widgets/GuardedApplication.h"

#include "core/ErrorReport.h"
#include "widgets/ButtonReturnKey.h"
#include "widgets/PlainTextLabels.h"
#include "widgets/WedgeScanWatch.h"

#include <exception>
#include <utility>

namespace {
GuardedApplication::FailureNotice& failureNotice() {
    // Built at first use, so it is ready however early the notice is set or read.
    static GuardedApplication::FailureNotice notice;
    return notice;
}

QVariantMap where(const char* receiverClass, int eventType) {
    return {{QStringLiteral("where"), QStringLiteral("event loop")},
            {QStringLiteral("receiver"), QString::fromLatin1(receiverClass)},
            {QStringLiteral("event"), eventType}};
}
} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    PlainTextLabels::install(*this);
    m_scanWatch = new WedgeScanWatch(this);
}

GuardedApplication::FailureNotice GuardedApplication::setFailureNotice(FailureNotice notice) {
    // The notice replaced is handed back, so a caller can restore it later.
    return std::exchange(failureNotice(), std::move(notice));
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // Taken first: the handler that fails may have deleted its receiver.
    const char* receiverClass = receiver ? receiver->metaObject()->className() : "";
    const int eventType = event ? int(event->type()) : 0;
    try {
        // Before any widget or filter: a key may belong to a scanner's code.
        if (m_scanWatch && m_scanWatch->takes(receiver, event))
            return true;
        if (ButtonReturnKey::presses(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ErrorReport::captureException(e, where(receiverClass, eventType));
    } catch (...) {
        // Something thrown that is no std::exception has no message to read, hence the fixed text.
        ErrorReport::captureException(QStringLiteral("Unknown exception"), where(receiverClass, eventType));
    }
    // With no notice set, the failure is only reported.
    if (failureNotice())
        failureNotice()(QStringLiteral("Si è verificato un errore"));
    return false;
}
