#pragma once

#include "screens/articoli/ArticoliPageState.h"

// The page "Elenco": every article; its filter changes become the catalogue's preferences.
class ArticoliInnerFragmentState : public ArticoliPageState {
    Q_OBJECT
public:
    using ArticoliPageState::ArticoliPageState;

    void filtersChanged() override;

private:
    void writePreferences();
};
