/*
 * Picks the state class that matches a catalogue page's index and returns a new instance of it.
 */
#include "screens/articoli/ArticoliInnerFragment.h"

#include "screens/articoli/ArticoliInnerFragmentState.h"
#include "screens/articoli/CategorieInnerFragmentState.h"
#include "screens/articoli/OfferteInnerFragmentState.h"

ArticoliPageState* ArticoliInnerFragment::createState(const ArticoliInnerFragment& fragment) {
    switch (fragment.page) {
    case categorie:
        return new CategorieInnerFragmentState(fragment);
    case offerte:
        return new OfferteInnerFragmentState(fragment);
    // elenco has no case of its own: 0 arrives here just like an unknown index.
    default:
        break;
    }
    return new ArticoliInnerFragmentState(fragment);
}
