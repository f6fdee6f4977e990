#pragma once

#include <QString>

// The content of a text field during an edit: its text and the selection (start == end is a cursor).
// Input filters take the old and the new value and give the one to show; the editors apply it.
struct TextEditValue {
    QString text;
    int selectionStart = 0;
    int selectionEnd = 0;

    static TextEditValue collapsedAt(QString text, int cursor) { return {std::move(text), cursor, cursor}; }
    bool operator==(const TextEditValue& other) const = default;
};
