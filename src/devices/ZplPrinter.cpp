/*
 * Sends label text to a network printer over a TCP socket, as a coroutine that suspends instead of
 * blocking the event loop. The address is parsed first, then the socket connects, writes and
 * disconnects. A bad address or a socket failure throws the same user message; the socket's own
 * reason goes only to the debug log.
 */
#include "devices/ZplPrinter.h"

#include "core/UserMessage.h"

#include <QCoro/QCoroAbstractSocket>
#include <QCoro/QCoroIODevice>
#include <QDebug>
#include <QTcpSocket>
#include <optional>

namespace {
struct Target {
    QString host;
    quint16 port = ZplPrinter::defaultPort;
};

// Splits at the last colon: "printer:9101" gives port 9101 and "printer" the default port, while
// "printer:", "printer:0" and "printer:70000" give no target.
std::optional<Target> targetOf(const QString& address) {
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return Target{trimmed};
    bool ok = false;
    const uint port = trimmed.mid(colon + 1).toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return std::nullopt;
    return Target{trimmed.left(colon), quint16(port)};
}
} // namespace

QString ZplPrinter::withLabelTop(QString zpl, int dots) {
    const QString start = QStringLiteral("^XA\n");
    const qsizetype at = zpl.indexOf(start);
    // Only the first "^XA" directly followed by a newline counts; without one the text comes back
    // unchanged.
    if (at >= 0)
        zpl.insert(at + start.size(), QStringLiteral("^LT%1\n").arg(dots));
    return zpl;
}

QCoro::Task<> ZplPrinter::print(QString address, QString zpl, std::chrono::milliseconds timeout) {
    const QString failure = QStringLiteral("Si è verificato un problema durante la stampa dall'etichetta");
    const std::optional<Target> target = targetOf(address);
    if (!target)
        throw UserMessage(failure);
    QTcpSocket socket;
    auto connecting = qCoro(socket).connectToHost(target->host, target->port, QIODevice::ReadWrite,
                                                  QAbstractSocket::AnyIPProtocol, timeout);
    const bool connected = co_await std::move(connecting);
    if (!connected) {
        qDebug().noquote() << "Label printer not reached:" << socket.errorString();
        throw UserMessage(failure);
    }
    const QByteArray data = zpl.toUtf8();
    qint64 written = socket.write(data);
    // write() may only queue the bytes, so wait until the buffer drains; the timeout bounds each
    // wait, not the whole label.
    while (written >= 0 && socket.bytesToWrite() > 0) {
        auto writing = qCoro(socket).waitForBytesWritten(timeout);
        if (!co_await std::move(writing)) {
            // Makes the size check below fail.
            written = -1;
            break;
        }
    }
    if (written != data.size()) {
        qDebug().noquote() << "Label not written:" << socket.errorString();
        throw UserMessage(failure);
    }
    socket.disconnectFromHost();
}
