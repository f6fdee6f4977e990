#pragma once

#include "shell/BaseFragment.h"

// A list screen's configuration; `isForSelect` when the list was opened to pick a record: it shows a
// back button and a tap on a row closes the selection page with that row.
struct BaseListFragment : BaseFragment {
    bool isForSelect = false;
};
