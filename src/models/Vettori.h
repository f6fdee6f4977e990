#pragma once

#include "models/LookupModel.h"

// Carriers, for transport data.
class Vettori : public LookupModel<Vettori> {
public:
    static constexpr const char* table = "Vettori";
    static constexpr int codeLength = 3;

    using LookupModel::createProvider;
    using LookupModel::findModels;
};
