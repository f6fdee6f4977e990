#pragma once

#include "shell/BaseFragmentStateListBase.h"
#include "shell/SimpleListFragmentType.h"

#include <memory>

// The one list screen of the small lookup tables: the table, title, query and row value by type.
class SimpleListFragment {
public:
    // The screen of the type; none for a table that the device does not keep.
    static std::unique_ptr<BaseFragmentStateListBase> createState(SimpleListFragmentType type,
                                                                  BaseListFragment view);
};
