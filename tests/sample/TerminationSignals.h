#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a signal on the event loop, so that the process ends through
// its destructors (which remove its temporary files) when the terminal or a script stops it.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);

Q_SIGNALS:
    void received();

private:
    static void handle(int signal);
    QSocketNotifier* m_notifier = nullptr;
};
