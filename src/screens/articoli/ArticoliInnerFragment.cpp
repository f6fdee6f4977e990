#include "screens/articoli/ArticoliInnerFragment.h"

#include "screens/articoli/ArticoliInnerFragmentState.h"
#include "screens/articoli/OfferteInnerFragmentState.h"

ArticoliPageState* ArticoliInnerFragment::createState(const ArticoliInnerFragment& fragment) {
    switch (fragment.page) {
    case offerte:
        return new OfferteInnerFragmentState(fragment);
    default:
        break;
    }
    return new ArticoliInnerFragmentState(fragment);
}
