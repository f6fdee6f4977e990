#pragma once

#include "shell/BaseFragmentStateListBase.h"

// The catalogue's filter drawer: its items in order, each offered under the server parameters and the
// user's rights.
class ArticoliFilterDrawerHandler {
public:
    // None while no server parameters are loaded. Inside a document the purchased-before switch shows
    // and the gross-price one does not.
    static BaseFragmentStateListBase::FilterItems buildFilterDrawerItems(bool inDocumento = false);
};
