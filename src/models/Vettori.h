/*
 * Binds the shared lookup model to the carriers table, its selection type and a code length of 3,
 * with no logic of its own.
 */
#pragma once

#include "models/LookupModel.h"

// Carriers, for transport data.
class Vettori : public LookupModel<Vettori> {
public:
    static constexpr SelectionType selectionType = SelectionType::SELECT_TYPE_VETTORI;
    using LookupModel::showSelect;
    static constexpr const char* table = "Vettori";
    static constexpr int codeLength = 3;

    using LookupModel::createProvider;
    using LookupModel::findModels;
};
