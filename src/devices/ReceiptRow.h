#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class PrinterBTDialect;

// A row of columns on the receipt paper: texts (a description, a code, a label) and figures (amounts,
// quantities, rates, dates). A figure prints whole, with its sign and decimals, however wide it is, and
// never touches another: the blank that parts it from what stands beside it is its own. While the row is
// wider than the paper its last text that still has characters to give gives up one (a description is a
// text of its own after the code it follows): the blanks after its text, then those before it, then its
// last character, down to the first five characters it prints (all of them for a description after its
// code). Blanks of any kind, no-break spaces too, count as blanks. Rather than give those up, each text
// goes on a line of its own and its figures on the lines after it, ending at the right margin, as many to
// a line as fit. Only a figure wider than the paper by itself runs past it.
class ReceiptRow {
public:
    struct Column {
        bool figure;
        QString content;
        // A font change that goes before the column and takes no room on the paper.
        QString command;
    };

    // A text column, padded as its layout wants it.
    ReceiptRow& text(const QString& text, const QString& command = QString());
    // A figure column with the blanks that separate and align it; on a line of figures alone it gives
    // up those blanks before it runs past the paper.
    ReceiptRow& figure(const QString& figure, const QString& command = QString());
    ReceiptRow& figures(const QStringList& figures);

    // A line on paper: its text, and the font changes that the dialect sends before the line rather than
    // inside it.
    struct Line {
        QString commands;
        QString text;
    };

    // The row on as many lines of the dialect's paper (its current font) as it needs, without their line
    // ends.
    QList<Line> lines(const PrinterBTDialect& dialect) const;

private:
    QList<Column> m_columns;
};
