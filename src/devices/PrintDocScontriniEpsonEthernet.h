#pragma once

#include "models/DocR.h"
#include "models/DocT.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class EpsonEthernet;

// A receipt document as a fiscal receipt of the Epson printer: one line per row, its discount, the
// expenses, the footer discount and the tenders of the down payment, the write-off and the residue.
class PrintDocScontriniEpsonEthernet {
public:
    // Sends the receipt to the receipt printer's address; the printer's error text, empty on success.
    // A document that cannot be laid out (a down payment without payment terms) throws before anything
    // is sent.
    static QCoro::Task<QString> printScontrino(EpsonEthernet& epson, DocT doc, QList<DocR> rows);
    // The request of the receipt.
    static QCoro::Task<QByteArray> request(DocT doc, QList<DocR> rows);

    // The amount rounded to three decimals with the decimal comma, no thousands separators and no
    // trailing zero decimals.
    static QString fmtValue(double value);
    // The cash department on two characters, "01" when there is none.
    static QString reparto(const QString& repCassa);
    // The tender as the printer's payment type and index.
    static QString rcPaymentType(qint64 tender);
    static QString rcPaymentIndex(qint64 tender);
};
