#pragma once

#include "shell/OVMDrawerFiltersSwitchItem.h"

#include <QList>

// A titled group of on/off filters; each stores true or false under its key.
struct OVMDrawerFiltersSwitchItems : OVMDrawerFiltersItem {
    OVMDrawerFiltersSwitchItems(QString title, QList<OVMDrawerFiltersSwitchItem> items)
        : OVMDrawerFiltersItem(std::move(title)), items(std::move(items)) {}

    QList<OVMDrawerFiltersSwitchItem> items;
};
