#pragma once

#include "models/SommariCasse.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

class EpsonEthernet;
class EpsonRequest;

// The daily summary printed as a non-fiscal document on the Epson printer, 46 characters a line.
class PrintEpsonEthernetSommario {
public:
    static constexpr int rowLen = 46;

    // Sends the summary to the main printer's address; the printer's error text, empty on success.
    static QCoro::Task<QString> print(EpsonEthernet& epson, QMap<QString, double> totals,
                                      QList<SommariCasse> totalsCasse);
    static QByteArray request(const QMap<QString, double>& totals, const QList<SommariCasse>& totalsCasse);

private:
    explicit PrintEpsonEthernetSommario(EpsonRequest& xml) : m_xml(xml) {}

    void printRow(const QString& text, int font = 1, bool center = false);
    void printLine();
    void printSection(const QString& title);
    void printImporto(const QString& amount, const QString& label);

    EpsonRequest& m_xml;
};
