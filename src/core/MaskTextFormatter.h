#pragma once

#include "core/TextEditValue.h"

#include <QHash>
#include <QString>

// Fits typed text to a mask: each filter character of the mask accepts its own set of characters, every
// other mask character is a separator inserted when the next accepted character arrives. Characters a
// position does not accept are dropped, and input stops at the mask's length.
class MaskTextFormatter {
public:
    MaskTextFormatter(QString mask, QHash<QChar, QString> filters);

    // Dates typed as day/month/year: "D#/M#/YX##" ("D" 0-3, "M" 0-1, "Y" 1-2, "X" 0 or 9, "#" any digit).
    static MaskTextFormatter dateTextFormatter();

    TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue) const;

private:
    bool accepts(qsizetype maskPosition, QChar c) const;

    QString m_mask;
    QHash<QChar, QString> m_filters;
};
