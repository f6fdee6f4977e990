/*
 * Binds the shared lookup model to the zones table, its selection type and a code length of 3, and
 * also republishes the lookup by code.
 */
#pragma once

#include "models/LookupModel.h"

// Zones of customers and suppliers.
class ZoneCF : public LookupModel<ZoneCF> {
public:
    static constexpr SelectionType selectionType = SelectionType::SELECT_TYPE_ZONE_CF;
    using LookupModel::showSelect;
    static constexpr const char* table = "Zone_CF";
    static constexpr int codeLength = 3;

    using LookupModel::createProvider;
    using LookupModel::findByCodice;
    using LookupModel::findModels;
};
