#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>

// A local label printer: a TCP server on 127.0.0.1 with an ephemeral port that keeps what each
// connection sent once the connection closes.
class ZplPrinterPeer : public QTcpServer {
    Q_OBJECT
public:
    explicit ZplPrinterPeer(QObject* parent = nullptr);

    // "127.0.0.1:<port>", the preference's address of this printer.
    QString address() const;
    // One entry per closed connection.
    QList<QByteArray> received;
};
