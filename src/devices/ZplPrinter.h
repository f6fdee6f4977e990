#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>

// A Zebra label printer reached over TCP: ZPL text goes to its raw port (9100 unless the address names
// one, "host:port").
class ZplPrinter {
public:
    static constexpr quint16 defaultPort = 9100;

    // The label with "^LT<dots>" (label top) right after its first "^XA\n", which moves the print down.
    static QString withLabelTop(QString zpl, int dots);

    // Sends the label and waits until it is written. Any failure (no address, no connection within
    // `timeout`, a write that does not complete) throws "Si è verificato un problema durante la stampa
    // dall'etichetta".
    static QCoro::Task<> print(QString address, QString zpl,
                               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
};
