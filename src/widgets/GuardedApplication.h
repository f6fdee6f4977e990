#pragma once

#include <QApplication>
#include <functional>

class WedgeScanWatch;

// The application object. An exception that escapes an event handler (a paint, a timer, a slot) is
// caught where Qt dispatches the event: it is reported, the user sees the usual error toast, and the
// application runs on instead of ending. Its labels show plain text unless they ask for rich text
// (PlainTextLabels). Every key event passes the scan watch first (WedgeScanWatch); Return presses the
// focused button (ButtonReturnKey).
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    // Shows the text to the user; the window that hosts the toasts registers it.
    using FailureNotice = std::function<void(const QString& text)>;

    GuardedApplication(int& argc, char** argv);

    // Gives the notice it replaces.
    static FailureNotice setFailureNotice(FailureNotice notice);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    WedgeScanWatch* m_scanWatch = nullptr;
};
