#pragma once

#include "devices/PrinterBTDialect.h"

// The CPCL line-print dialect: one-line "! U1" commands ending with CR LF; the printer aligns nothing,
// so centring and right alignment are counted in blanks. Both fonts print alike and differ only in
// the row length used for padding and separators. No line of text begins with "!" (see asText).
class PrinterCPCL : public PrinterBTDialect {
public:
    // The one instance of the run, which keeps the dialect's current font.
    static PrinterCPCL& instance();

    QString fontA(bool bold) override;
    QString fontB(bool bold) override;
    QString text(const QString& text, bool center, bool right) const override;
    QString textLn(const QString& text, bool center, bool right) const override;
    QString title(const QString& text) const override;
    QString subtitle(const QString& text) const override;
    QString azienda() const override;
    QString line() const override;
    QString stepRow(int count) const override;
    QString importo(const QString& amount, const QString& label) const override;
    QString importoLn(const QString& amount, const QString& label) const override;
    QString poweredBy() const override;
    QString startPrinting() const override;
    QString endPrinting() const override;
    QString testPrinting() override;
    // A row that begins with "!" prints a blank further right, unless it gives back a blank of its own
    // (see asText).
    qsizetype printedWidth(const QString& row) const override;
    // A command acts only at the start of a line: inside one it prints as text.
    bool fontChangesInLine() const override { return false; }
    // Only connects: the page commands travel with the job. False when the connection gave no answer.
    QCoro::Task<bool> openPrinter() override;

private:
    QString font(bool bold) const;
    // The text with a blank before each of its lines that begins with "!" and is not a command of the
    // dialect: the printer would run such a line as a command. A layout may print the dialect's own
    // commands as a text (a line holding only a font change); each is a whole line ended by CR LF, which
    // no printable record text holds, and stays a command.
    QString asText(const QString& text) const;
    // Half of what the text leaves of the row, in blanks.
    QString centring(const QString& text) const;
};
