#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

class EpsonEthernet;

// The fiscal closing of the day (the Z report) on the Epson receipt printer.
class ChiusuraFiscaleEpsonEthernet {
public:
    // Sends the closing to the receipt printer's address; the printer's error text, empty on success.
    static QCoro::Task<QString> chiusuraFiscale(EpsonEthernet& epson);
    static QByteArray request();
};
