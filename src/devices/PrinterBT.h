#pragma once

#include "devices/PrinterBTType.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>

class PrinterBTDialect;
class ReceiptRow;
class ViewContext;

// The Bluetooth receipt printer. The text operations build pieces of one print job in the dialect
// chosen at each call: CPCL for the customer who uses it, ESC/POS for everyone else. printData sends a
// whole job.
class PrinterBT {
public:
    static constexpr int chunkLength = 100;
    static constexpr std::chrono::milliseconds chunkPause{100};

    static PrinterBTType btPrinterType();
    static int rowLen();

    static QString fontA(bool bold = false);
    static QString fontB(bool bold = false);
    static QString text(const QString& text, bool center = false, bool right = false);
    // A null or empty text gives an empty line.
    static QString textLn(const QString& text = QString(), bool center = false, bool right = false);
    static QString title(const QString& text);
    static QString subtitle(const QString& text);
    static QString azienda();
    static QString line();
    static QString stepRow(int count = 1);
    static QString importo(const QString& amount, const QString& label);
    static QString importoLn(const QString& amount, const QString& label);
    // A row of texts and figures as complete lines, each within the row length of the current font (see
    // ReceiptRow), in the dialect of the installation.
    static QString rowLn(const ReceiptRow& row, bool center = false, bool right = false);
    static QString poweredBy();
    static QString startPrinting();
    static QString endPrinting();
    static QString testPrinting();

    static QCoro::Task<bool> openPrinter();
    // An absent answer counts as refused.
    static QCoro::Task<bool> send(QString text);
    // Errors are swallowed.
    static QCoro::Task<> closePrinter();

    // Sends the job under a modal dialog, in chunks with a pause after each; shows a toast and gives
    // false when the printer could not be reached or refused a chunk. Never throws for printer problems.
    static QCoro::Task<bool> printData(ViewContext& context, QString data);

private:
    static PrinterBTDialect& dialect();
    // False at the first chunk the printer refuses.
    static QCoro::Task<bool> sendChunks(QString job);
};
