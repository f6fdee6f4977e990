#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// The sample ERP server as the run script starts it: its own process, on the options given (a free
// port, a seed, the application's settings file...). Ends it when destroyed.
class SampleErpProcess {
public:
    // Starts the program and waits until it says it listens.
    SampleErpProcess(const QString& program, const QStringList& arguments);
    ~SampleErpProcess();

    const QString& output() const { return m_output; }
    QProcess& process() { return m_process; }
    // The port it listens on, from what it said at start; 0 when it said none.
    int port() const;

    // A request of the test's own, as a device or a person would make it; gives the answer's body.
    QByteArray call(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {});
    // What it received so far (GET /_state).
    QJsonObject state() { return QJsonDocument::fromJson(call("GET", "/_state")).object(); }

private:
    QProcess m_process;
    QString m_output;
};
