#pragma once

#include "models/Articoli.h"
#include "shell/BaseListFragment.h"

#include <functional>
#include <memory>

class ArticoliPageState;
class DocT;

// A page of the catalogue: which one, and the list settings copied from the catalogue screen.
struct ArticoliInnerFragment : BaseListFragment {
    enum Page { elenco = 0, categorie = 1, offerte = 2 };

    int page = elenco;
    // Inside a document: the document worked on, and where every tapped or scanned article goes.
    std::shared_ptr<DocT> docT;
    std::function<void(const Articoli&)> onArticoloSelected;

    // The state of the page's kind; an unknown index gives the "Elenco" one.
    static ArticoliPageState* createState(const ArticoliInnerFragment& fragment);
};
