#pragma once

#include "shell/OVMDrawerFiltersItem.h"

// An on/off filter: on stores true under the key.
struct OVMDrawerFiltersSwitchItem : OVMDrawerFiltersItem {
    OVMDrawerFiltersSwitchItem(QString title, QString key)
        : OVMDrawerFiltersItem(std::move(title)), key(std::move(key)) {}

    QString key;
};
