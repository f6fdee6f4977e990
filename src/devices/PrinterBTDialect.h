#pragma once

#include "devices/PrinterBTFont.h"

#include <QCoro/QCoroTask>
#include <QString>

// The command text of one receipt-printer dialect. Each dialect keeps its own current font for the
// whole run: only fontA and fontB change it, so it stays as the last printout left it.
class PrinterBTDialect {
public:
    virtual ~PrinterBTDialect() = default;

    PrinterBTFont currentFont() const { return m_font; }
    // Characters per line of the current font, from the server parameters (16 without them).
    int rowLen() const;
    // The label on the left, a blank and the amount ending at the right margin; the label gives up
    // characters before the row runs past the margin, and an amount that leaves it too few to read goes
    // on a line of its own below it (see ReceiptRow).
    QString importoRow(const QString& amount, const QString& label) const;
    // The characters the row of text takes on paper once this dialect sends it.
    virtual qsizetype printedWidth(const QString& row) const { return row.size(); }
    // Whether a font change may stand inside a line of text; where it may not, the changes of a line go
    // before it (see ReceiptRow).
    virtual bool fontChangesInLine() const { return true; }
    // "Powered by " and the maker's web address.
    static QString poweredByText();
    // Column rulers: "123456789-" repeated, then "123456789".
    static QString ruler(int repetitions);

    virtual QString fontA(bool bold) = 0;
    virtual QString fontB(bool bold) = 0;
    virtual QString text(const QString& text, bool center, bool right) const = 0;
    virtual QString textLn(const QString& text, bool center, bool right) const = 0;
    virtual QString title(const QString& text) const = 0;
    virtual QString subtitle(const QString& text) const = 0;
    virtual QString azienda() const = 0;
    virtual QString line() const = 0;
    virtual QString stepRow(int count) const = 0;
    virtual QString importo(const QString& amount, const QString& label) const = 0;
    virtual QString importoLn(const QString& amount, const QString& label) const = 0;
    virtual QString poweredBy() const = 0;
    virtual QString startPrinting() const = 0;
    virtual QString endPrinting() const = 0;
    virtual QString testPrinting() = 0;
    // Connects to the printer of the device preferences and prepares it.
    virtual QCoro::Task<bool> openPrinter() = 0;

protected:
    void setCurrentFont(PrinterBTFont font) { m_font = font; }
    // The company name of the parameters without trailing blanks, printable.
    static QString aziendaName();

private:
    PrinterBTFont m_font = PrinterBTFont::FONT_A;
};
