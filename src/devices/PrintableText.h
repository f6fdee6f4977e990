#pragma once

#include <QString>

// A text of a record (a description, a party name) as a printout may carry it: each control character
// (ESC, GS, a line feed) becomes a blank, so that no record sends a printer commands or breaks the
// columns of a receipt.
class PrintableText {
public:
    // Null gives the empty text.
    static QString of(const QString& text);
};
