#pragma once

#include <QString>

// What a list model is asked to do.
struct ListModelEvent {
    enum class Kind { Fetch, Reset, ItemInserted };

    // offset -1 loads the first page again; otherwise it is the number of rows already loaded.
    static ListModelEvent fetch(int offset, bool throttle, bool isSearch) {
        return {Kind::Fetch, offset, throttle, isSearch};
    }
    // The pages after those loaded, one after the other up to the last, each shown as it comes: a person
    // asked for the last row.
    static ListModelEvent fetchToEnd() { return {Kind::Fetch, 0, false, false, true}; }
    static ListModelEvent reset() { return {Kind::Reset}; }
    static ListModelEvent itemInserted() { return {Kind::ItemInserted}; }

    QString toString() const {
        switch (kind) {
        case Kind::Reset:
            return QStringLiteral("Reset");
        case Kind::ItemInserted:
            return QStringLiteral("ItemInserted");
        case Kind::Fetch:
            break;
        }
        return QStringLiteral("Fetch");
    }

    Kind kind;
    int offset = -1;
    bool throttle = false;
    bool isSearch = false;
    bool toEnd = false;
};
