/*
 * Runs a server as a child process and learns its address from what it prints. The constructor
 * gathers standard output until the ready text shows, port() reads the number out of that text,
 * and call() sends a request there and blocks until the reply ends.
 */
#include "support/SampleErpProcess.h"

#include "support/TestEnvironment.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

SampleErpProcess::SampleErpProcess(const QString& program, const QStringList& arguments) {
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program, arguments);
    const QRegularExpression ready(QStringLiteral("PIN (\\d{4})"));
    // Output can arrive in pieces, so the whole text so far is matched each time. The 60 seconds
    // bound each wait for more output, not the start as a whole; a failed wait ends the loop too.
    while (!ready.match(m_output).hasMatch() && m_process.waitForReadyRead(60000))
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
}

SampleErpProcess::~SampleErpProcess() {
    // This only asks the process to end; one still running after ten seconds is killed when
    // `m_process` is destroyed.
    m_process.terminate();
    m_process.waitForFinished(10000);
}

int SampleErpProcess::port() const {
    const QRegularExpressionMatch port =
        QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)")).match(m_output);
    return port.hasMatch() ? port.captured(1).toInt() : 0;
}

QByteArray SampleErpProcess::call(const QByteArray& method, const QString& pathAndQuery,
                                  const QByteArray& body) {
    EXPECT_NE(port(), 0) << m_output.toStdString();
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(pathAndQuery)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkAccessManager manager;
    // Declared after the manager, so the reply is deleted first; the manager, its parent, would
    // otherwise delete it as well.
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, body));
    EXPECT_TRUE(processEventsUntil([&reply] { return reply->isFinished(); }, std::chrono::seconds(30)));
    return reply->readAll();
}
