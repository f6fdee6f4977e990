/*
 * Binds the shared lookup code of LookupModel to the AspEsteriori table, with a code length of 3
 * and its own selection type.
 */
#pragma once

#include "models/LookupModel.h"

// Outward appearances of the goods, for transport data.
class AspEsteriori : public LookupModel<AspEsteriori> {
public:
    static constexpr SelectionType selectionType = SelectionType::SELECT_TYPE_ASP_ESTERIORI;
    using LookupModel::showSelect;
    static constexpr const char* table = "AspEsteriori";
    static constexpr int codeLength = 3;

    using LookupModel::createProvider;
    using LookupModel::findModels;
};
