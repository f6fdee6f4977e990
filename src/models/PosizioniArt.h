/*
 * Ties the shared lookup model to the table of article positions, with a code length of 10.
 */
#pragma once

#include "models/LookupModel.h"

// Storage positions of articles.
class PosizioniArt : public LookupModel<PosizioniArt> {
public:
    static constexpr const char* table = "PosizioniArt";
    static constexpr int codeLength = 10;

    using LookupModel::createProvider;
    using LookupModel::findModels;
};
