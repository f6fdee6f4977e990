#pragma once

#include "shell/BaseListFragment.h"

class ArticoliPageState;

// A page of the catalogue: which one, and the list settings copied from the catalogue screen.
struct ArticoliInnerFragment : BaseListFragment {
    enum Page { elenco = 0, categorie = 1, offerte = 2 };

    int page = elenco;

    // The state of the page's kind; an unknown index gives the "Elenco" one.
    static ArticoliPageState* createState(const ArticoliInnerFragment& fragment);
};
