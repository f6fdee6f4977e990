/*
 * Forwards the text pieces to the current dialect and carries a finished job to the printer over
 * Tessilink. Callers first lay out the whole text with the forwarding methods; printData then
 * connects, sends start commands, text and end commands in chunks, and closes the connection. The
 * dialect object is shared for the whole run, so a font set by one layout call also governs the
 * row length seen by the next.
 */
#include "devices/PrinterBT.h"

#include "core/ViewContext.h"
#include "data/Params.h"
#include "devices/PrinterCPCL.h"
#include "devices/PrinterESCPOS.h"
#include "devices/ReceiptRow.h"
#include "devices/Tessilink.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace {
const QString connectFailure = QStringLiteral("Impossibile connettersi al dispositivo di stampa");
const QString printFailure = QStringLiteral("Si è verificato un errore durante la stampa");

// A precise timer: the printer needs the whole pause, which a coarse one may cut short.
QCoro::Task<> pauseAfterChunk() {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(PrinterBT::chunkPause);
    // The wait suspends the coroutine and does not block the thread, so the event loop keeps
    // running under the busy dialog.
    co_await qCoro(&timer).waitForTimeout();
}
} // namespace

PrinterBTType PrinterBT::btPrinterType() {
    return Params::isCustomDunestri() ? PrinterBTType::CPCL : PrinterBTType::ESCPOS;
}

PrinterBTDialect& PrinterBT::dialect() {
    if (btPrinterType() == PrinterBTType::CPCL)
        return PrinterCPCL::instance();
    return PrinterESCPOS::instance();
}

int PrinterBT::rowLen() {
    return dialect().rowLen();
}

QString PrinterBT::fontA(bool bold) {
    return dialect().fontA(bold);
}

QString PrinterBT::fontB(bool bold) {
    return dialect().fontB(bold);
}

QString PrinterBT::text(const QString& text, bool center, bool right) {
    return dialect().text(text, center, right);
}

QString PrinterBT::textLn(const QString& text, bool center, bool right) {
    return dialect().textLn(text, center, right);
}

QString PrinterBT::title(const QString& text) {
    return dialect().title(text);
}

QString PrinterBT::subtitle(const QString& text) {
    return dialect().subtitle(text);
}

QString PrinterBT::azienda() {
    return dialect().azienda();
}

QString PrinterBT::line() {
    return dialect().line();
}

QString PrinterBT::stepRow(int count) {
    return dialect().stepRow(count);
}

QString PrinterBT::importo(const QString& amount, const QString& label) {
    return dialect().importo(amount, label);
}

QString PrinterBT::importoLn(const QString& amount, const QString& label) {
    return dialect().importoLn(amount, label);
}

QString PrinterBT::rowLn(const ReceiptRow& row, bool center, bool right) {
    QString text;
    // A line's commands go ahead of textLn and stay out of its text, because CPCL counts its
    // padding from the size of the text and obeys a command only at the start of a line.
    for (const ReceiptRow::Line& line : row.lines(dialect()))
        text += line.commands + textLn(line.text, center, right);
    return text;
}

QString PrinterBT::poweredBy() {
    return dialect().poweredBy();
}

QString PrinterBT::startPrinting() {
    return dialect().startPrinting();
}

QString PrinterBT::endPrinting() {
    return dialect().endPrinting();
}

QString PrinterBT::testPrinting() {
    return dialect().testPrinting();
}

QCoro::Task<bool> PrinterBT::openPrinter() {
    return dialect().openPrinter();
}

QCoro::Task<bool> PrinterBT::send(QString text) {
    auto sending = Tessilink::send(std::move(text));
    const std::optional<bool> answer = co_await std::move(sending);
    co_return answer.value_or(false);
}

QCoro::Task<> PrinterBT::closePrinter() {
    try {
        auto closing = Tessilink::close();
        co_await std::move(closing);
    } catch (...) {
        // Nothing more can be done about a connection that does not close.
    }
}

QCoro::Task<bool> PrinterBT::sendChunks(QString job) {
    // The job is cut by character count without regard to command borders: 250 characters go out
    // as 100, 100 and 50. An empty job sends nothing and gives true.
    for (qsizetype from = 0; from < job.size(); from += chunkLength) {
        auto sending = send(job.mid(from, chunkLength));
        if (!co_await std::move(sending))
            co_return false;
        // The pause also follows the last chunk, so it falls before printData closes the
        // connection.
        auto pause = pauseAfterChunk();
        co_await std::move(pause);
    }
    co_return true;
}

QCoro::Task<bool> PrinterBT::printData(ViewContext& context, QString data) {
    auto dialog = context.openBusyDialog(QStringLiteral("Stampa in corso..."),
                                         QStringLiteral("Connessione alla stampante in corso..."));
    // A handler cannot contain co_await, so the catch blocks just note a message here, and the
    // close at the end is awaited outside them.
    std::optional<QString> failure;
    try {
        // A printer that did not answer may still take the job: only a failure to connect stops here.
        auto opening = openPrinter();
        co_await std::move(opening);
    } catch (...) {
        failure = connectFailure;
    }
    if (!failure) {
        try {
            dialog->setMessage(QStringLiteral("Stampa in corso..."));
            auto sending = sendChunks(startPrinting() + data + endPrinting());
            if (!co_await std::move(sending))
                failure = printFailure;
        } catch (...) {
            failure = printFailure;
        }
    }
    if (failure)
        context.toast(*failure);
    dialog.reset();
    // The close runs after a failed connection too, and its own errors do not change the result.
    auto closing = closePrinter();
    co_await std::move(closing);
    co_return !failure;
}
