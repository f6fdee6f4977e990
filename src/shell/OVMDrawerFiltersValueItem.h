#pragma once

#include "shell/OVMDrawerFiltersItem.h"

// A filter on one typed value: a whole number, or a date.
struct OVMDrawerFiltersValueItem : OVMDrawerFiltersItem {
    enum class ValueKind { Integer, Date };

    OVMDrawerFiltersValueItem(QString title, QString key, ValueKind kind)
        : OVMDrawerFiltersItem(std::move(title)), key(std::move(key)), kind(kind) {}

    QString key;
    ValueKind kind;
};
