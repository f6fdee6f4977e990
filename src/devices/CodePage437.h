#pragma once

#include <QByteArray>
#include <QStringView>

// Code page 437, the receipt printers' default character set.
class CodePage437 {
public:
    // Characters below 0x80 (printer commands included) as they are, the others as their code page 437
    // byte, "?" for those it lacks.
    static QByteArray encode(QStringView text);
};
