#pragma once

#include "core/SelectionType.h"
#include "shell/OVMDrawerFiltersItem.h"

#include <QVariantMap>

// A filter on one record picked from the list of the selection type.
struct OVMDrawerFiltersSelectItem : OVMDrawerFiltersItem {
    OVMDrawerFiltersSelectItem(QString title, SelectionType selectionType, QVariantMap filters = {})
        : OVMDrawerFiltersItem(std::move(title)), selectionType(selectionType), filters(std::move(filters)) {}

    // The filter key under which a record picked from that kind of list is kept.
    static QString keyOf(SelectionType type);
    QString key() const { return keyOf(selectionType); }

    SelectionType selectionType;
    // Handed to the pick list.
    QVariantMap filters;
};
