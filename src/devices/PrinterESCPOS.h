#pragma once

#include "devices/PrinterBTDialect.h"

// The ESC/POS dialect: alignment and print modes are printer commands, lines end with LF.
class PrinterESCPOS : public PrinterBTDialect {
public:
    // The one instance of the run, which keeps the dialect's current font.
    static PrinterESCPOS& instance();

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
    // Initialises the printer, standard mode, default line spacing and font A; false when the
    // connection gave no answer or a command was refused.
    QCoro::Task<bool> openPrinter() override;
};
