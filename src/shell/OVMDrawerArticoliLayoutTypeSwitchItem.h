#pragma once

#include "shell/OVMDrawerFiltersItem.h"

// The switch of the article list layout; it writes no filter.
struct OVMDrawerArticoliLayoutTypeSwitchItem : OVMDrawerFiltersItem {
    OVMDrawerArticoliLayoutTypeSwitchItem() : OVMDrawerFiltersItem(QString()) {}
};
