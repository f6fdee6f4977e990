/*
 * Listens on a port the system picks and gathers each connection's bytes in a buffer that its two
 * socket handlers share. The buffer joins received only at the disconnect, so entries follow the
 * order of closing, not of connecting.
 */
#include "support/ZplPrinterPeer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <memory>

ZplPrinterPeer::ZplPrinterPeer(QObject* parent) : QTcpServer(parent) {
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            auto data = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket,
                    [socket, data] { data->append(socket->readAll()); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket, data] {
                // Takes what is still unread, before the socket is deleted.
                data->append(socket->readAll());
                received.append(*data);
                socket->deleteLater();
            });
        }
    });
}

QString ZplPrinterPeer::address() const {
    return QStringLiteral("127.0.0.1:%1").arg(serverPort());
}
