#pragma once

#include "screens/articoli/ArticoliPageState.h"

// The page "Offerte": the articles that an offer or a contract price applies to.
class OfferteInnerFragmentState : public ArticoliPageState {
    Q_OBJECT
public:
    using ArticoliPageState::ArticoliPageState;

protected:
    void addPageFilters(QVariantMap& filters) const override {
        filters.insert(QStringLiteral("offerta"), true);
    }
};
