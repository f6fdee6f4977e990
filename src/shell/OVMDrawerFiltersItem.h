#pragma once

#include <QString>

// A row of the filters drawer, as the list screen describes it.
struct OVMDrawerFiltersItem {
    explicit OVMDrawerFiltersItem(QString title) : title(std::move(title)) {}
    virtual ~OVMDrawerFiltersItem() = default;

    QString title;
};
